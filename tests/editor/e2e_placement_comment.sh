#!/usr/bin/env bash
# The real tilesmith under Xvfb with a window manager, driven by X key and
# mouse events only, on a copy of the demo folder whose NPC list begins with
# a comment line and holds a record cut short: the map's opening says the
# list was read in part, 插入 in the NPC editor (F1) is refused and Ctrl+S saves the list as it was loaded. The
# record mended away in the script editor (its line left blank) and saved,
# F1 reads the list whole, 插入 and Ctrl+S write it anew. After each save
# the headless game places 阿福 and 小翠 where the list first put them.
# With a commented-out copy of 小翠's statement above the list, deleting her
# on the map cuts her statement, not the comment, and the game no longer
# places her. A lone LF ending the comment line is named when F1 reads the
# list again, and the list is never written back.
set -u
T=${TILESMITH:?}
H=${TEVLEGEND_HEADLESS:?}
DEMO=${TEV_DEMO_DIR:?}
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/../e2e/common.sh"
need_tools xvfb-run xdotool openbox wmctrl import compare iconv python3
work_on_copy "$DEMO"
list="$work/game/Script/demo_npc.jsr"
# The game starts in play: its start-up script reads the NPC list.
sed -i '2s/^0!/3!/' "$work/game/config.jcf"
# Where the game places its NPCs: "npc add" lines of the headless log.
placed() {
  rm -f "$work/log"
  timeout 60 "$H" --root "$work/game" --passes 3 --trace npc --log "$work/log" > /dev/null 2>&1
  grep -o 'npc add .*' "$work/log"
}
placed > "$work/placed-first"
grep -q 'npc add 0 阿福 256 224' "$work/placed-first" && grep -q 'npc add 1 小翠 416 224' "$work/placed-first" ||
  { echo "FAIL: the demo's NPCs stand elsewhere:"; cat "$work/placed-first"; exit 1; }
# A comment line on top and a record cut short after the first NPC.
{
  printf '// 村里的人\r\n' | iconv -f UTF-8 -t GBK
  head -c "$(grep -bo $'\r\n' "$list" | head -1 | cut -d: -f1)" "$list"
  printf '\r\nAddNpc(,2,x,);\r\n'
  tail -c +"$(($(grep -bo $'\r\n' "$list" | head -1 | cut -d: -f1) + 3))" "$list"
} > "$work/list-new" && mv "$work/list-new" "$list"
printf '"demo_npc.jsr"\r\n' > "$work/game/editor/RecentScript.txt"

cat > "$work/run.sh" <<INNER
set -u
work="$work" H="$H"
. "$HERE/../e2e/common.sh"
. "$HERE/editor_waits.sh"
$(declare -f placed)
# The game's placements now against the first ones.
same_places() {
  if placed > "$work/placed-now" && cmp -s "$work/placed-first" "$work/placed-now"; then say "ok \$1: the game places the NPCs as before"
  else say "FAIL \$1: the game places them otherwise:"; cat "$work/placed-now" >> "$work/results"; fi
}
box='^tilesmith\$'
# A message box that must come: closed with Enter.
box_comes() {
  if q=\$(wait_for "\$box"); then xdotool windowactivate --sync "\$q" 2>/dev/null; xdotool key Return; gone "\$box" || say "FAIL the box stayed (\$1)"
  else say "FAIL no box \$1"; fi
}
saved_since() { ! cmp -s "\$1" "$list"; }
start_editor_under_wm "$T" "$work/game" "$work/editor.out"
# The map opened (Ctrl+D): its NPC list is read in part, with a box.
xdotool key --window "\$wid" ctrl+d
box_comes "saying the list was read in part"
se=\$(key_opens "\$wid" space '^脚本编辑器\$') || { say "FAIL no script editor"; exit 1; }
npc_editor_by_f1 || exit 1
# 插入 (below the form's menu bar at (333, 151)): refused with a box, the
# form gone and the script editor with the list's text back.
xdotool windowactivate --sync "\$npc" 2>/dev/null
click_in "\$npc" 333 151
box_comes "refusing 插入"
se=\$(wait_for '^脚本编辑器\$') || { say "FAIL no script editor after 插入"; exit 1; }
cp "$list" "$work/before-save"
xdotool windowactivate --sync "\$se" 2>/dev/null
click_in "\$se" 300 300
xdotool key ctrl+s
within 10 saved_since "$work/before-save" || say "note: Ctrl+S left the bytes as they were"
grep -q 'AddNpc(,2,x,);' "$list" && say "ok the record cut short is still in the list" ||
  say "FAIL Ctrl+S after a refused 插入 rewrote the list"
same_places "a refused 插入 and Ctrl+S"
# The cut record mended away: its line (the third) emptied, then saved.
cp "$list" "$work/before-mend"
xdotool key ctrl+Home Down Down shift+End Delete ctrl+s
within 10 saved_since "$work/before-mend" || say "FAIL Ctrl+S did not save the mended list"
grep -q 'AddNpc(,2,x,);' "$list" && say "FAIL the record cut short is still there"
npc_editor_by_f1 || exit 1
[ -z "\$(visible "\$box")" ] && say "ok a comment line and a blank line are no damage" ||
  { say "FAIL a box on the mended list"; xdotool key Return; }
# 插入 and Ctrl+S: the list written from the editor's table.
cp "$list" "$work/before-insert"
xdotool windowactivate --sync "\$npc" 2>/dev/null
click_in "\$npc" 333 151
se=\$(wait_for '^脚本编辑器\$') || { say "FAIL no script editor after 插入"; exit 1; }
[ -z "\$(visible "\$box")" ] || { say "FAIL 插入 raised a box"; xdotool key Return; }
xdotool windowactivate --sync "\$se" 2>/dev/null
click_in "\$se" 300 300
xdotool key ctrl+s
within 10 saved_since "$work/before-insert" && say "ok 插入 and Ctrl+S wrote the list" || say "FAIL the list was not written"
grep -q '^//' "$list" && say "FAIL the inserted list still holds the comment"
same_places "插入 and Ctrl+S on the list with a comment"
# 小翠's statement copied above the list as a comment, then she is deleted on
# the map (Esc to the map window, F9, Q, the box walked to her, a click and
# Enter on the question): her statement goes, the comment stays, and the
# game no longer places her.
{ iconv -f GBK -t UTF-8 "$list" | grep '小翠' | sed 's|^|//|' | iconv -f UTF-8 -t GBK; cat "$list"; } > "$work/list-commented"
cp "$work/list-commented" "$list"
xdotool windowactivate --sync "\$se" 2>/dev/null
xdotool key Escape
main=\$wid
shows_again "\$main" || say "FAIL Esc did not bring back the map window"
xdotool windowactivate --sync "\$main" 2>/dev/null
xdotool key F9 q
walk_box_to 416 224 || say "FAIL the eraser stands at \$(box_cell), not 416 224"
xdotool click 1
box_comes "asking to delete 小翠"
within 10 saved_since "$work/list-commented" || say "FAIL deleting 小翠 on the map left the list as it was"
holds_her() { iconv -f GBK -t UTF-8 "$list" | grep -c "^\$1(,1,小翠,"; }
[ "\$(holds_her //AddNpc)" = 1 ] && say "ok the commented-out statement stays" || say "FAIL the commented-out statement was cut"
[ "\$(holds_her AddNpc)" = 0 ] && say "ok her statement is cut from the list" || say "FAIL her statement is still in the list"
placed > "$work/placed-now"
grep -q '小翠' "$work/placed-now" && say "FAIL the game still places 小翠" || say "ok the game no longer places 小翠"
grep -q 'npc add 0 阿福 256 224' "$work/placed-now" || say "FAIL the game lost 阿福"
# A lone LF at the end of the comment line on top (around such a line end
# the game may run the list otherwise than the editor reads it): F1 from
# the script editor reads the changed list and names the line, 插入 is
# refused, and Ctrl+S leaves the list as it was.
python3 -c 'import sys; t = open(sys.argv[1], "rb").read(); i = t.index(b"\r\n"); open(sys.argv[2], "wb").write(t[:i] + b"\n" + t[i:])' "$list" "$work/list-mixed"
cp "$work/list-mixed" "$list"
xdotool windowactivate --sync "\$main" 2>/dev/null
se=\$(key_opens "\$main" space '^脚本编辑器\$') || { say "FAIL Space showed no script editor"; exit 1; }
npc_editor_by_f1 || exit 1
box_comes "naming the line with a lone LF"
xdotool windowactivate --sync "\$npc" 2>/dev/null
click_in "\$npc" 333 151
box_comes "refusing 插入 on the list with a lone LF"
se=\$(wait_for '^脚本编辑器\$') || { say "FAIL no script editor after 插入"; exit 1; }
xdotool windowactivate --sync "\$se" 2>/dev/null
click_in "\$se" 300 300
xdotool key ctrl+s
cmp -s "$work/list-mixed" "$list" && say "ok the list with a lone LF is never written back" ||
  say "FAIL the list with a lone LF was rewritten"
exit 0
INNER
run_in_x 200
[ $fails -eq 0 ] || { echo "--- editor output"; cat "$work/editor.out"; echo "--- the list"; iconv -f GBK -t UTF-8 "$list"; exit 1; }
echo "ok: a list with a comment is read whole, one read in part is never written back"
