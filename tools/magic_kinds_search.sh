#!/usr/bin/env bash
# The search of a game's magic kinds: random game folders and random ways
# in and out of games, each game compared with the same start in a fresh
# process of the headless game (the kept cases of
# tests/data/magic_kinds_seeds.txt first).
#
#   bash tools/magic_kinds_search.sh [SECONDS] [SEED]   random cases for an hour unless SECONDS
#   bash tools/magic_kinds_search.sh --case 'LINE'      one case, in the seed file's form
#
# A failing case is shrunk to its shortest sequence and printed in the seed
# file's form, to be kept there. Uses the game tests of build/ (built here
# when missing).
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/game_tests_built.sh
if [ "${1:-}" = "--case" ]; then
  export TEV_MAGIC_GEN_CASE="$2" TEV_MAGIC_GEN_SECONDS=0
else
  export TEV_MAGIC_GEN_SECONDS="${1:-3600}" TEV_MAGIC_GEN_SEED="${2:-$(date +%s)}"
  echo "magic kinds search: ${TEV_MAGIC_GEN_SECONDS} s from seed ${TEV_MAGIC_GEN_SEED}"
fi
exec "$build/tests/tevgame_tests" --gtest_filter='MagicKindsSearch.*'
