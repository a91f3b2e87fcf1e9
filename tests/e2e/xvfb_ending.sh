#!/usr/bin/env bash
# The real game under Xvfb with a window manager: the demo's ending by real
# X events. A game that starts in the field beside a demon king with few hit
# points; the role walks into him with A held until the panel's bar of his
# hit points is seen empty (his fall), then A is let go and Esc held half a
# second, and a few seconds later the left button is clicked where the
# menu's BACK lies; Space then until the title. The closing talk must show,
# then the title. (Esc, and BACK on the menu Esc had opened, once ended the
# ending for good: the field without the king played on.) Screenshots are
# kept in $TEV_SHOT_DIR when it is set.
set -u
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/common.sh"
game_inputs
need_tools xvfb-run xdotool openbox wmctrl import convert python3 cc setsid
demo_in_play "$DEMO"
frame_counter
rm -f "$shots"/ending-*.png

# The field game: the king with 20 hit points (five blows) and nobody else
# about; the role where the king, coming from the west, meets it walking
# west.
g=$work/game/Script
sed -i -e 's/ChangeMap("demo")/ChangeMap("demo2")/' \
  -e 's/ReadAScriptFile("demo_monster")/ReadAScriptFile("demo2_monster")/' \
  -e 's/ReadAScriptFile("demo_npc")/ReadAScriptFile("demo2_npc")/' \
  -e 's/^LaunchGame()/SetMePos(300,234)\r\nLaunchGame()/' "$g/gameinit.jsr"
printf 'EOF' > "$g/demo2_npc.jsr"
python3 - "$g/demo2_monster.jsr" <<'PY'
import sys
path = sys.argv[1]
lines = open(path, "rb").read().split(b"\r\n")
king = next(l for l in lines if "魔王".encode("gbk") in l).split(b",")
king[14] = b"20"
open(path, "wb").write(b",".join(king) + b"\r\nEOF")
PY
grep -q 'demo2_monster' "$g/gameinit.jsr" && grep -q 'SetMePos(300,234)' "$g/gameinit.jsr" ||
  { echo "FAIL: the field game's start was not written"; exit 1; }

# What a screenshot shows: look.py SHOT WHAT exits 0 when the shot shows
# WHAT: "bar" (some of the king's hit points in the panel's bar), "talk" (a
# talk's white text over the foot of the view), "title" (the title's dusk sky
# at the top).
cat > "$work/look.py" <<'PY'
import os, sys
sys.path.insert(0, os.environ["E2E_DIR"])
from shots import count, load

red = lambda p: p[0] > 120 and p[1] < 80 and p[2] < 80
try:
    shot, what = load(sys.argv[1]), sys.argv[2]
    if what == "bar":
        ok = count(shot, (392, 364, 542, 376), red, 1) > 12
    elif what == "talk":
        ok = count(shot, (30, 270, 610, 344), lambda p: min(p) > 200) > 100
    elif what == "title":
        ok = count(shot, (0, 0, 640, 20), lambda p: p[2] > p[0] + 20 and p[2] > 60) > 2500
except ValueError:
    ok = False
sys.exit(0 if ok else 1)
PY

cat > "$work/run.sh" <<INNER
. "$HERE/game_window.sh"
R="$work/results"
start_wm > /dev/null || { say "FAIL: the window manager did not start"; exit 1; }
cd "$work/game"
cursor_home
start_game "$work/game.out"
wait_game_window \$pid "$work/game.out" || { say "FAIL: no window"; exit 1; }
xdotool windowactivate --sync "\$wid" 2>/dev/null
shot() { import -window "\$wid" "$shots/ending-\$1.png" 2>/dev/null; }
looks() { shot "\$1" && python3 "$work/look.py" "$shots/ending-\$1.png" "\$2"; }
shows() { within "\${3:-20}" looks "\$1" "\$2"; }
# The bar of the king's hit points in the panel holds no red but its first
# column (drawn at a width of 0): he has fallen. Read straight from the window, as often as it can be, so that Esc
# comes within a few frames of his fall.
bar_gone() {
  import -window "\$wid" -crop 150x12+392+364 -depth 8 rgb:- 2>/dev/null | od -An -v -tu1 -w3 |
    awk '\$1 > 120 && \$2 < 80 && \$3 < 80 {n++} END {exit !(NR == 1800 && n <= 12)}'
}
falls() {
  local end=\$((\$(now_ms) + 30000))
  until bar_gone; do [ \$(now_ms) -lt \$end ] || return 1; done
}
result "the king's hit points show in the panel" "shows start bar"
# A held until the bar is seen empty: the king has fallen.
xdotool keydown a
result "the king falls to the role's blows" falls
xdotool keyup a
shot fallen
# Esc held half a second at once, then a click where the menu's BACK lies.
xdotool keydown Escape
frames_pass 30
xdotool keyup Escape
shot after-esc
frames_pass 170
click_at \$(python3 "$HERE/frame_area.py" "$work/game/ui/mainmenu_frame.jui" menu_back middle)
result "the closing talk shows" "shows talk talk 20"
# Space until the title: each talk is answered once it has shown a second.
space_to_title() { key_tap space; looks title title; }
result "the title comes after the talk" "within 40 space_to_title"
result "the game runs on at the title" "kill -0 \$pid 2>/dev/null"
end_game \$pid "$work/exit" || say "FAIL: the game did not end on SIGTERM"
INNER

rm -f "$work/results"
run_in_x 200 1024x768
check "ended with 0 on SIGTERM ($(cat "$work/exit" 2>/dev/null))" "grep -qx 'exit 0' '$work/exit'"
grep -v -e '跳入游戏' -e '跳到桌面' "$work/game.out" | grep 'tevlegend:' > "$work/reports"
check "no report" "[ ! -s '$work/reports' ]"
[ $fails -eq 0 ] || { echo "---- the game said:"; head -n 20 "$work/game.out"; }
echo "xvfb ending checks: $fails failed"
[ $fails -eq 0 ]
