#!/usr/bin/env bash
# The real game under Xvfb with a window manager and the X core fonts: a
# save or a load the player asks for and the game refuses shows its report
# box each time, not once a run. Slot 1 is a folder (the save is refused) or
# a damaged file (the load is refused); the player clicks slot 1 from the
# menu's SAVE, the menu's LOAD, the title's LOAD and the death notice's LOAD
# (real X events), closes the box with Return and clicks slot 1 again: the
# box shows again (pixel for pixel the box the headless harness draws).
set -u
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/common.sh"
game_inputs
need_tools xvfb-run xdotool xlsfonts openbox wmctrl import convert python3 setsid cc
work_folder
frame_counter

# The folders: in play (start state 3) with nobody about, or at the title
# (1); "dying" loses its hit points as play begins.
variant() {
  cp -r "$DEMO" "$work/$1"
  sed -i "2s/^0!/$2!/" "$work/$1/config.jcf"
  nobody_about "$work/$1"
  case $3 in
  folder) mkdir -p "$work/$1/Save/tev1.jsv" ;;
  damaged) printf 'no save\n' > "$work/$1/Save/tev1.jsv" ;;
  esac
}
variant save 3 folder
variant load 3 damaged
variant title 1 damaged
variant dying 3 damaged
sed -i 's/^ReadAScriptFile("demo_npc")/SetMeProp(addhp,-1000)\r\nReadAScriptFile("demo_npc")/' \
  "$work/dying/Script/gameinit.jsr"

# The two refusals' boxes as the headless harness draws them with the same
# font: a start-up script's save of slot 1, a start-up load of slot 1.
variant save.boxes 3 folder
sed -i 's/^LaunchGame()/SaveGame(1)\r\nLaunchGame()/' "$work/save.boxes/Script/gameinit.jsr"
variant load.boxes 2 damaged
for v in save load; do
  headless_boxes "$work/$v.boxes" "$work/$v.box" 3
  check "the headless game draws the refused $v's box" "[ -s '$work/$v.box/box-1.ppm' ]"
done

cat > "$work/run.sh" <<INNER
. "$HERE/game_window.sh"
R="$work/results"
wm_or_end
# The game of folder \$1 started, its window given the focus, and waited
# for until its screen shows \$2 (see view_look.py).
looks() { shot_to "$work/look.png" && python3 "$HERE/view_look.py" "$work/look.png" "\$1"; }
start() {
  game="$work/\$1"
  cd "\$game"
  cursor_home
  start_game "$work/\$1.out"
  wait_game_window \$pid "$work/\$1.out" || { say "FAIL: \$1: no window"; return 1; }
  xdotool windowactivate --sync "\$wid" 2>/dev/null
  within 30 looks "\$2" && return 0
  say "FAIL: \$1: the screen did not show \$2"
  return 1
}
# A click on the middle of element \$2 of frame \$1, taken.
click_on() { click_at \$(python3 "$HERE/frame_area.py" "\$game/ui/\$1.jui" "\$2" middle); }
# Slot 1 (element \$2) of the slot box \$1 clicked twice, the report box \$3
# waited for each time and closed with Return.
refused_twice() {
  cursor_to \$(python3 "$HERE/frame_area.py" "\$game/ui/\$1.jui" \$2 middle)
  for n in first second; do
    xdotool click 1
    if ! box_shows \$3; then
      say "FAIL: \$what: the \$n click on slot 1 showed no report box"
      return
    fi
    xdotool key Return
    box_gone \$3 || { say "FAIL: \$what: Return left the box up"; return; }
  done
  say "ok: \$what: each click on slot 1 showed the refusal's box"
}

what="the menu's SAVE"
if start save village; then
  key_tap Escape; click_on mainmenu_frame menu_save
  refused_twice selectsave_frame save_slot1 "$work/save.box/box-1"
  end_game \$pid "$work/save.exit"
fi
what="the menu's LOAD"
if start load village; then
  key_tap Escape; click_on mainmenu_frame menu_load
  refused_twice selectload_frame load_slot1 "$work/load.box/box-1"
  end_game \$pid "$work/load.exit"
fi
what="the title's LOAD"
if start title lit; then
  click_on title_frame title_load
  refused_twice selectload_frame load_slot1 "$work/load.box/box-1"
  end_game \$pid "$work/title.exit"
fi
what="the death notice's LOAD"
if start dying dead; then
  click_on dead_frame dead_load
  refused_twice selectload_frame load_slot1 "$work/load.box/box-1"
  end_game \$pid "$work/dying.exit"
fi
INNER

rm -f "$work/results"
run_in_x 300 1024x768
for v in save load title dying; do
  check "$v: ended with 0 on SIGTERM" "grep -qx 'exit 0' '$work/$v.exit'"
done
echo "xvfb refused each time checks: $fails failed"
[ $fails -eq 0 ]
