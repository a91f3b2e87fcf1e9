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
search_takes_case=1
. tools/search_args.sh
. tools/game_tests_built.sh
tests=("$build/tests/tevgame_tests" --gtest_filter='MagicKindsSearch.*')
if [ -n "$case_line" ]; then
  export TEV_MAGIC_GEN_CASE="$case_line" TEV_MAGIC_GEN_SECONDS=0
  out=$("${tests[@]}" 2>&1) && rc=0 || rc=$?
  # A line the test can't read is said as such, not as a failed test.
  why=$(printf '%s\n' "$out" | sed -n "s/^the case can't be read: //p" | head -n 1)
  [ -z "$why" ] || search_refuse "the --case line can't be read: $why"
  printf '%s\n' "$out"
  exit $rc
fi
export TEV_MAGIC_GEN_SECONDS="$seconds" TEV_MAGIC_GEN_SEED="$seed"
echo "magic kinds search: ${TEV_MAGIC_GEN_SECONDS} s from seed ${TEV_MAGIC_GEN_SEED}"
exec "${tests[@]}"
