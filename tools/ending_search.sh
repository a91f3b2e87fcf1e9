#!/usr/bin/env bash
# The search of the demo's ending: random input in the seconds around the
# demon king's fall, each game judged by tests/demo/ending_search.py (the
# kept cases of tests/data/ending_seeds.txt first).
#
#   bash tools/ending_search.sh [SECONDS] [SEED]   random cases for an hour unless SECONDS
#   bash tools/ending_search.sh --case 'LINE'      one case, in the seed file's form
#
# A failing case is shrunk to its fewest events and printed in the seed
# file's form, to be kept there. Uses the headless game and the demo folder
# of build/ (brought up to date first).
set -euo pipefail
cd "$(dirname "$0")/.."
search_takes_case=1
. tools/search_args.sh
build=${BUILD_DIR:-build}
[ -f "$build/CMakeCache.txt" ] || cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" --target tevlegend-headless demo
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
args=("$build/game/tevlegend-headless" "$build/demo" "$work")
if [ -n "$case_line" ]; then
  python3 tests/demo/ending_search.py "${args[@]}" --case "$case_line"
else
  echo "ending search: $seconds s from seed $seed"
  python3 tests/demo/ending_search.py "${args[@]}" --seeds tests/data/ending_seeds.txt --seconds "$seconds" --seed "$seed"
fi
