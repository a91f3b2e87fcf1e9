#!/usr/bin/env bash
# The real game under Xvfb with a window manager and the X core fonts, in
# play with nobody about: two reports come in turn, each in the game's own
# box at the same place (a clock script that calls a script that is not
# there: "打开SCRIPT文件出错！", then the file; pixel for pixel the boxes the
# headless harness draws). A double click (real X button events) on the
# first box's OK closes that box alone: the second shows and stays. A double
# click on the second's OK closes it, and its second press does not reach
# the game either: the role, which a press in play walks toward the game's
# cursor, stands where it stood under the boxes.
set -u
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/common.sh"
game_inputs
need_tools xvfb-run xdotool xlsfonts openbox wmctrl import convert python3 setsid cc
demo_in_play "$DEMO"
frame_counter
nobody_about "$work/game"
# Two seconds into play, while nothing else moves.
printf 'DelayTime(2000)\r\nReadAScriptFile("nosuch")\r\nEOF\r\n' > "$work/game/Script/clock.jsr"

# The two boxes as the headless harness draws them with the same font.
cp -r "$work/game" "$work/boxes.game"
headless_boxes "$work/boxes.game" "$work/boxes" 200
check "the headless game draws both boxes" "[ -s '$work/boxes/box-1.ppm' ] && [ -s '$work/boxes/box-2.ppm' ]"
check "the boxes stand at the same place" "[ \"\$(cut -d' ' -f1-8 '$work/boxes/box-1.txt')\" = \"\$(cut -d' ' -f1-8 '$work/boxes/box-2.txt')\" ]"

# Whether the map view of two screenshots is the same outside the box (the
# rectangle of BOX.txt): still.py SHOT OTHER BOX.txt. A step of the role
# scrolls the whole view.
cat > "$work/still.py" <<'PY'
import os, sys
sys.path.insert(0, os.environ["E2E_DIR"])
from shots import VIEW, load
(w, a), (_, b) = load(sys.argv[1]), load(sys.argv[2])
bx, by, bw, bh = map(int, open(sys.argv[3]).read().split()[:4])
differ = sum(1 for y in range(VIEW[1], VIEW[3]) for x in range(VIEW[0], VIEW[2])
             if not (bx <= x < bx + bw and by <= y < by + bh) and
             a[(y * w + x) * 3:(y * w + x) * 3 + 3] != b[(y * w + x) * 3:(y * w + x) * 3 + 3])
print(differ)
sys.exit(0 if differ < 2000 else 1)
PY

cat > "$work/run.sh" <<INNER
. "$HERE/game_window.sh"
R="$work/results"
B="$work/boxes"
wm_or_end
cd "$work/game"
cursor_home
start_game "$work/game.out"
wait_game_window \$pid "$work/game.out" || { say "FAIL: no window"; exit 1; }
xdotool windowactivate --sync "\$wid" 2>/dev/null
# A double click on OK of the box \$1, sent again while that box stays up
# (on a loaded machine one may come before the box has seen the pointer
# reach OK and be lost whole), three times at most.
ok_double_click() {
  xdotool mousemove --sync --window \$wid \$(ok_centre "\$1")
  xdotool click --repeat 2 --delay 120 1
  box_gone "\$1"
}
ok_double_clicked() { ok_double_click "\$1" || ok_double_click "\$1" || ok_double_click "\$1"; }

if ! box_shows "\$B/box-1"; then
  say "FAIL: the first report showed no box"
  exit 0
fi
# What the game showed when the boxes came, around them.
import -window root -crop 640x480+0+0 "$work/under.png"
result "a double click on the first box's OK closes it" "ok_double_clicked \$B/box-1"
result "and the second box shows" "box_shows \$B/box-2"
result "a double click on the second box's OK closes it" "ok_double_clicked \$B/box-2"
frames_pass 3 > /dev/null
import -window root -crop 640x480+0+0 "$work/after.png"
result "the second press did not reach the game: the role stands where it stood" \
  "python3 $work/still.py $work/under.png $work/after.png \$B/box-1.txt"
end_game \$pid "$work/exit" || say "FAIL: the game did not end on SIGTERM"
INNER

rm -f "$work/results"
run_in_x 150 1024x768
check "ended with 0 on SIGTERM ($(cat "$work/exit" 2>/dev/null))" "grep -qx 'exit 0' '$work/exit'"
[ $fails -eq 0 ] || { echo "---- the game said:"; head -n 20 "$work/game.out"; }
echo "xvfb boxes in turn checks: $fails failed"
[ $fails -eq 0 ]
