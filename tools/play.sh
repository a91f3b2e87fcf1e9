#!/usr/bin/env bash
# Set-up, build, the demo game folder, and the game started in a game folder:
# the one given (a copy of the demo, say), or the demo.
#   bash tools/play.sh [GAME_FOLDER]
set -euo pipefail
# A folder given is taken from where the script was called, and looked at
# before anything is installed or built: a mistyped name is said at once, in
# the words the game would say it in, not after minutes of set-up.
game=${1:+$(realpath "$1")}
if [ -n "$game" ]; then
  (cd "$game")
  # The game's own test: one of its folders in it, in any letter case.
  if [ -z "$(LC_ALL=C find "$game" -mindepth 1 -maxdepth 1 \
      \( -iname map -o -iname script -o -iname ui -o -iname resource \) -print -quit 2>/dev/null)" ]; then
    printf 'tevlegend: 这不是游戏文件夹：%s\n（其中没有Map、Script、ui、Resource文件夹）\n%s\n' "$game" \
      '游戏运行它启动时所在的文件夹，不接受文件夹参数：请在游戏文件夹中启动游戏。' >&2
    exit 1
  fi
fi
cd "$(dirname "$0")/.."
bash tools/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$(nproc)" --target tevlegend demo
program=$PWD/build/game/tevlegend
cd "${game:-build/demo}"
exec "$program"
