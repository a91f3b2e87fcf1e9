#!/usr/bin/env bash
# The real game under Xvfb, driven by real X events: after each of these
# starts, digit 1 and Ctrl cast the fireball, as after a fresh START:
#   - a RETRY button of the folder's own (back to the title, then the demo's
#     START script) clicked on the death notice, after a fall;
#   - the same RETRY clicked in the main menu;
#   - a title script that lists the kinds and begins the game itself, whose
#     start-up script lists none;
#   - a start-up script (start state 3) that lists the kinds and ends on the
#     title, whose START script lists none;
#   - START clicked on the title while its intro (a script the title script
#     calls) waits, after the intro listed the fireball; START's script lists
#     the two other kinds. Then back to the title and START, a RETRY from the
#     menu, or a load from the title of the game saved on the way back: the
#     fireball is still kind 1.
# The fireball's sound is a WAVE the sound buffer does not take, so each
# cast of it says so on stderr: that line is what the cast is known by.
set -u
G=${TEVLEGEND:?}
DEMO=${TEV_DEMO_DIR:?}
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/common.sh"
need_tools xvfb-run xdotool xlsfonts openbox wmctrl import convert python3 sox setsid cc
work_on_copy "$DEMO"
frame_counter
base=$work/game
cd "$base" || exit 1
sed -i '2s/^0!/1!/' config.jcf # the title at once, no logo
# Nobody in the way: the path north from the start leads to the door.
nobody_about .
sox -n -b 24 -r 22050 -c 1 Resource/wav/fire.wav synth 0.2 sine 440 || { echo "FAIL: sox"; exit 1; }
# The door fells the role.
printf 'SetMeProp(addhp,-100000)\r\nEOF\r\n' > Script/door1.jsr
printf 'LaunchTitle()\r\nReadAScriptFile("gameinit")\r\nEOF\r\n' > Script/retry.jsr
retry() { printf '"button",%s,"%s","ui_btn_start",0,5,%s,%s,120,36,0,0,120,36,"True","True","s_retry","NULL","NULL"\r\n' "$@"; }
for f in dead_frame mainmenu_frame; do
  grep -av '^"EOF"' "ui/$f.jui" > "$work/$f.jui"
done
{ cat "$work/dead_frame.jui"; retry 9 dead_retry 280 190; printf '"EOF"\r\n'; } > ui/dead_frame.jui
{ cat "$work/mainmenu_frame.jui"; retry 9 menu_retry 90 420; printf '"EOF"\r\n'; } > ui/mainmenu_frame.jui
# A START script that lists no kinds: the demo's, less its list.
grep -av 'MagicKindList' Script/gameinit.jsr > Script/newgame.jsr
report='tevlegend: 建立声音次缓冲区失败！'

# Each start plays a folder of its own, made from the one above.
folder() {
  rm -rf "$work/$1"
  cp -r "$base" "$work/$1"
}
folder fresh
folder death_retry
folder menu_retry
folder title_begins
printf 'ReadAScriptFile("MagicKindList")\r\nLaunchGame()\r\nEOF\r\n' > "$work/title_begins/Script/title.jsr"
cp "$work/title_begins/Script/newgame.jsr" "$work/title_begins/Script/gameinit.jsr"
folder startup_title
sed -i '2s/^1!/3!/' "$work/startup_title/config.jcf"
printf 'ReadAScriptFile("MagicKindList")\r\nLaunchTitle()\r\nEOF\r\n' > "$work/startup_title/Script/gameinit.jsr"
sed -i 's/s_gameinit/s_newgame/' "$work/startup_title/ui/title_frame.jui"
# The logo first, then the title script: the title, then an intro that
# lists the fireball and waits 20 s. START's script lists the ice and the
# thunder (as does the list a load runs); the door saves the game and goes
# back to the title; the title's LOAD loads slot 1.
intro() {
  folder "$1"
  local d="$work/$1"
  sed -i '2s/^1!/0!/' "$d/config.jcf"
  printf 'LaunchTitle()\r\nReadAScriptFile("intro")\r\nEOF\r\n' > "$d/Script/title.jsr"
  printf 'ReadAScriptFile("firstlist")\r\nDelayTime(20000)\r\nEOF\r\n' > "$d/Script/intro.jsr"
  { grep -a ',magic0,' "$DEMO/Script/MagicKindList.jsr"; printf 'EOF\r\n'; } > "$d/Script/firstlist.jsr"
  { grep -a -e ',magic1,' -e ',magic2,' "$DEMO/Script/MagicKindList.jsr"; printf 'EOF\r\n'; } > "$d/Script/startlist.jsr"
  cp "$d/Script/startlist.jsr" "$d/Script/MagicKindList.jsr"
  sed -i 's/ReadAScriptFile("MagicKindList")/ReadAScriptFile("startlist")/' "$d/Script/gameinit.jsr"
  printf 'SaveGame(1)\r\nLaunchTitle()\r\nEOF\r\n' > "$d/Script/door1.jsr"
  sed -i 's/d_newui_selectload_frame/d_sys_loadgame_1/' "$d/ui/title_frame.jui"
}
intro intro_title
intro intro_retry
intro intro_load

# The colour of a picture's pixel, and whether the screen shows it at a point.
cat > "$work/pixel.py" <<'PY'
import subprocess, sys
def at(path, x, y):
    out = subprocess.run(["convert", path, "-crop", "1x1+%s+%s" % (x, y), "-depth", "8", "rgb:-"],
                         capture_output=True).stdout
    return tuple(out[:3])
shot, sx, sy, pic, px, py = sys.argv[1:7]
a, b = at(shot, sx, sy), at(pic, px, py)
sys.exit(0 if len(a) == 3 and len(b) == 3 and all(abs(p - q) <= 12 for p, q in zip(a, b)) else 1)
PY

cat > "$work/run.sh" <<INNER
. "$HERE/game_window.sh"
R="$work/results"
start_wm > /dev/null || { say "FAIL: the window manager did not start"; exit 1; }
bmp=$base/Resource/bmp
# Whether the screen shows pixel (\$4, \$5) of picture \$3 at (\$1, \$2)
# (fails at once when the game has ended); shows: screenshots until it does,
# for up to \$6 seconds (30): a frame of the game is up.
pixel_shown() {
  import -window root -crop 640x480+0+0 "$work/probe.png" &&
    python3 "$work/pixel.py" "$work/probe.png" \$1 \$2 "\$bmp/\$3.bmp" \$4 \$5 && return 0
  runs \$pid || game_ended=1
  return 1
}
pixel_shown_or_ended() { pixel_shown "\$@" || [ -n "\$game_ended" ]; }
shows() {
  game_ended=
  within \${6:-30} pixel_shown_or_ended \$1 \$2 \$3 \$4 \$5 && [ -z "\$game_ended" ]
}
title() { shows 320 100 ui_title_bg 320 100 \${1:-30}; }
dead_notice() { shows 150 140 ui_dead_panel 20 110 \${1:-30}; }
menu() { shows 50 300 ui_menu_panel 20 220 \${1:-30}; }
# Digit 1 and Ctrl, again and again until the fireball's cast is on stderr
# (30 s at most).
cast_said() { grep -qxF '$report' "\$out"; }
cast_once() {
  xdotool key 1
  key_held_until Control_L cast_said
  cast_said || ! runs \$pid
}
casts_fireball() { within 30 cast_once && cast_said; }
# The game in the folder \$1, in a process group of its own, ended when the
# script ends whatever happens.
start_in() {
  cd "$work/\$1"
  cursor_home
  out=$work/\$1.out
  start_game "\$out"
  wait_game_window \$pid "\$out" || { say "FAIL: \$1: no window"; return 1; }
  xdotool windowactivate --sync "\$wid" 2>/dev/null
  xdotool windowfocus --sync "\$wid" 2>/dev/null
}
stop_game() { end_game \$pid "$work/\$1.exit" > /dev/null; }
click_start() { title && click_at 160 314; }
# Clicks (\$1, \$2) until the frame that \$3 looks for is gone (10 s at most):
# a frame just opened may not take a click yet.
click_gone() { click_at \$1 \$2; ! \$3 0; }
click_away() { within 10 click_gone "\$@"; }
# Esc, until the menu shows (20 s at most): it opens once play has begun.
esc_menu() { xdotool key Escape; game_took; menu 0; }

start_in fresh && {
  result "a fresh START: the title shows" click_start
  result "a fresh START: 1 and Ctrl cast the fireball" casts_fireball
  stop_game fresh
}
start_in death_retry && {
  result "death notice: START" click_start
  xdotool keydown w
  result "death notice: the door fells the role and the notice shows" dead_notice
  xdotool keyup w
  result "death notice: RETRY" "click_away 340 208 dead_notice"
  result "death notice: after RETRY, 1 and Ctrl cast the fireball" casts_fireball
  stop_game death_retry
}
start_in menu_retry && {
  result "menu: START" click_start
  result "menu: Esc opens the menu" "within 20 esc_menu"
  result "menu: RETRY" "click_away 150 438 menu"
  result "menu: after RETRY, 1 and Ctrl cast the fireball" casts_fireball
  stop_game menu_retry
}
start_in title_begins && {
  result "a title script that begins the game: 1 and Ctrl cast the fireball" casts_fireball
  stop_game title_begins
}
# START while the intro waits: clicked within 15 s of the title showing
# (the intro waits 20 s after it).
start_during_intro() {
  title 60 || return 1
  local shown=\$(now_ms)
  click_at 160 314
  [ \$((\$(now_ms) - shown)) -lt 15000 ]
}
# In play: the in-game frame's panel shows.
playing() { shows 20 400 ui_main_panel 20 56; }
# Once in play, north to the door, which saves the game and shows the title.
door_to_title() {
  playing || return 1
  xdotool keydown w
  title
  local shown=\$?
  xdotool keyup w
  return \$shown
}
start_in intro_title && {
  result "intro, back to the title: START during the intro" start_during_intro
  result "intro, back to the title: the door shows the title" door_to_title
  result "intro, back to the title: START" click_start
  result "intro, back to the title, START: 1 and Ctrl cast the fireball" casts_fireball
  stop_game intro_title
}
start_in intro_retry && {
  result "intro, RETRY: START during the intro" start_during_intro
  result "intro, RETRY: Esc opens the menu" "within 20 esc_menu"
  result "intro, RETRY: RETRY" "click_away 150 438 menu"
  result "intro, RETRY: 1 and Ctrl cast the fireball" casts_fireball
  stop_game intro_retry
}
start_in intro_load && {
  result "intro, load: START during the intro" start_during_intro
  result "intro, load: the door saves and shows the title" door_to_title
  result "intro, load: LOAD" "title && click_at 320 314"
  result "intro, load: 1 and Ctrl cast the fireball" casts_fireball
  stop_game intro_load
}
start_in startup_title && {
  result "a start-up that ends on the title: START" click_start
  result "a start-up that ends on the title: 1 and Ctrl cast the fireball" casts_fireball
  stop_game startup_title
}
INNER

rm -f "$work/results"
run_in_x 600 1024x768
check "eight starts checked" "[ \$(grep -c '^ok: .*cast the fireball' '$work/results' 2>/dev/null) -eq 8 ]"
if [ $fails -ne 0 ]; then
  for f in fresh death_retry menu_retry title_begins startup_title intro_title intro_retry intro_load; do
    echo "---- $f said:"; head -n 10 "$work/$f.out" 2>/dev/null
  done
fi
echo "xvfb magic kinds checks: $fails failed"
[ $fails -eq 0 ]
