#!/usr/bin/env bash
# The real game's start under Xvfb with a window manager and the X core
# fonts, on a 1280x1024 screen. A slip in config.jcf (its third line "x"),
# and a FIFO at its name, are each said in the game's own box inside its
# window (pixel for pixel the box the headless harness draws), with no other
# top-level window, and SIGTERM while the box shows ends the game within a
# second. The slip's box is framed on standard error as every box is:
# "跳到桌面" once it shows, "跳入游戏" once Return has closed it. Started while
# the pointer rests outside its window, far off at (1200, 1000), the game
# plays at once: W held moves the role within a second, with no move of the
# pointer. Another window then takes the focus, the pointer goes far off
# again, and the game's window is given the focus back without a click (as
# a task bar gives it): W held moves the role again, with no move of the
# pointer.
set -u
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/common.sh"
game_inputs
need_tools xvfb-run xdotool xwininfo xlsfonts openbox wmctrl import convert python3 setsid xmessage
work_folder

# The folders: config.jcf's third line "x"; a FIFO at config.jcf; the demo in
# play with nobody about, so nothing but the role moves in the view.
cp -r "$DEMO" "$work/slip"
sed -i '3s/^[^!]*!/x!/' "$work/slip/config.jcf"
cp -r "$DEMO" "$work/fifo"
rm "$work/fifo/config.jcf"
mkfifo "$work/fifo/config.jcf"
cp -r "$DEMO" "$work/play"
sed -i '2s/^0!/3!/' "$work/play/config.jcf"
nobody_about "$work/play"

# The report boxes as the headless harness draws them with the real font.
for v in slip fifo; do
  headless_boxes "$work/$v" "$work/$v.boxes" 3 --dump 1
  check "$v: the headless game draws the report's box" "[ -s '$work/$v.boxes/box-1.ppm' ]"
done

cat > "$work/run.sh" <<INNER
. "$HERE/game_window.sh"
R="$work/results"
wm_or_end
# Each game in a process group of its own, ended whatever happens here.
start() {
  cd "$work/\$1"
  start_game "$work/\$1.out"
  wait_game_window \$pid "$work/\$1.out" || { say "FAIL: \$1: no window"; return 1; }
}
# The pointer far outside the window, where a player's may rest.
xdotool mousemove 1200 1000
# What the window manager shows by itself.
own=\$(shown_top_windows | wc -l)

for v in slip fifo; do
  start \$v || continue
  result "\$v: the report shows in the game's own box" "box_shows $work/\$v.boxes/box-1"
  # The window manager's frame around the game is the one top-level window
  # besides the manager's own.
  result "\$v: no other top-level window (\$(shown_top_windows | wc -l) shown, \$own the manager's)" \
    "[ \$(shown_top_windows | wc -l) -eq \$((own + 1)) ]"
  t0=\$(date +%s%N)
  kill -TERM \$pid
  for i in \$(seq 1 40); do kill -0 \$pid 2>/dev/null || break; sleep 0.05; done
  ms=\$(( (\$(date +%s%N) - t0) / 1000000 ))
  result "\$v: SIGTERM while the box shows ends the game within a second (\${ms} ms)" "! kill -0 \$pid 2>/dev/null && [ \$ms -le 1000 ]"
  kill -KILL -- -\$pid 2>/dev/null; wait \$pid 2>/dev/null; pid=
done

# The slip's box closed with Return: the report, then the focus traces
# around the box's life on standard error (of this run alone).
: > "$work/slip.out"
if start slip; then
  box_shows $work/slip.boxes/box-1
  # The line where each text first comes, 0 when it has not.
  line_of() { grep -n -m1 "\$1" "$work/slip.out" | cut -d: -f1 | grep . || echo 0; }
  framed_open() { [ \$(line_of '跳到桌面') -gt \$(line_of 'config.jcf') ] && [ \$(line_of '跳入游戏') -eq 0 ]; }
  result "slip: its box shown, the window's focus is said lost after the report" "within 10 framed_open"
  xdotool key Return
  box_gone $work/slip.boxes/box-1
  framed_closed() { [ \$(line_of '跳入游戏') -gt \$(line_of '跳到桌面') ]; }
  result "slip: the box closed, the focus is said given back" "within 10 framed_closed"
  end_game \$pid "$work/slip.exit"
fi

# Play with the pointer where it was left: the view shows the village, and
# W held changes it within a second.
start play || exit 0
village_shown() {
  import -window root -crop 640x480+0+0 "$work/before.png" &&
    python3 "$HERE/view_look.py" "$work/before.png" village
}
result "play: the village shows with the pointer outside the window" "within 20 village_shown"
xdotool keydown w
t0=\$(date +%s%N)
moved=no
while [ \$(( (\$(date +%s%N) - t0) / 1000000 )) -le 1000 ]; do
  import -window root -crop 640x480+0+0 "$work/after.png"
  python3 "$HERE/view_look.py" "$work/after.png" "$work/before.png" && { moved=yes; break; }
done
xdotool keyup w
result "play: W held moves the role within a second" "[ \$moved = yes ]"

# Another window takes the focus; the pointer goes far off; the game's
# window is given the focus back without a click.
(close_inherited; exec xmessage -geometry +700+600 -title other "another window" < /dev/null > /dev/null 2>&1) &
other_pid=\$!
at_exit "kill \$other_pid 2>/dev/null"
other=\$(wait_for '^other\$')
xdotool windowactivate --sync "\$other" 2>/dev/null
said() { [ \$(grep -c "\$1" "$work/play.out") -ge 1 ]; }
result "play: another window takes the focus (the game says so)" "within 10 said 跳到桌面"
# As a mouse moves it: by motion, into the screen's far corner.
xdotool mousemove_relative -- 2000 2000
import -window root -crop 640x480+0+0 "$work/away.png"
xdotool windowactivate --sync "\$wid" 2>/dev/null
result "play: given the focus back, the game says so" "within 10 said 跳入游戏"
walked() {
  import -window root -crop 640x480+0+0 "$work/back.png" && python3 "$HERE/view_look.py" "$work/back.png" "$work/away.png"
}
xdotool keydown w
result "play: W held moves the role again, the pointer left where it was" "within 10 walked"
xdotool keyup w
end_game \$pid "$work/play.exit"
INNER

rm -f "$work/results"
run_in_x 180
echo "xvfb start checks: $fails failed"
[ $fails -eq 0 ]
