#!/usr/bin/env bash
# Placed NPCs and monsters as the map window shows them when it comes back,
# by real X key and mouse events under a window manager on a copy of the
# demo folder. Each placement is made as a hand makes it: 画到地图中, the
# cursor box walked after the pointer to a cell, a click, Enter on the box
# that says so; the editor left by 返回 or 插入, then Esc in the script
# editor. Where the box showed the sprite, the map then shows all of it:
#  - 小翠 moved: all of her at her new place, and nothing of her where she
#    stood;
#  - 阿福 deleted in the NPC editor: nothing of him on the map;
#  - a new monster placed, 插入 and saved: all of its 64x64 picture;
#  - the map window made smaller and the map scrolled to its bottom-right
#    corner, 小翠 moved a cell above the bottom wall: all of her there.
set -u
T=${TILESMITH:?}
DEMO=${TEV_DEMO_DIR:?}
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/../e2e/common.sh"
need_tools xvfb-run xdotool openbox wmctrl import python3
work_on_copy "$DEMO"
bmp="$work/game/Resource/bmp"
monsters="$work/game/Script/demo_monster.jsr"
cp "$monsters" "$work/monsters-before"

cat > "$work/run.sh" <<INNER
set -u
. "$HERE/../e2e/common.sh"
. "$HERE/editor_waits.sh"
# Sheet cells: 小翠 (kind 1, frame 8), 阿福 (kind 0, frame 12), the first
# monster kind's first frame.
her="$bmp/npc.bmp 0 144 32 48"
him="$bmp/npc.bmp 128 48 32 48"
slime="$bmp/monster.bmp 0 0 64 64"
start_editor_under_wm "$T" "$work/game" "$work/editor.out"
main=\$wid
at="0 0"
open_script_editor
npc_editor_by_f1 || exit 1
# Buttons of the NPC editor below its menu bar: 删除 (283, 151), 插入
# (333, 151), 返回 (383, 151), 画到地图中 (259, 181); its list's rows
# 15 px apart from (60, 63). The monster editor's are 15 px lower.
# Row \$1 of the NPC editor's list chosen and 画到地图中; the box walked
# to (\$2, \$3) of the map, where it must show the sprite \$4...; a click
# and Enter on the box that says so; the NPC editor back.
place_npc() {
  local row=\$1 x=\$2 y=\$3
  shift 3
  xdotool windowactivate --sync "\$npc" 2>/dev/null
  click_in "\$npc" 60 \$((48 + 15 * row))
  click_in "\$npc" 259 181
  shows_again "\$main" || { say "FAIL 画到地图中 showed no map window"; return 1; }
  walk_box_to \$x \$y || say "FAIL the box stands at \$(box_cell), not \$x \$y"
  sprite_cell box "\$@" || say "FAIL the box at \$x \$y does not show the sprite: \$sprite_said"
  placed_from "\$npc"
}
# A click on the box, Enter on the box that says so, the editor \$1 back.
placed_from() {
  local q
  click_box
  q=\$(wait_for '^tilesmith\$') || { say "FAIL the click placed nothing"; return 1; }
  xdotool windowactivate --sync "\$q" 2>/dev/null
  xdotool key Return
  gone '^tilesmith\$' || say "FAIL the box stayed after Enter"
  shows_again "\$1" || say "FAIL the editor did not come back"
}
# The editor \$1 left by its button at (\$2, \$3), the script editor back,
# Esc there: the map window back.
back_to_map() {
  xdotool windowactivate --sync "\$1" 2>/dev/null
  click_in "\$1" \$2 \$3
  shows_again "\$se" || { say "FAIL no script editor"; return 1; }
  xdotool windowactivate --sync "\$se" 2>/dev/null
  xdotool key Escape
  shows_again "\$main" || say "FAIL Esc did not bring back the map window"
}
# The NPC editor again from the map window: Space, F1.
npc_editor() {
  xdotool windowactivate --sync "\$main" 2>/dev/null
  xdotool key space
  shows_again "\$se" || { say "FAIL Space showed no script editor"; return 1; }
  xdotool windowactivate --sync "\$se" 2>/dev/null
  xdotool key F1
  shows_again "\$npc" || say "FAIL F1 did not show the NPC editor again"
}

# 小翠 (row 2) moved from (416, 224) to (192, 352); 返回.
place_npc 2 192 352 \$her
back_to_map "\$npc" 383 151
within 10 sprite_cell shown \$her \$at || say "FAIL moved, 小翠 is not all there: \$sprite_said"
within 10 sprite_cell gone \$her \$(map_at 416 224 192 352) ||
  say "FAIL moved, 小翠 still stands where she was: \$sprite_said"

# 阿福 (row 1) deleted in the NPC editor; 返回.
npc_editor
click_in "\$npc" 60 63
click_in "\$npc" 283 151
back_to_map "\$npc" 383 151
within 10 sprite_cell gone \$him \$(map_at 256 224 192 352) ||
  say "FAIL deleted, 阿福 still stands on the map: \$sprite_said"

# A monster of the first kind added and placed at (416, 352); 插入 and
# Ctrl+S with the monster list chosen in the script editor (its fifth
# script, rows 14 px apart from y 118).
xdotool windowactivate --sync "\$main" 2>/dev/null
xdotool key space
shows_again "\$se" || say "FAIL Space showed no script editor"
xdotool windowactivate --sync "\$se" 2>/dev/null
part_changes 10 "\$se" 800x60+0+20 20 click_in "\$se" 727 174 || say "FAIL a click on demo_monster.jsr loaded nothing"
mon=\$(key_opens "\$se" F2 '添加活动Monster') || { say "FAIL F2 opened no monster editor"; exit 1; }
within 10 painted "\$mon"
add_of_first_kind "\$mon" 340 85 180x140+10+45 232 166
click_in "\$mon" 259 196
shows_again "\$main" || say "FAIL 画到地图中 showed no map window"
walk_box_to 416 352 || say "FAIL the box stands at \$(box_cell), not 416 352"
sprite_cell box \$slime || say "FAIL the box does not show the monster: \$sprite_said"
placed_from "\$mon"
xdotool windowactivate --sync "\$mon" 2>/dev/null
click_in "\$mon" 333 166
shows_again "\$se" || say "FAIL 插入 brought no script editor"
xdotool windowactivate --sync "\$se" 2>/dev/null
xdotool key ctrl+s
within 10 eval '! cmp -s "$work/monsters-before" "$monsters"' || say "FAIL Ctrl+S did not save the monster list"
xdotool key Escape
shows_again "\$main" || say "FAIL Esc did not bring back the map window"
within 10 sprite_cell shown \$slime \$at || say "FAIL the monster is not all there: \$sprite_said"

# The map window made smaller than the map, the information panel
# switched off (C), the map scrolled right and down to its corner (D, S);
# 小翠 (row 1 now) moved to (576, 416), a cell above the bottom wall; 返回.
xdotool windowsize --sync "\$main" 560 440
xdotool windowactivate --sync "\$main" 2>/dev/null
xdotool key c d d d d s s s s
npc_editor
place_npc 1 576 416 \$her
back_to_map "\$npc" 383 151
within 10 sprite_cell shown \$her \$at || say "FAIL scrolled, 小翠 is not all there: \$sprite_said"
exit 0
INNER
run_in_x 150
check "the saved monster list holds the new monster where it was placed" \
  "iconv -f GBK -t UTF-8 '$monsters' | grep -q '^AddMonster(,0,史莱姆,0,416,352,'"
[ $fails -eq 0 ] || { echo "--- editor output"; cat "$work/editor.out"; exit 1; }
echo "ok: placed NPCs and monsters show whole where they stand, and nowhere else"
