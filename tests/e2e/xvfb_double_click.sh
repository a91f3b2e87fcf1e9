#!/usr/bin/env bash
# The real game under Xvfb: a double click (real X button events) on the
# menu's SAVE or LOAD, on the death notice's LOAD or on the title's LOAD
# only opens the slot box; no slot is saved or loaded by the second click,
# and the box stays open. Each button is double-clicked at its middle and
# near its four corners; after each the box must look as one click opens
# it, and no save file may have been written. A double click on OK of the
# report box of a refused save closes the box, and its second click does
# not reach the game (which would save again at its cursor, on the slot).
# A click on the words of the menu's switch "自动绕行" turns it as one on
# its mark does. Screenshots are kept in $TEV_SHOT_DIR when it is set.
set -u
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/common.sh"
game_inputs
need_tools xvfb-run xdotool import convert python3 cc
demo_in_play "$DEMO"
frame_counter
rm -f "$shots"/double-click-*.png
# No one about in the menu's game; the death notice's game keeps the bat,
# and its role starts with one hit point.
cp -r "$work/game" "$work/dying"
rm -f "$work/game/Save/"*.jsv "$work/dying/Save/"*.jsv
nobody_about "$work/game"
printf 'EOF' > "$work/dying/Script/demo_npc.jsr"
sed -i 's/^ReadAScriptFile("demo_npc")/SetMeProp(addhp,-99)\r\nReadAScriptFile("demo_npc")/' \
  "$work/dying/Script/gameinit.jsr"
# The title's game; and one whose slot 1 can't be saved (a folder holds its
# name), with the report box the headless harness draws for that refusal
# ($work/refused.boxes/box-1.ppm and .txt): Esc, SAVE, SLOT 1.
cp -r "$work/game" "$work/title"
sed -i '2s/^3!/1!/' "$work/title/config.jcf"
cp -r "$work/game" "$work/refused"
mkdir "$work/refused/Save/tev1.jsv"
python3 "$HERE/save_slot1_input.py" "$work/refused" > "$work/refused.in"
"$H" --root "$work/refused" --passes 100 --font ttf --input "$work/refused.in" --dump-dir "$work/refused.boxes" \
  > /dev/null 2>&1
[ -f "$work/refused.boxes/box-1.txt" ] || fail "headless: the refused save shows no report box"

cat > "$work/run.sh" <<INNER
. "$HERE/game_window.sh"
shot() { import -window root -crop 640x480+0+0 "$shots/double-click-\$1.png"; }
# A click on the middle of a frame's element, where the frame file puts it.
click_on() { click_at \$(python3 "$HERE/frame_area.py" "\$game/ui/\$1.jui" "\$2" middle); }
# Whether look.py says yes to its words \$@ for a screenshot taken now; the
# same, screenshots until it does, for at most \$1 seconds.
looks() { shot probe && python3 "$work/look.py" "$shots/double-click-probe.png" "\$@"; }
wait_look() { local secs=\$1; shift; within \$secs looks "\$@"; }
# A shot of what shows with the cursor out of the way, in the status panel.
still_shot() { cursor_to 600 460; shot "\$1"; }
# The game in folder \$1 started in a process group of its own, its window
# waited for until \$2 shows.
start() {
  game=\$1
  cd "\$game"
  cursor_home
  start_game "$work/game.out"
  wait_game_window \$pid "$work/game.out" || exit 1
  xdotool windowfocus --sync "\$wid" 2>/dev/null
  wait_look 30 "\$2" "\$game/ui/title_frame.jui" && return 0
  echo "FAIL: the game did not show \$2" >> "$work/results"
  return 1
}
# Button \$2 of frame \$1 opens the slot box \$3 (whose BACK is \$4): once
# with one click (the box as it should look, shot \$5-one), then with a
# double click at each of the button's points (shots \$5-1 ...), each
# followed by a click on BACK. The pause between the two clicks is a double
# click's own.
double_clicks() {
  click_on \$1 \$2; still_shot \$5-one; click_on \$3 \$4
  k=0
  for p in \$(python3 "$HERE/frame_area.py" "\$game/ui/\$1.jui" "\$2" points); do
    k=\$((k + 1))
    cursor_to \${p%,*} \${p#*,}
    xdotool click --repeat 2 --delay 120 1; game_took
    still_shot \$5-\$k
    click_on \$3 \$4
  done
}
menu_by_esc() {
  key_tap Escape
  wait_look 10 shows "\$game/ui/mainmenu_frame.jui" || echo "FAIL: Esc opened no menu" >> "$work/results"
}

start "$work/game" village || exit 1
menu_by_esc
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

cp "$work/game/Save/"*.jsv "$work/title/Save/"
start "$work/title" title || exit 1
double_clicks title_frame title_load selectload_frame load_back title
end_game \$pid "$work/exit-title" || exit 1

# The menu's switch: a click on its words, then on its mark.
start "$work/game" village || exit 1
menu_by_esc
still_shot switch-on
click_on mainmenu_frame autowalk_label; still_shot switch-words
click_on mainmenu_frame autowalk_switch; still_shot switch-mark
end_game \$pid "$work/exit-switch" || exit 1

# The refused save: Esc, SAVE, SLOT 1; its report box; OK double-clicked.
start "$work/refused" village || exit 1
menu_by_esc
click_on mainmenu_frame menu_save
wait_look 10 shows "\$game/ui/selectsave_frame.jui" || echo "FAIL: SAVE opened no save box" >> "$work/results"
# The click that opens the report box, which holds the game (no frames)
# until it is closed: the box itself is waited for.
cursor_to \$(python3 "$HERE/frame_area.py" "\$game/ui/selectsave_frame.jui" save_slot1 middle)
xdotool click 1
# The box takes the pointer back from the game once it shows; on a loaded
# machine a double click may come before the box has seen the pointer reach
# OK and be lost whole (the box stays up), and is then sent again, three
# times at most.
ok_double_click() {
  xdotool mousemove --sync --window \$wid \$(ok_centre "$work/refused.boxes/box-1")
  xdotool click --repeat 2 --delay 120 1
  box_gone "$work/refused.boxes/box-1"
}
if box_shows "$work/refused.boxes/box-1"; then
  ok_double_click || ok_double_click || ok_double_click ||
    echo "FAIL: the double click left the report box up" >> "$work/results"
  # A right click closes the save box: once the box is seen gone, the game
  # has taken every click before it.
  xdotool click 3
  wait_look 10 hides "\$game/ui/selectsave_frame.jui" ||
    echo "FAIL: a right click did not close the save box" >> "$work/results"
else
  echo "FAIL: the refused save showed no report box" >> "$work/results"
fi
end_game \$pid "$work/exit-refused" || exit 1
INNER

# What a screenshot shows: the village in the view; the death notice's dark
# red panel; or (same) the box of frame FILE NAME as in another shot.
cat > "$work/look.py" <<'PY'
import csv, os, sys
sys.path.insert(0, os.environ["E2E_DIR"])
from shots import VIEW, grass, load
import shots
shot = load(sys.argv[1])
w, px = shot
def count(box, test):
    return shots.count(shot, box, test)
what = sys.argv[2]
def panel_shown(jui):
    """Whether the first picture of frame file jui shows where the file
    puts it, where the frame's other elements leave it uncovered: each
    channel within a little of its picture file's (RGB565 widened), but for
    a cursor's worth of pixels."""
    text = open(jui, "rb").read().decode("gbk")
    rows = [r for r in csv.reader(l for l in text.splitlines() if not l.startswith("//"))
            if len(r) > 13 and r[0] in ("image", "button", "string")]
    x, y, pw, ph = (int(v) for v in rows[0][6:10])
    others = [tuple(int(v) for v in (r[6:10] if r[0] != "string" else r[4:8])) for r in rows[1:]]
    bw, bmp = load("%s/../Resource/bmp/%s.bmp" % (jui.rsplit("/", 1)[0], rows[0][3]))
    seen = alike = 0
    for r in range(0, ph, 2):
        for c in range(0, pw, 2):
            if any(ox <= x + c < ox + ow and oy <= y + r < oy + oh for ox, oy, ow, oh in others):
                continue
            seen += 1
            shown = px[((y + r) * w + x + c) * 3:((y + r) * w + x + c) * 3 + 3]
            alike += all(abs(a - b) <= 12 for a, b in zip(shown, bmp[(r * bw + c) * 3:(r * bw + c) * 3 + 3]))
    return alike >= 0.97 * seen
if what == "village":
    ok = count(VIEW, grass) > 12500
elif what == "dead":
    ok = count(shots.DEAD_PANEL, shots.dark_red) > 4000
elif what == "title":
    ok = panel_shown(sys.argv[3])
elif what in ("shows", "hides"):
    ok = panel_shown(sys.argv[3]) == (what == "shows")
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
run_in_x 330
check "the menu's game ended with 0" "grep -q 'exit 0' $work/exit-menu" || tail -5 "$work/game.out"
check "the death notice's game ended with 0" "grep -q 'exit 0' $work/exit-dead"
check "a double click on the menu's SAVE saved nothing" "[ -f $work/saved-by-double-clicks ] && [ ! -s $work/saved-by-double-clicks ]"
check "SAVE, a slot, OK, for each slot: three saves" "[ \$(wc -l < $work/saves-before-load) -eq 3 ]"
check "a double click on the menu's LOAD wrote no save" "cmp -s $work/saves-before-load $work/saves-after-load"
same_box() {
  python3 "$work/look.py" "$shots/double-click-$1.png" same "$shots/double-click-$2.png" "$work/game/ui/$3.jui"
}
for what in save load dead title; do
  case $what in
  save) box=selectsave_frame; name="the menu's SAVE" ;;
  load) box=selectload_frame; name="the menu's LOAD" ;;
  dead) box=selectload_frame; name="the death notice's LOAD" ;;
  title) box=selectload_frame; name="the title's LOAD" ;;
  esac
  for k in 1 2 3 4 5; do
    check "a double click on $name (point $k) leaves its box open as one click does" "same_box $what-$k $what-one $box"
  done
done
check "the title's game ended with 0" "grep -q 'exit 0' $work/exit-title"
# The switch's mark, where the frame file puts it, in two shots.
mark_same() {
  python3 - "$shots/double-click-$1.png" "$shots/double-click-$2.png" \
    $(python3 "$HERE/frame_area.py" "$work/game/ui/mainmenu_frame.jui" autowalk_switch points) <<'PY'
import subprocess, sys
def load(name):
    ppm = subprocess.run(["convert", name, "-depth", "8", "ppm:-"], capture_output=True).stdout
    magic, size, depth, px = ppm.split(b"\n", 3)
    return int(size.split()[0]), px
(w, a), (_, b) = load(sys.argv[1]), load(sys.argv[2])
(x0, y0), (x1, y1) = (map(int, p.split(",")) for p in (sys.argv[4], sys.argv[7]))
sys.exit(0 if all(a[(y * w + x0 - 4) * 3:(y * w + x1 + 5) * 3] == b[(y * w + x0 - 4) * 3:(y * w + x1 + 5) * 3]
                  for y in range(y0 - 4, y1 + 5)) else 1)
PY
}
check "the menu's switch game ended with 0" "grep -q 'exit 0' $work/exit-switch"
check "a click on the switch's words turns it (its mark changes)" "! mark_same switch-on switch-words"
check "then a click on its mark turns it back" "mark_same switch-on switch-mark"
check "the refused save's game ended with 0" "grep -q 'exit 0' $work/exit-refused"
check "a double click on the refused save's OK: the save was tried once, not again by the second click" \
  "[ \$(grep -c '存档失败' $work/game.out) -eq 1 ]"
echo "xvfb double click checks: $fails failed"
[ $fails -eq 0 ]
