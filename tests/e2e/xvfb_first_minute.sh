#!/usr/bin/env bash
# The real game under Xvfb playing the demo with its bat, from START,
# with real X events: a role left standing while the village bat bites
# still stands half a minute later; the right button held down casts at the
# bat, and the level-up notice its kill opens stays when the button is let
# go; Esc pressed while the right button is held opens the menu, which stays
# when the button is let go. First of all, SAVE, SLOT 1, OK, then a click
# where the save box's BACK was: the game goes on, the menu open.
# Screenshots are kept in $TEV_SHOT_DIR when it is set.
set -u
G=${TEVLEGEND:?}
DEMO=${TEV_DEMO_DIR:?}
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/common.sh"
need_tools xvfb-run xdotool import convert python3 cc
demo_in_play "$DEMO"
frame_counter
# The people stay out of the way: the role stands where it started. It
# carries all three books. Only the bat roams: a slime starts where the
# cast with Esc aims, and its kill could bring a level-up notice over the
# menu.
printf 'EOF' > "$work/game/Script/demo_npc.jsr"
# (sed keeps the list's last line, "EOF", without a line end, as the game
# reads it.)
sed -i -e '/,6,512,160,/d' -e '/,6,384,352,/d' "$work/game/Script/demo_monster.jsr"
sed -i -e 's/AddItem("book1")/AddItem("book1")\r\nAddItem("book2")\r\nAddItem("book3")/' \
  -e 's/KeyTable(key2,0)/KeyTable(key2,1)/' -e 's/KeyTable(key3,0)/KeyTable(key3,1)/' "$work/game/Script/gameinit.jsr"
rm -f "$shots"/first-minute-*.png

cat > "$work/run.sh" <<INNER
. "$HERE/game_window.sh"
cd "$work/game"
# The game takes its cursor 32 pixels up and left of the system pointer:
# from here it starts at the middle of the screen, (320, 240).
xdotool mousemove --sync 352 272
start_game "$work/game.out"
wait_game_window \$pid "$work/game.out" || exit 1
xdotool windowfocus --sync "\$wid" 2>/dev/null
shot() { shot_to "$shots/\$1.png"; }
# Whether the screen shows \$2 (see look.py, with the shot named \$3 as
# its other shot), waited for up to \$4 seconds (10); the screenshot is kept
# as \$1.
shows() {
  shows_within "\${4:-10}" "$shots/\$1.png" python3 "$work/look.py" "$shots/\$1.png" "\$2" "$shots/\${3:-none}.png"
}
# The panel's magic name, once it differs from the one in the shot \$2,
# kept as \$1.
name_differs() { ! python3 "$work/look.py" "\$1" name "\$2"; }
name_changes() { shows_within 10 "$shots/\$1.png" name_differs "$shots/\$1.png" "$shots/\$2.png"; }
# The game's cursor moved to (x, y) by relative motion, as a mouse moves it,
# and the motion read by the game.
cx=320; cy=240
to() { xdotool mousemove_relative -- \$((\$1 - cx)) \$((\$2 - cy)); cx=\$1; cy=\$2; frames_pass 2; }
# A button (\$3, the left one unless given) pressed and let go at (x, y),
# each read by the game, which then shows the frames it opens.
click() { to \$1 \$2; xdotool mousedown \${3:-1}; frames_pass 2; xdotool mouseup \${3:-1}; frames_pass 4; }
# A click on the middle of a frame's element, where the frame file puts it.
click_on() { click \$(python3 "$HERE/frame_area.py" "$work/game/ui/\$1.jui" "\$2" middle); }
# A key pressed for two frames of the game.
tap() { xdotool keydown "\$1"; frames_pass 2; xdotool keyup "\$1"; }
shows first-minute-start village || echo "FAIL: play did not show"
# Ice, then thunder chosen; Esc; SAVE, SLOT 1, OK, and a click where the
# save box's BACK was; BACK.
tap 2; name_changes first-minute-panel-ice first-minute-start
tap 3; name_changes first-minute-panel-thunder first-minute-panel-ice
tap Escape; shows first-minute-menu menu
click_on mainmenu_frame menu_save; click_on selectsave_frame save_slot1; click_on saved_frame saved_ok
click_on selectsave_frame save_back
frames_pass 4
shows first-minute-after-back menu
kill -0 \$pid 2>/dev/null || exit 0
echo running > "$work/after-back"
click_on mainmenu_frame menu_back
# Fire chosen; the menu again, LOAD, SLOT 1: the panel under the open menu
# names the saved thunder. STATE, the ice book: the panel names ice.
tap 1; name_changes first-minute-panel-fire first-minute-panel-thunder
tap Escape; shows first-minute-menu menu
click_on mainmenu_frame menu_load; click_on selectload_frame load_slot1
shows first-minute-panel-loaded name first-minute-panel-thunder
click_on mainmenu_frame menu_state; click_on state_frame book2
shows first-minute-panel-book name first-minute-panel-ice
click_on state_frame state_back; click_on mainmenu_frame menu_back
# Half a minute standing still while the bat bites: the time itself is what
# is checked here, not an event waited for.
sleep 30; shot first-minute-idle
# The fireball, the right button held at the bat until it falls (its kill
# opens the level-up notice); let go on the notice, which stays.
tap 1
to 120 300
xdotool mousedown 3
shows first-minute-notice-held notice "" 40
xdotool mouseup 3; frames_pass 10; shot first-minute-notice-let-go
# OK on the notice, then Esc while the right button casts; let go.
click_on levelup_frame levelup_ok
to 520 140
# A tap that falls between two reads of a busy machine is pressed again,
# as a player would, while the button is still held.
xdotool mousedown 3; frames_pass 2
for i in 1 2 3; do
  tap Escape
  shows first-minute-menu-held menu && break
done
xdotool mouseup 3; frames_pass 10; shot first-minute-menu-let-go
end_game \$pid "$work/exit" || exit 1
INNER

# What a screenshot shows: the village in the view; a dialog panel (brown,
# no grass) over a box of the screen.
cat > "$work/look.py" <<'PY'
import os, sys
sys.path.insert(0, os.environ["E2E_DIR"])
from shots import VIEW, grass, load
import shots
shot = load(sys.argv[1])
w, px = shot
def count(box, test):
    return shots.count(shot, box, test)
# The dialogs' brown (the death notice's dark red is none of it).
panel = lambda p: p[0] > p[2] + 15 and p[2] + 5 <= p[1] < 120
what = sys.argv[2]
if what == "village":
    ok = count(VIEW, grass) > 12500
elif what == "menu":
    ok = count((40, 90, 260, 370), panel) > 5000 and count((40, 90, 260, 370), grass) < 500
elif what == "name":
    # The name's place in the panel, pixel for pixel as in the other shot.
    ow, other = load(sys.argv[3])
    ok = ow == w and len(other) == len(px) and all(
        px[(y * w + 282) * 3:(y * w + 338) * 3] == other[(y * w + 282) * 3:(y * w + 338) * 3]
        for y in range(418, 436))
elif what == "notice":
    ok = count((180, 120, 460, 230), panel) > 3500 and count((180, 120, 460, 230), grass) < 300
sys.exit(0 if ok else 1)
PY

rm -f "$work/exit" "$work/after-back"
timeout -k 5 200 xvfb-run -a -s '-screen 0 1024x768x24 -noreset' bash "$work/run.sh"
check "the game went on to its end and ended with 0" "grep -q 'exit 0' $work/exit" || tail -5 "$work/game.out"
look() { python3 "$work/look.py" "$shots/$1.png" "$2"; }
check "half a minute after START the role left standing still stands in the village" "look first-minute-idle village"
check "the level-up notice shows while the right button is held" "look first-minute-notice-held notice"
check "the level-up notice stays when the right button is let go" "look first-minute-notice-let-go notice"
check "Esc with the right button held opens the menu" "look first-minute-menu-held menu"
check "Esc with the right button held: the menu stays when the button is let go" "look first-minute-menu-let-go menu"
check "SAVE, SLOT 1, OK, then a click where BACK was: the game goes on" "[ -s $work/after-back ]"
check "SAVE, SLOT 1, OK, then a click where BACK was: the menu shows" "look first-minute-after-back menu"
# The chosen magic's name in the panel, as shown with nothing over it.
name_as() { python3 "$work/look.py" "$shots/$1.png" name "$shots/$2.png"; }
check "LOAD from the menu: the panel under it names the saved magic" \
  "name_as first-minute-panel-loaded first-minute-panel-thunder && ! name_as first-minute-panel-loaded first-minute-panel-fire"
check "a book clicked in STATE: the panel under it names its magic" \
  "name_as first-minute-panel-book first-minute-panel-ice && ! name_as first-minute-panel-book first-minute-panel-thunder"
echo "xvfb first minute checks: $fails failed"
[ $fails -eq 0 ]
