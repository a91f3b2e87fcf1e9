# Sourced by the tools that run the game tests (from the project's root):
# $build, the build folder (build/ unless BUILD_DIR), with its game tests,
# built here when missing.
build=${BUILD_DIR:-build}
if [ ! -x "$build/tests/tevgame_tests" ]; then
  [ -f "$build/CMakeCache.txt" ] || cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
  cmake --build "$build" --target tevgame_tests
fi
