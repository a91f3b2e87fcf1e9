#!/usr/bin/env bash
# The real game under Xvfb on SDL's dummy audio driver, its title music
# replaced by each file of a table of damaged MIDI files (and by good ones,
# one of which the synthesizer complains about at every note): the title
# keeps being presented (its cursor follows the mouse), the game ends on a
# quit event within a second, a damaged piece is refused with one report
# naming it (shown in the game's own box, one report after the other, each
# closed with Return), and the synthesizer does not flood stderr.
set -u
G=${TEVLEGEND:?}
H=${TEVLEGEND_HEADLESS:?}
DEMO=${TEV_DEMO_DIR:?}
CASES=${TEV_DAMAGED_MIDI_DIR:?}
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/common.sh"
need_tools xvfb-run xdotool import python3 cc
work_on_copy "$DEMO"
frame_counter
# Start at the title, which plays the title music.
sed -i '2s/^0!/1!/' "$work/game/config.jcf"
# The two boxes of a refused piece, as the headless harness draws them with
# the same font.
cp -r "$work/game" "$work/refused"
cp "$CASES/cut_in_half.mid" "$work/refused/Resource/mid/title.mid"
"$H" --root "$work/refused" --passes 2 --font ttf --dump 1 --dump-dir "$work/boxes" > /dev/null 2>&1

# The pixels that differ between two screenshots, on stdout; exits 0 when
# more than 20 do (the title's cursor moved with the mouse).
cat > "$work/moved.py" <<'PY'
import subprocess, sys
def px(path):
    return subprocess.run(["convert", path, "-depth", "8", "rgb:-"], capture_output=True, check=True).stdout
a, b = px(sys.argv[1]), px(sys.argv[2])
n = sum(1 for i in range(0, min(len(a), len(b)), 3) if a[i:i + 3] != b[i:i + 3])
print(n)
sys.exit(0 if n > 20 else 1)
PY

cat > "$work/run.sh" <<INNER
. "$HERE/game_window.sh"
cd "$work/game"
for f in "$CASES"/*.mid; do
  name=\$(basename "\$f" .mid)
  out="$work/\$name"
  mkdir -p "\$out"
  cp "\$f" Resource/mid/title.mid
  start_program "\$out/stdout" "\$out/stderr" env SDL_AUDIODRIVER=dummy "$G"
  # The window and its first frame (or box), given time on a loaded machine; a game
  # that ended before showing one is a failure.
  wid=
  if ! within 30 game_window_up \$pid || [ -z "\$wid" ] || ! within 30 frames_reach 1; then
    kill -9 \$pid 2>/dev/null; wait \$pid; echo "no window, exit \$?" > "\$out/ended"; continue
  fi
  # A refused piece's reports, each in its box: Return closes it.
  if [ "\${name#good}" = "\$name" ]; then
    box_shows "$work/boxes/box-1" && xdotool key Return && box_shows "$work/boxes/box-2" && xdotool key Return &&
      box_gone "$work/boxes/box-2" && echo shown > "\$out/boxes"
  fi
  # The pointer from a known place inside the window (the server keeps it
  # where the last case left it); a second of the title's frames with its
  # music; then the pointer moved, and the cursor seen to follow.
  xdotool mousemove --sync 300 200
  frames_pass 60
  shot_to "\$out/a.png"
  xdotool mousemove_relative -- 80 40
  shows_within 10 "\$out/b.png" python3 "$work/moved.py" "\$out/a.png" "\$out/b.png" > /dev/null
  kill -TERM \$pid
  ended=late
  within 1 eval "! runs \$pid" && ended=soon
  if [ \$ended = late ]; then kill -9 \$pid; fi
  wait \$pid
  echo "\$ended \$?" > "\$out/ended"
done
INNER
# -noreset: a server that resets when its last client leaves refuses the
# next game's connection for a moment, and the game would end at once.
timeout -k 5 420 xvfb-run -a -s '-screen 0 1024x768x24 -noreset' bash "$work/run.sh"

# The game's report of music it cannot open: a box with the text, then one
# with the file's name; both on stderr too.
report='tevlegend: DXSHOW 打开MIDI音乐文件失败！'
for f in "$CASES"/*.mid; do
  name=$(basename "$f" .mid)
  out="$work/$name"
  check "$name: ends on the quit event within a second ($(cat "$out/ended" 2>/dev/null))" \
    "grep -qx 'soon 0' '$out/ended'"
  # The title's cursor moved with the mouse: the frames went on.
  moved=$(python3 "$work/moved.py" "$out/a.png" "$out/b.png" 2>&1)
  check "$name: the title is still presented ($moved pixels changed)" "[ '${moved:-0}' -gt 20 ] 2>/dev/null"
  reports=$(grep -cxF "$report" "$out/stderr")
  lines=$(wc -l < "$out/stderr")
  if [ "${name#good}" != "$name" ]; then
    check "$name: played without a report" "[ $reports -eq 0 ]"
  else
    check "$name: refused with one report" "[ $reports -eq 1 ] && grep -qxF 'tevlegend: Resource\\mid\\title.mid' '$out/stderr'"
    check "$name: its two reports shown in the game's box, one after the other" "[ -s '$out/boxes' ]"
  fi
  check "$name: stderr holds a few lines ($lines)" "[ $lines -lt 20 ]"
  [ $fails -eq 0 ] || { echo "---- $name stderr:"; head -n 10 "$out/stderr"; }
done

echo "xvfb bad music checks: $fails failed"
[ $fails -eq 0 ]
