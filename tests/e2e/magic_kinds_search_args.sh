#!/usr/bin/env bash
# tools/magic_kinds_search.sh (and the other searches, which share its
# reader of arguments) refuses what it can't run with a usage message and
# runs nothing: a SECONDS or SEED that is no number, too many arguments,
# a --case line the search can't read (said with what is wrong with it).
set -u
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/common.sh"
search=${MAGIC_KINDS_SEARCH:?}
fails=0
work_folder
# refused <expected message part> <argument>...: exit status 2, the message
# and the usage on stderr, no search run.
refused() {
  local want=$1
  shift
  bash "$search" "$@" > "$work/out" 2> "$work/err"
  [ $? -eq 2 ] && grep -qF -- "$want" "$work/err" && grep -qF 'magic_kinds_search.sh --case' "$work/err" &&
    ! grep -q 'magic kinds search:' "$work/out"
}
check "a word for SECONDS" "refused 'SECONDS must be a whole number of seconds, not \"abc\"' abc"
check "a word for SEED" "refused 'SEED must be a whole number, not \"x1\"' 10 x1"
check "a negative SECONDS" "refused 'SECONDS must be a whole number of seconds, not \"-5\"' -5"
check "three arguments" "refused 'too many arguments' 1 2 3"
check "--case without its line" "refused '--case takes one line' --case"
check "a --case line of the old form" "refused \"the --case line can't be read: unknown field \\\"layout\\\"\" --case 'layout=0 steps=START'"
check "a --case line with an unknown action" "refused \"can't be read: unknown action \\\"JUMP\\\"\" --case 'state=1 input=4:JUMP'"
check "a --case line with a start state out of range" "refused \"can't be read: state is a start state from 0 to 3, not \\\"7\\\"\" --case 'state=7 input='"
# The other searches read their arguments through the same reader.
for tool in ending_search box_tail_search list_reading_search; do
  other="$(dirname "$search")/$tool.sh"
  bash "$other" abc > "$work/out" 2> "$work/err"
  check "$tool: a word for SECONDS" "[ $? -eq 2 ] && grep -qF 'SECONDS must be a whole number of seconds, not \"abc\"' '$work/err' && grep -qF '$tool.sh [SECONDS]' '$work/err'"
done
# A good line plays.
bash "$search" --case 'state=1 title=T start=P,K0,G input=40:START' > "$work/out" 2>&1
check "a good --case line plays its case" "[ $? -eq 0 ] && grep -q 'magic kinds search: 1 sequences (1 kept)' '$work/out'"
echo "magic kinds search arguments: $fails failed"
[ $fails -eq 0 ]
