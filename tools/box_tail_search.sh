#!/usr/bin/env bash
# The search of the report boxes' double-click rule: random sequences of
# presses and releases of the mouse's buttons and boxes closed by a click,
# what the game keeps back compared with a small model of the rule (the kept
# cases in tests/game/platform_test.cpp first).
#
#   bash tools/box_tail_search.sh [SECONDS] [SEED]   random cases for ten minutes unless SECONDS
#
# A failing case is shrunk and printed, to be kept among the test's cases.
# Uses the game tests of build/ (built here when missing).
set -euo pipefail
cd "$(dirname "$0")/.."
search_seconds=600
. tools/search_args.sh
. tools/game_tests_built.sh
export TEV_BOX_TAIL_SECONDS="$seconds" TEV_BOX_TAIL_SEED="$seed"
echo "box click tail search: ${TEV_BOX_TAIL_SECONDS} s from seed ${TEV_BOX_TAIL_SEED}"
exec "$build/tests/tevgame_tests" --gtest_filter='BoxClickTail.KeepsBackWhatTheRuleGivesTheBox'
