# Sourced by the search tools (from the project's root) with the tool's own
# arguments: [SECONDS [SEED]], or --case 'LINE' where $search_takes_case is
# set. Sets $seconds (default $search_seconds, else an hour), $seed (a new
# one unless given) and $case_line (empty unless --case); anything else is
# refused with what is wrong and the tool's usage (its header's lines that
# begin "#   "), and the tool ends with status 2 having run nothing.
search_usage() {
  sed -n 's/^#   //p' "$0" >&2
  exit 2
}
search_refuse() {
  echo "$(basename "$0"): $1" >&2
  search_usage
}
search_number() { [[ "$1" =~ ^[0-9]+$ ]] && [ ${#1} -le 9 ]; }
seconds=${search_seconds:-3600} seed=$(date +%s) case_line=
case "${1:-}" in
--case)
  [ -n "${search_takes_case:-}" ] || search_refuse "this search plays no single case"
  [ $# -eq 2 ] || search_refuse "--case takes one line, in quotes"
  [ -n "$2" ] || search_refuse "the --case line is empty"
  case_line=$2
  ;;
-h | --help) search_usage ;;
*)
  [ $# -le 2 ] || search_refuse "too many arguments"
  [ $# -lt 1 ] || search_number "$1" || search_refuse "SECONDS must be a whole number of seconds, not \"$1\""
  [ $# -lt 2 ] || search_number "$2" || search_refuse "SEED must be a whole number, not \"$2\""
  seconds=${1:-$seconds} seed=${2:-$seed}
  ;;
esac
