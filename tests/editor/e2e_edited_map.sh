#!/usr/bin/env bash
# The real tilesmith under Xvfb, driven by X key and mouse events only, on a
# copy of the demo folder.
# - An edited map is not thrown away unasked: Ctrl+D opens the demo map,
#   Delete clears it, Ctrl+D (beside Ctrl+S) asks, and Enter, the default
#   answer, keeps the cleared map, which Ctrl+S then saves. Saved, the map is
#   replaced by the next Ctrl+D without a question.
# - "另存地图" with newsmall typed and Enter writes Map/newsmall.jmap, the
#   name the game opens; other.txt is written as typed.
# - The role editor's "插入" moves the role start the map file stores: Space,
#   F4, a press on the figure facing right, 插入 and Esc; Ctrl+D then asks,
#   Enter keeps the map and Ctrl+S writes the new start (1 becomes 3).
# - 文件 > 退出 clicked with the mouse on an edited map asks the close
#   question, and Enter, the default answer, keeps the editor running; on
#   the saved map it ends the editor without a question.
set -u
T=${TILESMITH:?}
DEMO=${TEV_DEMO_DIR:?}
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/../e2e/common.sh"
need_tools xvfb-run xdotool import compare
work_on_copy "$DEMO"
maps="$work/game/Map"
cp "$maps/demo.jmap" "$work/demo-before"

cat > "$work/run.sh" <<INNER
set -u
. "$HERE/../e2e/common.sh"
. "$HERE/editor_waits.sh"
start_editor "$T" "$work/game" "$work/editor.out"
main=\$wid
say() { echo "\$1" >> "$work/results"; }
# The editor's message boxes carry the program's name as their title.
box='^tilesmith\$'
# Each key waited for until the screen shows its effect (the map, or a
# question where none is due).
changes_screen 30 xdotool key --window "\$main" ctrl+d
[ -z "\$(visible "\$box")" ] && say "ok Ctrl+D with no map open asks nothing" || say "FAIL a question at the first Ctrl+D"
changes_screen 10 xdotool key --window "\$main" Delete
xdotool key --window "\$main" ctrl+d
if q=\$(wait_for "\$box"); then
  say "ok Ctrl+D on the cleared map asks"
  xdotool windowfocus --sync "\$q" 2>/dev/null
  xdotool key Return 2>/dev/null
  gone "\$box" || say "FAIL the question stayed after Enter"
else
  say "FAIL Ctrl+D on the cleared map asked nothing"
fi
xdotool key --window "\$main" ctrl+s
within 30 eval '! cmp -s "$DEMO/Map/demo.jmap" "$maps/demo.jmap"' || say "FAIL Ctrl+S wrote nothing"
cp "$maps/demo.jmap" "$work/demo-saved"
# Saved: the next Ctrl+D reopens the map at once.
changes_screen 30 xdotool key --window "\$main" ctrl+d
[ -z "\$(visible "\$box")" ] && say "ok a saved map is replaced without a question" || {
  say "FAIL a question on a saved map"
  xdotool key Escape
}

# Save as: "文件" at the left of the menu bar, its third item "另存地图".
save_as() {
  opens_popup 10 click_in "\$main" 18 10 || { say "FAIL the menu 文件 did not open"; return; }
  xdotool key Down Down Down Return 2>/dev/null
  local d
  d=\$(wait_for '^另存地图\$') || { say "FAIL no save dialog for \$1"; return; }
  within 10 painted "\$d"
  # The keys go to the focus, which is the dialog only once it is given.
  xdotool windowfocus --sync "\$d" 2>/dev/null
  xdotool type --delay 40 "\$1" 2>/dev/null
  xdotool key Return 2>/dev/null
  if q=\$(wait_for "\$box"); then
    xdotool windowfocus --sync "\$q" 2>/dev/null
    xdotool key Return 2>/dev/null
    gone "\$box" || say "FAIL the saved-as message stayed"
  else
    say "FAIL no saved-as message for \$1"
  fi
}
save_as newsmall
save_as other.txt
kill -0 \$pid 2>/dev/null && say "ok the editor still runs"
kill \$pid
wait \$pid 2>/dev/null
exit 0
INNER
run_in_x 100

# The role start, and 退出 from the menu, in an editor of their own on a
# fresh copy of the demo map.
cp "$work/demo-before" "$maps/demo.jmap"
rm -f "$work/results"
cat > "$work/run.sh" <<INNER
set -u
. "$HERE/../e2e/common.sh"
. "$HERE/editor_waits.sh"
start_editor "$T" "$work/game" "$work/editor.out"
main=\$wid
say() { echo "\$1" >> "$work/results"; }
box='^tilesmith\$'
answer() { # presses \$1 in the question box, which must come
  local q
  q=\$(wait_for "\$box") || return 1
  xdotool windowfocus --sync "\$q" 2>/dev/null
  xdotool key "\$1" 2>/dev/null
  gone "\$box" || say "FAIL the question stayed after \$1"
}
changes_screen 30 xdotool key --window "\$main" ctrl+d || say "FAIL Ctrl+D showed no map"
se=\$(key_opens "\$main" space '^脚本编辑器\$') || { say "FAIL no script editor"; kill \$pid; exit 1; }
within 10 painted "\$se"
role=\$(key_opens "\$se" F4 '^AddRole\$') || { say "FAIL F4 opened no role editor"; kill \$pid; exit 1; }
within 10 painted "\$role"
# Below the menu bar (24): the figure at (425, 70), its upper left cell
# faces right; 插入 at (415, 224), 100×28. The script editor that 插入
# brings back shows both clicks taken.
click_in "\$role" 441 94
click_in "\$role" 465 238
se=\$(wait_for '^脚本编辑器\$') || say "FAIL 插入 did not come back to the script editor"
xdotool windowactivate --sync "\$se" 2>/dev/null
xdotool key --window "\$se" Escape
gone '^脚本编辑器\$' || say "FAIL Esc left the script editor open"
shows_again "\$main" || say "FAIL the map window did not come back after Esc"
xdotool key --window "\$main" ctrl+d
if answer Return; then
  say "ok Ctrl+D after the role editor's 插入 asks"
else
  say "FAIL Ctrl+D after the role editor's 插入 asked nothing"
fi
# 文件 > 退出 with the mouse: 文件 at the left of the menu bar, 退出 the
# last of its items.
quit_by_menu() {
  local X Y WIDTH HEIGHT SCREEN WINDOW
  opens_popup 10 click_in "\$main" 18 10 || { say "FAIL the menu 文件 did not open"; return 1; }
  eval "\$(xdotool getwindowgeometry --shell \$popup)"
  click_in "\$popup" \$((WIDTH / 2)) \$((HEIGHT - 14))
}
quit_by_menu
if answer Return; then
  say "ok 退出 on the edited map asks"
else
  say "FAIL 退出 on the edited map asked nothing"
fi
# Ctrl+S, taken after the answer, writes the map: the editor had the answer
# by then, and still runs.
xdotool key --window "\$main" ctrl+s
within 30 eval 'head -1 "$maps/demo.jmap" | grep -q "^20,15,3,320,240"'
kill -0 \$pid 2>/dev/null && say "ok Enter, the default answer, keeps the editor" || say "FAIL the editor ended after Enter"
cp "$maps/demo.jmap" "$work/demo-role"
quit_by_menu
# The editor ends, or a question shows.
within 10 eval '! runs \$pid || [ -n "\$(visible "\$box")" ]'
[ -z "\$(visible "\$box")" ] && say "ok no question on the saved map" || { say "FAIL a question on the saved map"; xdotool key y; }
within 10 eval "! runs \$pid"
kill -0 \$pid 2>/dev/null && { say "FAIL 退出 on the saved map left the editor running"; kill \$pid; } || say "ok 退出 on the saved map ended the editor"
wait \$pid 2>/dev/null
exit 0
INNER
run_in_x 100
check "Ctrl+S after the kept question wrote the role start the role editor inserted" \
  'head -1 "$work/demo-role" | grep -q "^20,15,3,320,240"'
check "Ctrl+S after the kept question saved the cleared map" \
  '! cmp -s "$work/demo-before" "$work/demo-saved" && sed -n 2p "$work/demo-saved" | grep -q "^0,0,0,0,0,-1,N"'
check "newsmall was saved as Map/newsmall.jmap" 'cmp -s "$work/demo-saved" "$maps/newsmall.jmap"'
check "no Map/newsmall without the suffix" '[ ! -e "$maps/newsmall" ]'
check "a name with a suffix is kept (other.txt)" 'cmp -s "$work/demo-saved" "$maps/other.txt" && [ ! -e "$maps/other.txt.jmap" ]'
[ $fails -eq 0 ] || { ls "$maps"; echo "--- editor output"; cat "$work/editor.out"; exit 1; }
echo "ok: an edited map is kept by Enter, the role start too, 退出 asks, and save-as adds .jmap"
