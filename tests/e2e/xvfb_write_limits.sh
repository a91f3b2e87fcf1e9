#!/usr/bin/env bash
# The real game under Xvfb with a window manager and the X core fonts, where
# writing fails:
# - under a file size limit (ulimit -f) below the size of its save, a save
#   made from the menu by real X events (Esc, SAVE, SLOT 1) is refused in
#   the game's own box, "文件超出允许的大小" as the editor says it (pixel for
#   pixel the box the headless harness draws under the same limit); the old
#   save stays whole, no temporary file is left, and the game goes on and
#   ends with 0 on SIGTERM instead of being killed by the limit's signal;
# - started with its stderr a pipe whose reader is gone, the game does not
#   die at its first report line: the report shows in its boxes, Return
#   closes them, the game plays on and ends with 0 on SIGTERM.
set -u
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/common.sh"
game_inputs
need_tools xvfb-run xdotool xlsfonts openbox wmctrl import convert python3 setsid cc
demo_in_play "$DEMO"
frame_counter
nobody_about "$work/game"
rm -f "$work/game/Save/"*.jsv

# The old save: the new game saved by the headless harness.
python3 "$HERE/save_slot1_input.py" "$work/game" > "$work/save.in"
"$H" --root "$work/game" --passes 100 --input "$work/save.in" > /dev/null 2>&1
cp "$work/game/Save/tev1.jsv" "$work/old.jsv" 2>/dev/null || fail "headless: no old save written"

# From here the game's scripts hold a variable whose name takes 2 MiB: its
# save is larger than the 1.5 MiB limit, which the report boxes' pictures
# and the programs' output stay well under.
python3 - "$work/game/Script" <<'PY'
import sys
folder = sys.argv[1]
open(folder + "/big.jsr", "wb").write(b"static int v" + b"x" * (2 << 20) + b" = 1\r\nEOF\r\n")
init = open(folder + "/gameinit.jsr", "rb").read()
open(folder + "/gameinit.jsr", "wb").write(init.replace(b"LaunchGame()", b'ReadAScriptFile("big")\r\nLaunchGame()', 1))
PY
limit_kib=1536
report='存档失败，原来的存档未改动：Save\tev1.jsv（文件超出允许的大小）'
cp -r "$work/game" "$work/limited"
(ulimit -f $limit_kib && exec "$H" --root "$work/limited" --passes 100 --font ttf --input "$work/save.in" \
  --dump-dir "$work/limited.boxes" --log "$work/limited.log") > /dev/null 2>&1
check "headless: the save under the limit is refused as too large a file" \
  "grep -qF -- 'text=\"$report\"' '$work/limited.log'"
check "headless: its report box is drawn" "[ -s '$work/limited.boxes/box-1.ppm' ]"

# The first report of a start: a missing music file (said in two boxes,
# the failure and then the file).
cp -r "$work/game" "$work/quiet"
rm "$work/quiet/Resource/mid/village.mid"
"$H" --root "$work/quiet" --passes 10 --font ttf --dump-dir "$work/quiet.boxes" --log "$work/quiet.log" \
  > /dev/null 2>&1
check "headless: the missing music is reported in two boxes" "[ -s '$work/quiet.boxes/box-2.ppm' ]"

cat > "$work/run.sh" <<INNER
. "$HERE/game_window.sh"
R="$work/results"
wm_or_end
click_on() { click_at \$(python3 "$HERE/frame_area.py" "$work/game/ui/\$1.jui" "\$2" middle); }

# The save under the limit: the limit is the game's own, set where it starts.
cd "$work/game"
cursor_home
start_program "$work/limited.out" "$work/limited.out" \
  bash -c 'ulimit -f $limit_kib && exec "\$@"' limited env SDL_AUDIODRIVER=dummy "\$TEVLEGEND"
wait_game_window \$pid "$work/limited.out" || exit 1
xdotool windowactivate --sync "\$wid" 2>/dev/null
game_took 30
xdotool key Escape
game_took
click_on mainmenu_frame menu_save
# The click on the slot brings up the report box, which holds the game (no
# frames) until it is closed: the box itself is waited for.
cursor_to \$(python3 "$HERE/frame_area.py" "$work/game/ui/selectsave_frame.jui" save_slot1 middle)
xdotool click 1
result "the save under the limit is refused in the game's box" "box_shows $work/limited.boxes/box-1"
xdotool key Return
result "Return closes the box" "box_gone $work/limited.boxes/box-1"
result "the game goes on" "runs \$pid && frames_pass 3"
result "the old save is whole" "cmp -s '$work/old.jsv' '$work/game/Save/tev1.jsv'"
result "no temporary file is left" "[ \\\$(ls '$work/game/Save' | wc -l) -eq 1 ]"
end_game \$pid "$work/exit-limited" || say "FAIL: the game did not end on SIGTERM"

# The start with stderr a pipe that no one reads any more.
cd "$work/quiet"
cursor_home
start_program "$work/quiet.out" "$work/quiet.out" python3 -c '
import os, signal, sys
signal.signal(signal.SIGPIPE, signal.SIG_DFL)  # as a shell leaves it; Python ignores it
r, w = os.pipe()
os.close(r)
os.dup2(w, 2)
os.close(w)
os.execvp(sys.argv[1], sys.argv[1:])' env SDL_AUDIODRIVER=dummy "\$TEVLEGEND"
wait_game_window \$pid "$work/quiet.out" || exit 1
result "the first report shows in the game's box" "box_shows $work/quiet.boxes/box-1"
xdotool key Return
result "Return closes it and the file's name shows" "box_shows $work/quiet.boxes/box-2"
xdotool key Return
result "Return closes the second" "box_gone $work/quiet.boxes/box-2"
result "the game plays on" "runs \$pid && frames_pass 3"
end_game \$pid "$work/exit-quiet" || say "FAIL: the game did not end on SIGTERM"
INNER

rm -f "$work/results"
run_in_x 240 1024x768
check "the limited game ended with 0 on SIGTERM ($(cat "$work/exit-limited" 2>/dev/null))" \
  "grep -qx 'exit 0' '$work/exit-limited'"
check "its refusal on stderr" "grep -qxF -- 'tevlegend: $report' '$work/limited.out'"
check "the game with no reader of its stderr ended with 0 on SIGTERM ($(cat "$work/exit-quiet" 2>/dev/null))" \
  "grep -qx 'exit 0' '$work/exit-quiet'"
[ $fails -eq 0 ] || { echo "---- the game said:"; head -n 20 "$work/limited.out" "$work/quiet.out"; }
echo "xvfb write limits checks: $fails failed"
[ $fails -eq 0 ]
