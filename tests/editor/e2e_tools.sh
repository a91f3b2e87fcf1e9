#!/usr/bin/env bash
# The real tilesmith under Xvfb, driven by X key and mouse events only, on a
# copy of the demo folder: the tool windows take the mouse where a hand
# clicks.
# - NPC editor: a click on a value row selects it and opens the in-place box
#   there; a double click on a name row opens the definition dialog in modify
#   mode, whose delete removes that row from "NpcAttribList.txt"; a row
#   chosen with the arrow keys is the one the dialog's delete removes.
# - Role editor: a click on a value, typing and Enter, "插入": the role list
#   file holds the typed value.
# - Magic editor: shown, no kind is selected ("删除数据" asks nothing); a
#   click on a kind selects it ("删除数据" then asks).
set -u
T=${TILESMITH:?}
DEMO=${TEV_DEMO_DIR:?}
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/../e2e/common.sh"
need_tools xvfb-run xdotool import compare
work_on_copy "$DEMO"
ed="$work/game/editor"

cat > "$work/run.sh" <<INNER
set -u
. "$HERE/../e2e/common.sh"
. "$HERE/editor_waits.sh"
# The editor started for the copied game folder, as tools/edit.sh starts it.
start_editor "$T" "$work/game" "$work/editor.out"
main=\$wid
say() { echo "\$1" >> "$work/results"; }
changes_screen 30 xdotool key --window "\$main" ctrl+d || say "FAIL Ctrl+D showed no map"
se=\$(key_opens "\$main" space '^脚本编辑器\$') || { say "FAIL no script editor"; kill \$pid; exit 1; }
npc=\$(key_opens "\$se" F1 '添加活动NPC') || { say "FAIL no NPC editor"; kill \$pid; exit 1; }
xdotool windowactivate --sync "\$npc" 2>/dev/null
within 10 painted "\$npc"

# The value list lies at (205, 266), the name list at (15, 266): row 0 is
# their first 9 pixels whatever the font.
values=210x40+205+266
if part_changes 10 "\$npc" \$values 300 click_in "\$npc" 245 275; then
  say "ok value row selected, box open"
else
  say "FAIL a click on a value row changed too few pixels"
fi
# Enter closes the box (waited for until the values show it).
xdotool type --delay 50 Afu 2>/dev/null
part_changes 10 "\$npc" \$values 20 xdotool key Return || say "FAIL Enter left the box open"

click_in "\$npc" 60 275 2
dlg=\$(wait_for '^修改属性\$') && say "ok double click: the dialog in modify mode" || say "FAIL no dialog in modify mode"
[ -n "\$dlg" ] && click_in "\$dlg" 310 64
gone '^修改属性\$' || say "FAIL the dialog stayed after 删除"

# Row 0 (now "名字") clicked, Down: the keys choose row 1 ("图像帧"); the
# menu 文件 > 添加属性 opens the dialog, whose delete takes the chosen row.
# Each waited for: the row selected, then moved, shows in the name list;
# Alt and Down drop the menu bar's first menu (waited for).
xdotool windowactivate --sync "\$npc" 2>/dev/null
names=190x40+15+266
part_changes 10 "\$npc" \$names 20 click_in "\$npc" 60 275 || say "FAIL a click on a name row selected nothing"
part_changes 10 "\$npc" \$names 20 xdotool key Down || say "FAIL Down did not move the selection"
opens_popup 10 xdotool key alt Down || say "FAIL Alt and Down opened no menu"
xdotool key Return
dlg=\$(wait_for '^添加属性\$') || say "FAIL no dialog from the menu"
[ -n "\$dlg" ] && click_in "\$dlg" 310 64
gone '^添加属性\$' || say "FAIL the add dialog stayed after 删除"

# 返回, F4: the role editor. Its value list lies at (205, 70).
xdotool windowactivate --sync "\$npc" 2>/dev/null
click_in "\$npc" 383 151
se=\$(wait_for '^脚本编辑器\$') || say "FAIL no script editor after 返回"
role=\$(key_opens "\$se" F4 '^AddRole\$') || { say "FAIL no role editor"; kill \$pid; exit 1; }
xdotool windowactivate --sync "\$role" 2>/dev/null
within 10 painted "\$role"
# The box opens (waited for); Enter, then the click on 插入, which the
# editor takes after it: the script editor it brings back shows both taken.
part_changes 10 "\$role" 160x24+230+66 20 click_in "\$role" 250 79 || say "FAIL a click on a value opened no box"
xdotool type --delay 50 5 2>/dev/null
xdotool key Return
click_in "\$role" 465 238
se=\$(wait_for '^脚本编辑器\$') || say "FAIL no script editor after 插入"

# F3: the magic editor. Its buttons stand 548 px below the menu bar,
# "删除数据" at x 326; its list's first row at (16, 26) below it.
magic=\$(key_opens "\$se" F3 '^魔法编辑器\$') || { say "FAIL no magic editor"; kill \$pid; exit 1; }
xdotool windowactivate --sync "\$magic" 2>/dev/null
within 10 painted "\$magic"
# 删除数据 with no kind selected, then a click on the first kind, which the
# editor takes after it: the kind's highlight shows (waited for), and a
# question 删除数据 had asked would be shown by then (and would have kept
# the click from the list).
click_in "\$magic" 368 586
if part_changes 10 "\$magic" 200x40+10+40 20 click_in "\$magic" 60 60 && [ -z "\$(visible '^tilesmith\$')" ]; then
  say "ok the magic editor shown with no kind selected"
else
  say "FAIL 删除数据 asked: a kind was selected when the editor was shown"
  xdotool key n
fi
click_in "\$magic" 368 586
if box=\$(wait_for '^tilesmith\$'); then
  say "ok a click on a kind selects it"
  xdotool key --window "\$box" n
else
  say "FAIL a click on the first kind selected nothing"
fi
kill \$pid
wait \$pid 2>/dev/null
exit 0
INNER
run_in_x 100
npcs=$(iconv -f GBK -t UTF-8 "$ed/NpcAttribList.txt")
check "double click and delete took the row clicked (id)" '! grep -q "\"id\"" <<<"$npcs"'
check "the delete took the row chosen with the keys (curpicindex)" '! grep -q "\"curpicindex\"" <<<"$npcs"'
check "the other rows stay" 'grep -q "\"name\"" <<<"$npcs" && grep -q "\"lx\"" <<<"$npcs"'
check "the value typed in the role editor is in its list file" \
  'head -1 "$ed/RoleAttribList.txt" | grep -q "\"5\",\"id\""'
[ $fails -eq 0 ] || { echo "--- editor output"; cat "$work/editor.out"; exit 1; }
echo "ok: tool windows driven by X events"
