#!/usr/bin/env bash
# The real game under Xvfb: a double click (real X button events) on the
# menu's SAVE or LOAD, or on the death notice's LOAD, only opens the slot
# box; no slot is saved or loaded by the second click. Each button is
# double-clicked at its middle and near its four corners; after each the box
# must look as one click opens it, and no save file may have been written.
# Screenshots are kept in $TEV_SHOT_DIR when it is set.
set -u
G=${TEVLEGEND:?}
DEMO=${TEV_DEMO_DIR:?}
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/common.sh"
need_tools xvfb-run xdotool import convert python3
demo_in_play "$DEMO"
rm -f "$shots"/double-click-*.png
# No one about in the menu's game; the death notice's game keeps the bat,
# and its role starts with one hit point.
cp -r "$work/game" "$work/dying"
rm -f "$work/game/Save/"*.jsv "$work/dying/Save/"*.jsv
printf 'EOF' > "$work/game/Script/demo_npc.jsr"
printf 'EOF' > "$work/game/Script/demo_monster.jsr"
printf 'EOF' > "$work/dying/Script/demo_npc.jsr"
sed -i 's/^ReadAScriptFile("demo_npc")/SetMeProp(addhp,-99)\r\nReadAScriptFile("demo_npc")/' \
  "$work/dying/Script/gameinit.jsr"

cat > "$work/run.sh" <<INNER
shot() { import -window root -crop 640x480+0+0 "$shots/double-click-\$1.png"; }
# The game's cursor moved to (x, y) by relative motion, as a mouse moves it.
to() { xdotool mousemove_relative -- \$((\$1 - cx)) \$((\$2 - cy)); cx=\$1; cy=\$2; sleep 0.2; }
click() { to \$1 \$2; xdotool click 1; sleep 0.6; }
# A click on the middle of a frame's element, where the frame file puts it.
click_on() { click \$(python3 "$HERE/frame_area.py" "\$game/ui/\$1.jui" "\$2" middle); }
# A shot of what shows with the cursor out of the way, in the status panel.
still_shot() { to 600 460; sleep 0.4; shot "\$1"; }
tap_esc() { xdotool keydown Escape; sleep 0.15; xdotool keyup Escape; }
# The game in folder \$1 started, its window waited for until \$2 shows.
start() {
  game=\$1
  cd "\$game"
  # The game takes its cursor 32 pixels up and left of the system pointer:
  # from here it starts at the middle of the screen, (320, 240).
  xdotool mousemove 352 272
  cx=320; cy=240
  SDL_AUDIODRIVER=dummy "$G" >> "$work/game.out" 2>&1 &
  pid=\$!
  . "$HERE/game_window.sh"
  wait_game_window \$pid "$work/game.out" || exit 1
  xdotool windowfocus --sync "\$wid" 2>/dev/null
  for i in \$(seq 60); do
    shot probe
    python3 "$work/look.py" "$shots/double-click-probe.png" "\$2" && return 0
    sleep 0.5
  done
  echo "FAIL: the game did not show \$2" >> "$work/results"
  return 1
}
# Button \$2 of frame \$1 opens the slot box \$3 (whose BACK is \$4): once
# with one click (the box as it should look, shot \$5-one), then with a
# double click at each of the button's points (shots \$5-1 ...), each
# followed by a click on BACK.
double_clicks() {
  click_on \$1 \$2; still_shot \$5-one; click_on \$3 \$4
  k=0
  for p in \$(python3 "$HERE/frame_area.py" "\$game/ui/\$1.jui" "\$2" points); do
    k=\$((k + 1))
    to \${p%,*} \${p#*,}
    xdotool click --repeat 2 --delay 120 1; sleep 0.8
    still_shot \$5-\$k
    click_on \$3 \$4
  done
}

start "$work/game" village || exit 1
tap_esc; sleep 0.6
double_clicks mainmenu_frame menu_save selectsave_frame save_back save
ls "$work/game/Save" > "$work/saved-by-double-clicks"
# A save in every slot, for LOAD to find.
for slot in 1 2 3; do
  click_on mainmenu_frame menu_save; click_on selectsave_frame save_slot\$slot; click_on saved_frame saved_ok
done
md5sum "$work/game/Save/"*.jsv > "$work/saves-before-load"
double_clicks mainmenu_frame menu_load selectload_frame load_back load
md5sum "$work/game/Save/"*.jsv > "$work/saves-after-load"
end_game \$pid "$work/exit-menu" || exit 1

cp "$work/game/Save/"*.jsv "$work/dying/Save/"
start "$work/dying" dead || exit 1
double_clicks dead_frame dead_load selectload_frame load_back dead
end_game \$pid "$work/exit-dead" || exit 1
INNER

# What a screenshot shows: the village in the view; the death notice's dark
# red panel; or (same) the box of frame FILE NAME as in another shot.
cat > "$work/look.py" <<'PY'
import csv, subprocess, sys
def load(name):
    ppm = subprocess.run(["convert", name, "-depth", "8", "ppm:-"], capture_output=True).stdout
    try:
        magic, size, depth, px = ppm.split(b"\n", 3)
        return int(size.split()[0]), px
    except ValueError:
        sys.exit(1)
w, px = load(sys.argv[1])
def count(box, test):
    x0, y0, x1, y1 = box
    return sum(1 for y in range(y0, y1, 2) for x in range(x0, x1, 2)
               if test(tuple(px[(y * w + x) * 3:(y * w + x) * 3 + 3])))
grass = lambda p: p[1] > 100 and p[1] > p[0] + 30 and p[1] > p[2] + 30
dark_red = lambda p: p[0] > p[1] + 25 and p[0] > p[2] + 25 and p[1] < 40
what = sys.argv[2]
if what == "village":
    ok = count((23, 23, 616, 344), grass) > 12500
elif what == "dead":
    ok = count((130, 30, 510, 260), dark_red) > 4000
else:
    # The panel of the box (its first picture) pixel for pixel as in the
    # other shot.
    text = open(sys.argv[4], "rb").read().decode("gbk")
    row = next(r for r in csv.reader(l for l in text.splitlines() if not l.startswith("//"))
               if len(r) > 13 and r[0] == "image")
    x, y, pw, ph = (int(v) for v in row[6:10])
    ow, other = load(sys.argv[3])
    ok = ow == w and all(px[(r * w + x) * 3:(r * w + x + pw) * 3] == other[(r * w + x) * 3:(r * w + x + pw) * 3]
                         for r in range(y, y + ph))
sys.exit(0 if ok else 1)
PY

: > "$work/results"
run_in_x 240
check "the menu's game ended with 0" "grep -q 'exit 0' $work/exit-menu" || tail -5 "$work/game.out"
check "the death notice's game ended with 0" "grep -q 'exit 0' $work/exit-dead"
check "a double click on the menu's SAVE saved nothing" "[ -f $work/saved-by-double-clicks ] && [ ! -s $work/saved-by-double-clicks ]"
check "SAVE, a slot, OK, for each slot: three saves" "[ \$(wc -l < $work/saves-before-load) -eq 3 ]"
check "a double click on the menu's LOAD wrote no save" "cmp -s $work/saves-before-load $work/saves-after-load"
same_box() {
  python3 "$work/look.py" "$shots/double-click-$1.png" same "$shots/double-click-$2.png" "$work/game/ui/$3.jui"
}
for what in save load dead; do
  case $what in
  save) box=selectsave_frame; name="the menu's SAVE" ;;
  load) box=selectload_frame; name="the menu's LOAD" ;;
  dead) box=selectload_frame; name="the death notice's LOAD" ;;
  esac
  for k in 1 2 3 4 5; do
    check "a double click on $name (point $k) leaves its box open as one click does" "same_box $what-$k $what-one $box"
  done
done
echo "xvfb double click checks: $fails failed"
[ $fails -eq 0 ]
