#!/usr/bin/env bash
# The real game under Xvfb with a window manager and the X core fonts, its
# fireball's sound replaced by a WAVE the sound buffer does not take (24-bit
# samples, as sox writes them): the first cast (Ctrl, by real X events) says
# "建立声音次缓冲区失败！" and then the file with what it holds and what would
# be taken, each in the game's own box (pixel for pixel the boxes the
# headless harness draws with the same font), closed with Return; both
# reports are on stderr too, and the game goes on and ends on SIGTERM.
set -u
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/common.sh"
game_inputs
need_tools xvfb-run xdotool xlsfonts openbox wmctrl import convert python3 sox setsid cc
demo_in_play "$DEMO"
frame_counter
# No monsters: nothing but the cast may happen in the few seconds of play.
printf 'EOF' > "$work/game/Script/demo_monster.jsr"
sox -n -b 24 -r 22050 -c 1 "$work/game/Resource/wav/fire.wav" synth 0.2 sine 440 || { echo "FAIL: sox"; exit 1; }
report='Resource\wav\fire.wav（扩展格式中的PCM（格式码0xFFFE）编码，1声道，24位：只能是PCM编码（格式码1））'

# The two boxes of the first cast as the headless harness draws them.
cp -r "$work/game" "$work/boxes.game"
printf '10 key LCONTROL down\n14 key LCONTROL up\n' > "$work/cast.in"
"$H" --root "$work/boxes.game" --passes 40 --input "$work/cast.in" --font ttf --dump 1 --dump-dir "$work/boxes" \
  --log "$work/boxes.log" > /dev/null 2>&1
check "the headless game says the file and why" "grep -qF -- \"text=\\\"$report\\\"\" '$work/boxes.log'"
check "the headless game drew both boxes" "[ -s '$work/boxes/box-1.ppm' ] && [ -s '$work/boxes/box-2.ppm' ]"

cat > "$work/run.sh" <<INNER
. "$HERE/game_window.sh"
R="$work/results"
wm_or_end
cd "$work/game"
start_game "$work/game.out"
wait_game_window \$pid "$work/game.out" || { say "FAIL: no window"; exit 1; }
xdotool windowactivate --sync "\$wid" 2>/dev/null
# Ctrl casts the fireball once play has begun: held for two frames the game
# presents or until the first box shows, again until the box shows (a
# deadline of 30 s on a loaded machine).
cast_shows_box() {
  key_held_until Control_L box_seen "$work/boxes/box-1"
  box_seen "$work/boxes/box-1"
}
shown=no
within 30 cast_shows_box && shown=yes
result "the first cast shows the buffer's report in the game's box" "[ \$shown = yes ]"
xdotool key Return
result "Return closes it and the file with its reason shows" "box_shows $work/boxes/box-2"
xdotool key Return
result "Return closes the second" "box_gone $work/boxes/box-2"
result "the game goes on" "kill -0 \$pid 2>/dev/null"
end_game \$pid "$work/exit" || say "FAIL: the game did not end on SIGTERM"
INNER

rm -f "$work/results"
run_in_x 150 1024x768
check "ended with 0 on SIGTERM ($(cat "$work/exit" 2>/dev/null))" "grep -qx 'exit 0' '$work/exit'"
check "the buffer's report on stderr, once" "[ \$(grep -cxF 'tevlegend: 建立声音次缓冲区失败！' '$work/game.out') -eq 1 ]"
check "the file and its reason on stderr" "grep -qxF -- 'tevlegend: $report' '$work/game.out'"
[ $fails -eq 0 ] || { echo "---- the game said:"; head -n 20 "$work/game.out"; }
echo "xvfb bad sound checks: $fails failed"
[ $fails -eq 0 ]
