#!/usr/bin/env bash
# The search of placement lists the game runs and the editor's list reader
# reads: random lists, each run by the game's interpreter and read by the
# reader, their NPCs and monsters compared (the kept cases of
# tests/data/list_reading_seeds.txt first).
#
#   bash tools/list_reading_search.sh [SECONDS] [SEED]   random lists for an hour unless SECONDS
#   bash tools/list_reading_search.sh --case 'LINE'      one list, in the seed file's form
#
# A failing list is shrunk to its fewest lines and printed in the seed
# file's form, to be kept there. Uses the game tests of build/ (built here
# when missing).
set -euo pipefail
cd "$(dirname "$0")/.."
search_takes_case=1
. tools/search_args.sh
. tools/game_tests_built.sh
if [ -n "$case_line" ]; then
  export TEV_LIST_GEN_CASE="$case_line" TEV_LIST_GEN_SECONDS=0
else
  export TEV_LIST_GEN_SECONDS="$seconds" TEV_LIST_GEN_SEED="$seed"
  echo "list reading search: ${TEV_LIST_GEN_SECONDS} s from seed ${TEV_LIST_GEN_SEED}"
fi
exec "$build/tests/tevgame_tests" --gtest_filter='ListReading.*'
