#!/usr/bin/env bash
# tools/measure_present.sh as docs/pictures-text-sound.md gives it, from a
# folder above the game program: a program named by a relative path is found
# (the runs take place elsewhere), and one that is not there is named in one
# clear line before anything is set up. A program in a folder whose name
# holds a blank is measured (one run) and its summary line names it whole.
# The script in a checkout whose build folder is not build/ (here one with
# no build folder at all) measures a game on the demo folder of the game's
# own build.
set -u
G=${TEVLEGEND:?}
SCRIPT=${MEASURE_PRESENT:?}
DEMO=${TEV_DEMO_DIR:?}
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/common.sh"
from=$(dirname "$(dirname "$G")")
rel=$(basename "$(dirname "$G")")/$(basename "$G")

out=$(cd "$from" && bash "$SCRIPT" --check "$rel" 2>&1)
rc=$?
check "a relative path passes the check ($out)" "[ $rc -eq 0 ] && [ \"\${out:0:1}\" = / ] && [ \"\$out\" -ef '$G' ]"

out=$(cd "$from" && timeout 60 bash "$SCRIPT" 3 "$rel" nowhere/tevlegend 2>&1)
rc=$?
check "a missing program fails" "[ $rc -eq 1 ]"
check "a missing program is named in one line ($out)" \
  "[ \"\$out\" = 'measure_present.sh: no game program at nowhere/tevlegend' ]"

work_folder
mkdir "$work/old games"
cp "$G" "$work/old games/tevlegend"
out=$(cd "$work" && TEV_DEMO_DIR=$DEMO timeout 240 bash "$SCRIPT" 1 "old games/tevlegend" 2>&1)
rc=$?
check "a program in a folder with a blank in its name is measured" "[ $rc -eq 0 ]" || echo "$out" | tail -5
check "the summary names it whole, with its CPU per frame and frame rate" \
  "echo \"\$out\" | grep -qE '^$work/old games/tevlegend +[0-9.]+ +[0-9.]+\$'"

mkdir -p "$work/checkout/tools/measure"
cp "$SCRIPT" "$work/checkout/tools/measure_present.sh"
cp "$(dirname "$SCRIPT")/measure/present_counter.c" "$work/checkout/tools/measure/"
out=$(cd "$work/checkout" && env -u TEV_DEMO_DIR timeout 240 bash tools/measure_present.sh 1 "$G" 2>&1)
rc=$?
check "a checkout without build/ measures a game on its own build's demo" "[ $rc -eq 0 ]" || echo "$out" | tail -5
check "the summary names that game" "echo \"\$out\" | grep -qE '^$G +[0-9.]+ +[0-9.]+\$'"
mkdir "$work/lone"
cp "$G" "$work/lone/tevlegend"
out=$(cd "$work" && env -u TEV_DEMO_DIR timeout 60 bash "$SCRIPT" 1 lone/tevlegend 2>&1)
rc=$?
check "a game with no demo folder beside its build fails, saying so in one line ($out)" \
  "[ $rc -eq 1 ] && [ \"\$out\" = 'measure_present.sh: no demo folder beside the games given (BUILD/demo); name one in TEV_DEMO_DIR' ]"

echo "measure_present path checks: $fails failed"
[ $fails -eq 0 ]
