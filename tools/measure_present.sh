#!/usr/bin/env bash
# CPU per frame of the real game under Xvfb, in play with Ctrl held (the role
# casts again and again), for each game program given, taking turns:
#
#   bash tools/measure_present.sh ROUNDS GAME [GAME...]
#   bash tools/measure_present.sh --check GAME [GAME...]
#
# Each run copies the demo folder of the build being measured, starts a game
# from it, holds Ctrl, and lets tools/measure/present_counter.c (preloaded)
# time 600 presented frames after the first 120: CPU seconds of the whole
# process, every thread counted. Prints one line per run and the medians per
# game. A game is a path (taken from the folder the command is given in) or
# a name on the PATH; --check only prints each game program as it will run.
# The demo folder is $TEV_DEMO_DIR when it is set, otherwise the folder demo
# of the build that holds the last game given that has one (BUILD/demo for
# BUILD/game/tevlegend), whatever the build folder is called; every game
# runs on that one folder.
set -euo pipefail
rounds=${1:?rounds}
shift
# The games are found from where the command was given: the runs take place
# in a copy of the demo folder.
games=()
for game in "$@"; do
  if [[ $game == */* ]]; then
    found=$(cd "$(dirname "$game")" 2>/dev/null && echo "$PWD/$(basename "$game")") || found=
  else
    found=$(command -v "$game" 2>/dev/null) || found=
  fi
  if [ -z "$found" ] || [ ! -f "$found" ] || [ ! -x "$found" ]; then
    echo "measure_present.sh: no game program at $game" >&2
    exit 1
  fi
  games+=("$found")
done
if [ "$rounds" = --check ]; then
  printf '%s\n' "${games[@]}"
  exit 0
fi
demo=${TEV_DEMO_DIR:-}
if [ -z "$demo" ]; then
  for ((i = ${#games[@]} - 1; i >= 0; i--)); do
    beside=$(dirname "$(dirname "${games[i]}")")/demo
    if [ -f "$beside/config.jcf" ]; then demo=$beside; break; fi
  done
fi
if [ -z "$demo" ] || [ ! -f "$demo/config.jcf" ]; then
  echo "measure_present.sh: no demo folder beside the games given (BUILD/demo); name one in TEV_DEMO_DIR" >&2
  exit 1
fi
demo=$(cd "$demo" && pwd)
cd "$(dirname "$0")/.."
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cc -O2 -shared -fPIC -o "$work/counter.so" tools/measure/present_counter.c -ldl
cp -r "$demo" "$work/game"
# Start state 3: straight into a new game.
sed -i '2s/^0!/3!/' "$work/game/config.jcf"

# One run: the game in a process group of its own (ended, whole, however
# the run ends), Ctrl held from its window's showing until the counter has
# written its line (up to 5 minutes on a loaded machine).
cat > "$work/run.sh" <<'INNER'
game=$1 out=$2 dir=$3
cd "$dir"
rm -f "$out"
LD_PRELOAD=$COUNTER PRESENT_OUT=$out PRESENT_SKIP=120 PRESENT_FRAMES=600 SDL_AUDIODRIVER=dummy \
  setsid "$game" < /dev/null > /dev/null 2>&1 &
pid=$!
trap 'kill -KILL -- -$pid 2>/dev/null' EXIT
trap 'exit 1' TERM INT HUP
until_done() {
  local i
  for ((i = 0; i < $1 * 10; i++)); do
    eval "$2" && return 0
    kill -0 $pid 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}
until_done 60 '[ -n "$(xdotool search --name "Tev Legend by Jex" 2>/dev/null)" ]' || exit 1
xdotool keydown Control_L
until_done 300 '[ -s "$out" ]'
xdotool keyup Control_L
kill -TERM $pid; wait $pid || true
INNER

results=$work/results
for r in $(seq 1 "$rounds"); do
  for game in "${games[@]}"; do
    rm -rf "$work/play" && cp -r "$work/game" "$work/play"
    COUNTER=$work/counter.so xvfb-run -a -s '-screen 0 1024x768x24 -noreset' bash "$work/run.sh" "$game" "$work/out" "$work/play"
    [ -s "$work/out" ] || { echo "measure_present.sh: $game did not present its 720 frames" >&2; exit 1; }
    read -r frames cpu wall < "$work/out"
    printf '%s\t%s\t%s\t%s\n' "$game" "$frames" "$cpu" "$wall" | tee -a "$results"
  done
done
python3 - "$results" <<'PY'
import statistics, sys
runs = {}
# One run a line, its fields between tabs: a game's path may hold blanks.
for line in open(sys.argv[1]):
    game, frames, cpu, wall = line.rstrip("\n").split("\t")
    runs.setdefault(game, []).append((int(frames), float(cpu), float(wall)))
print("%-40s %16s %12s" % ("game", "CPU ms / frame", "frames / s"))
for game, rs in runs.items():
    print("%-40s %16.2f %12.1f" % (game, statistics.median(1000 * c / f for f, c, w in rs),
                                    statistics.median(f / w for f, c, w in rs)))
PY
