#!/usr/bin/env bash
# The search of a game's magic kinds: random game folders whose scripts come
# from a small grammar, played by clicks and keys at random passes; each game
# is judged against a model of the rule fed the game's log and against a
# fresh process that makes the same start (the kept cases of
# tests/data/magic_kinds_seeds.txt first).
#
#   bash tools/magic_kinds_search.sh [SECONDS [SEED]]   random cases for SECONDS (an hour unless given)
#   bash tools/magic_kinds_search.sh --case 'LINE'      one case, in the seed file's form
#
# A failing case is shrunk and printed in the seed file's form, to be kept
# there. Uses the game tests of build/ (or $BUILD_DIR; built here when
# missing).
set -euo pipefail
cd "$(dirname "$0")/.."
usage() {
  sed -n 's/^#   //p' "$0" >&2
  exit 2
}
refuse() {
  echo "magic_kinds_search.sh: $1" >&2
  usage
}
number() { [[ "$1" =~ ^[0-9]+$ ]] && [ ${#1} -le 9 ]; }
one=
case "${1:-}" in
--case)
  [ $# -eq 2 ] || refuse "--case takes one line, in quotes"
  [ -n "$2" ] || refuse "the --case line is empty"
  one=$2
  ;;
-h | --help) usage ;;
*)
  [ $# -le 2 ] || refuse "too many arguments"
  [ $# -lt 1 ] || number "$1" || refuse "SECONDS must be a whole number of seconds, not \"$1\""
  [ $# -lt 2 ] || number "$2" || refuse "SEED must be a whole number, not \"$2\""
  ;;
esac
build=${BUILD_DIR:-build}
if [ ! -x "$build/tests/tevgame_tests" ]; then
  [ -f "$build/CMakeCache.txt" ] || cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
  cmake --build "$build" --target tevgame_tests
fi
tests=("$build/tests/tevgame_tests" --gtest_filter='MagicKindsSearch.*')
if [ -n "$one" ]; then
  export TEV_MAGIC_GEN_CASE="$one" TEV_MAGIC_GEN_SECONDS=0
  out=$("${tests[@]}" 2>&1) && rc=0 || rc=$?
  # A line the test can't read is said as such, not as a failed test.
  why=$(printf '%s\n' "$out" | sed -n "s/^the case can't be read: //p" | head -n 1)
  [ -z "$why" ] || refuse "the --case line can't be read: $why"
  printf '%s\n' "$out"
  exit $rc
fi
export TEV_MAGIC_GEN_SECONDS="${1:-3600}" TEV_MAGIC_GEN_SEED="${2:-$(date +%s)}"
echo "magic kinds search: ${TEV_MAGIC_GEN_SECONDS} s from seed ${TEV_MAGIC_GEN_SEED}"
exec "${tests[@]}"
