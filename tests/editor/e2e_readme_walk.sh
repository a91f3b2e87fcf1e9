#!/usr/bin/env bash
# The README's walk from the editor to the game, step by step as it names
# each key and click, by real X events under a window manager on a copy of
# the demo folder: Ctrl+D, Space, demo_npc.jsr, F1; the kind chosen, 添加,
# the fifth picture of the lower row; the talk script and "活动" typed in
# the value list; 画到地图中, the pointer moved to 320 320 and a click, Enter
# on the box; 插入, Ctrl+S in the script editor; Esc back to the map window,
# Ctrl+S, the window closed. Back on the map, and with the map opened anew,
# all of his picture shows where he was placed. The saved list holds the
# new villager as the steps made him, and in the game (headless, a new game with no monsters
# about) S held from the start walks into him and opens the elder's talk,
# which without him it does not.
set -u
T=${TILESMITH:?}
H=${TEVLEGEND_HEADLESS:?}
DEMO=${TEV_DEMO_DIR:?}
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/../e2e/common.sh"
need_tools xvfb-run xdotool openbox wmctrl import compare iconv
work_on_copy "$DEMO"
list="$work/game/Script/demo_npc.jsr"
cp "$list" "$work/list-before"

cat > "$work/run.sh" <<INNER
set -u
. "$HERE/../e2e/common.sh"
. "$HERE/editor_waits.sh"
start_editor_under_wm "$T" "$work/game" "$work/editor.out"
# 1-2: Ctrl+D, Space; demo_npc.jsr clicked in the list of scripts (its rows
# 14 px apart from y 118: the demo's scripts in name order put it sixth),
# waited for until the line above the text names it; F1.
open_script_editor
xdotool windowactivate --sync "\$se" 2>/dev/null
within 10 painted "\$se"
part_changes 10 "\$se" 800x60+0+20 20 click_in "\$se" 727 188 || say "FAIL a click on demo_npc.jsr loaded nothing"
npc_editor_by_f1 || exit 1
xdotool windowactivate --sync "\$npc" 2>/dev/null
# 3: the kinds' box dropped down and its kind taken; 添加; the fifth
# picture of the lower row.
add_of_first_kind "\$npc" 307 82 180x140+10+40 233 151
click_in "\$npc" 583 122
# 4: a value clicked opens its box with the value selected; typed, Enter.
# Rows are 15 px apart from y 275: 对话脚本 is row 5, 活动 row 13.
values=200x260+200+268
type_value() {
  part_changes 10 "\$npc" \$values 20 click_in "\$npc" 225 \$((275 + 15 * \$1)) || say "FAIL no box on row \$1"
  xdotool type --delay 60 "\$2"
  part_changes 10 "\$npc" \$values 20 xdotool key Return || say "FAIL Enter left row \$1's box open"
}
type_value 5 afu
type_value 13 0
# 5: 画到地图中; the pointer moved until the caption reads 坐标:320 320
# (the box follows it a cell at a time), a click on the box, Enter on the
# box that says he is placed.
click_in "\$npc" 259 181
main=\$(wait_for '☆tilesmith★') || { say "FAIL 画到地图中 showed no map window"; exit 1; }
walk_box_to 320 320 || say "FAIL the caption reads \$(box_cell), not 320 320"
# Where the box shows his picture (frame 12 of the first kind) in the
# window: there the map must show all of him once he is placed.
him="$work/game/Resource/bmp/npc.bmp 128 48 32 48"
sprite_cell box \$him || say "FAIL the cursor box does not show his picture: \$sprite_said"
click_box
box=\$(wait_for '^tilesmith\$') || say "FAIL no box said the NPC was placed"
xdotool windowactivate --sync "\$box" 2>/dev/null
xdotool key Return
gone '^tilesmith\$' || say "FAIL the box stayed after Enter"
shows_again "\$npc" || say "FAIL the NPC editor did not come back"
# 6: 插入; Ctrl+S in the script editor.
xdotool windowactivate --sync "\$npc" 2>/dev/null
click_in "\$npc" 332 151
se=\$(wait_for '^脚本编辑器\$') || { say "FAIL 插入 brought no script editor"; exit 1; }
xdotool windowactivate --sync "\$se" 2>/dev/null
xdotool key ctrl+s
within 10 eval '! cmp -s "$work/list-before" "$list"' || say "FAIL Ctrl+S did not save the list"
# 7: Esc: the map window; Ctrl+S; the window closed.
xdotool key Escape
shows_again "\$main" || say "FAIL Esc did not bring back the map window"
closes "\$se" || say "FAIL the script editor stayed after Esc"
# All of him shows where he was placed, and again once the map is opened
# anew (saved first, so Ctrl+D asks nothing; a map just opened counts as
# unsaved, so it is saved again before the window is closed).
within 10 sprite_cell shown \$him \$at || say "FAIL back on the map, \$sprite_said"
xdotool windowactivate --sync "\$main" 2>/dev/null
xdotool key ctrl+s
xdotool key ctrl+d
within 10 sprite_cell shown \$him \$at || say "FAIL the map opened anew, \$sprite_said"
xdotool key ctrl+s
xdotool key alt+F4
within 10 eval '! runs \$pid' || say "FAIL the editor did not end when its window was closed"
exit 0
INNER
run_in_x 120

new=$(iconv -f GBK -t UTF-8 "$list" | grep -c '^AddNpc(,0,村民,12,320,320,afu,1,4,4,32,28,46,30,0,100,-1,);')
check "the saved list holds the villager as the steps made him" "[ $new -eq 1 ]" ||
  iconv -f GBK -t UTF-8 "$list"

# A new game with no monsters, S held from the start: the talk it opens.
talks() {
  cp -r "$1" "$work/play"
  sed -i '2s/^0!/3!/' "$work/play/config.jcf"
  printf 'EOF' > "$work/play/Script/demo_monster.jsr"
  printf '10 key S down\n200 key S up\n' > "$work/in"
  timeout 60 "$H" --root "$work/play" --passes 260 --ms-per-pass 16 --input "$work/in" --log "$work/log" \
    --trace script >/dev/null 2>&1
  grep -o 'script open afu$' "$work/log" | head -1
  rm -rf "$work/play"
}
cp -r "$DEMO" "$work/demo"
check "without him, S from the start opens no talk" "[ -z \"$(talks "$work/demo")\" ]"
check "with him, S from the start walks into him and opens the elder's talk" \
  "[ -n \"$(talks "$work/game")\" ]"
[ $fails -eq 0 ] || { echo "--- editor output"; cat "$work/editor.out"; exit 1; }
echo "ok: the README's walk from the editor to the game"
