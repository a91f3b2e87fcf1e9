#!/usr/bin/env bash
# The real tilesmith under Xvfb with a window manager, driven by X key and
# mouse events only, on a copy of the demo folder whose script editor opens
# on the demo map's NPC list: 小翠 moved on the map (画到地图中 and a click
# at (384, 160)), not inserted, and the list saved anew from the script
# editor. F1 asks before it reads the changed list: Esc reads it and drops
# the move (the status line says so; 插入 and Ctrl+S write her at (416,
# 224)); the same again with Enter keeps the move (插入 and Ctrl+S write her
# at (384, 160)), and the headless game places her there.
set -u
T=${TILESMITH:?}
H=${TEVLEGEND_HEADLESS:?}
DEMO=${TEV_DEMO_DIR:?}
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/../e2e/common.sh"
need_tools xvfb-run xdotool openbox wmctrl import compare iconv
work_on_copy "$DEMO"
list="$work/game/Script/demo_npc.jsr"
sed -i '2s/^0!/3!/' "$work/game/config.jcf"
printf '"demo_npc.jsr"\r\n' > "$work/game/editor/RecentScript.txt"

cat > "$work/run.sh" <<INNER
set -u
. "$HERE/../e2e/common.sh"
. "$HERE/editor_waits.sh"
box='^tilesmith\$'
title='添加活动NPC'
start_editor_under_wm "$T" "$work/game" "$work/editor.out"
open_script_editor
npc_editor_by_f1 || exit 1
# Below the form's menu bar: List1's second row at (60, 78), 插入 at
# (333, 151), 画到地图中 at (260, 181), the status line at (210, 220),
# 205×30.
status() { import -window "\$npc" -crop 205x30+210+220 "\$1"; }
status "$work/status-empty.png"
status_differs() { status "$work/status-now.png"; [ "\$(pixels_between "$work/status-empty.png" "$work/status-now.png")" -gt 100 ] 2>/dev/null; }
holds() { iconv -f GBK -t UTF-8 "$list" | grep -q "\$1"; }
saved_since() { ! cmp -s "\$1" "$list"; }
# 小翠 chosen, 画到地图中, and the cursor box walked to (384, 160) of the
# map at a hand's pace (it steps one cell a move towards the pointer), then
# a click there; the box that says so closed with Enter.
move_her() {
  xdotool windowactivate --sync "\$npc" 2>/dev/null
  click_in "\$npc" 60 78
  click_in "\$npc" 260 181
  wid=\$(wait_for '☆tilesmith★') || { say "FAIL 画到地图中 showed no map"; return 1; }
  local walk="" i
  for i in \$(seq 40); do walk="\$walk mousemove --window \$wid \$((400 + i % 2)) 215 sleep 0.03"; done
  xdotool \$walk
  xdotool click 1
  if q=\$(wait_for "\$box"); then xdotool key Return; gone "\$box"; else say "FAIL the click placed nothing"; return 1; fi
  npc=\$(wait_for "\$title") || { say "FAIL the NPC editor did not come back"; return 1; }
}
# The list saved anew from the script editor: a blank after its end.
save_list_anew() {
  se=\$(wait_for '^脚本编辑器\$') || { say "FAIL no script editor"; return 1; }
  cp "$list" "$work/before"
  xdotool windowactivate --sync "\$se" 2>/dev/null
  click_in "\$se" 300 300
  xdotool key ctrl+End space ctrl+s
  within 10 saved_since "$work/before" || say "FAIL Ctrl+S did not save the list"
}
# F1 asks; \$1 answers.
asked() {
  xdotool windowactivate --sync "\$se" 2>/dev/null
  xdotool key F1
  if q=\$(wait_for "\$box"); then
    xdotool windowactivate --sync "\$q" 2>/dev/null; xdotool key "\$1"; gone "\$box" || say "FAIL the question stayed"
    say "ok F1 asked before it read the changed list (\$1)"
  else say "FAIL F1 read the changed list without a question"; fi
  npc=\$(wait_for "\$title")
}
insert_and_save() {
  xdotool windowactivate --sync "\$npc" 2>/dev/null
  click_in "\$npc" 333 151
  save_list_anew
}

move_her && save_list_anew && asked Escape
within 10 status_differs && say "ok the status line says what was dropped" || say "FAIL the status line says nothing"
insert_and_save
holds '小翠,8,416,224,' && say "ok dropped: 插入 wrote 小翠 where the file had her" || say "FAIL dropped: 小翠 is not at (416, 224)"

# 插入 hid the NPC editor: F1 shows it again, reading the saved list
# without a question (nothing is left to drop).
npc_editor_by_f1 || exit 1
[ -z "\$(visible "\$box")" ] || { say "FAIL a question with nothing to drop"; xdotool key Escape; }
move_her && save_list_anew && asked Return
insert_and_save
holds '小翠,8,384,160,' && say "ok kept: 插入 wrote 小翠 where she was moved" || say "FAIL kept: 小翠 is not at (384, 160)"
exit 0
INNER
run_in_x 150
timeout 60 "$H" --root "$work/game" --passes 3 --trace npc --log "$work/log" > /dev/null 2>&1
check "the game places 小翠 where she was moved" "grep -q 'npc add 1 小翠 384 160' '$work/log'"
check "the game places 阿福 where he stood" "grep -q 'npc add 0 阿福 256 224' '$work/log'"
[ $fails -eq 0 ] || { echo "--- editor output"; cat "$work/editor.out"; echo "--- the list"; iconv -f GBK -t UTF-8 "$list"; exit 1; }
echo "ok: a changed list is read again only after a question"
