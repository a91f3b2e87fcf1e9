#!/usr/bin/env bash
# The real tilesmith under Xvfb with a window manager, driven by X key and
# mouse events only, on a copy of the demo folder whose script editor opens
# on the demo map's monster list: two monsters added in the monster editor
# and not inserted, the list edited and saved with Ctrl+S in the script
# editor, F2 again: the editor reads the saved list, and its status line
# says that placements were dropped. Shown once more with the list
# unchanged, the status line is empty again.
set -u
T=${TILESMITH:?}
DEMO=${TEV_DEMO_DIR:?}
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/../e2e/common.sh"
need_tools xvfb-run xdotool openbox wmctrl import compare
work_on_copy "$DEMO"
list="$work/game/Script/demo_monster.jsr"
printf '"demo_monster.jsr"\r\n' > "$work/game/editor/RecentScript.txt"
cp "$list" "$work/list-before"

cat > "$work/run.sh" <<INNER
set -u
. "$HERE/../e2e/common.sh"
say() { echo "\$1" >> "$work/results"; }
start_editor_under_wm "$T" "$work/game" "$work/editor.out"
open_script_editor
title='添加活动Monster'
mon=\$(key_opens "\$se" F2 "\$title") || { say "FAIL F2 opened no monster editor"; exit 1; }
within 10 painted "\$mon"
# Below the form's menu bar: the kinds' box at (294, 66), 添加 at (210, 154),
# 返回 at (360, 154), the status line at (210, 236), 205×30.
status() { import -window "\$mon" -crop 205x30+210+236 "\$1"; }
status "$work/status-empty.png"
click_in "\$mon" 339 86
xdotool key Return
sleep 0.3
click_in "\$mon" 233 167
click_in "\$mon" 233 167
click_in "\$mon" 383 167
se=\$(wait_for '^脚本编辑器\$') || { say "FAIL 返回 showed no script editor"; exit 1; }
# The list's text, a line added at its end, saved with Ctrl+S.
xdotool windowactivate --sync "\$se" 2>/dev/null
click_in "\$se" 300 300
xdotool key ctrl+End Return ctrl+s
for i in \$(seq 1 50); do cmp -s "$work/list-before" "$list" || break; sleep 0.1; done
cmp -s "$work/list-before" "$list" && say "FAIL Ctrl+S did not save the list" || say "ok Ctrl+S saved the list"
mon=\$(key_opens "\$se" F2 "\$title") || { say "FAIL F2 did not show the monster editor again"; exit 1; }
said=
for i in \$(seq 1 50); do
  status "$work/status-said.png"
  n=\$(compare -metric AE "$work/status-empty.png" "$work/status-said.png" null: 2>&1 | cut -d' ' -f1)
  [ "\${n%.*}" -gt 100 ] && { said=\$n; break; }
  sleep 0.1
done
[ -n "\$said" ] && say "ok the status line says the dropped placements (\$said pixels)" \
  || say "FAIL the reload dropped the placements without a word"
# Shown again with the list as it is: nothing was dropped, nothing is said.
click_in "\$mon" 383 167
se=\$(wait_for '^脚本编辑器\$') || { say "FAIL 返回 showed no script editor"; exit 1; }
mon=\$(key_opens "\$se" F2 "\$title") || { say "FAIL F2 did not show the monster editor a third time"; exit 1; }
clear=
for i in \$(seq 1 50); do
  status "$work/status-again.png"
  n=\$(compare -metric AE "$work/status-empty.png" "$work/status-again.png" null: 2>&1 | cut -d' ' -f1)
  [ "\${n%.*}" -eq 0 ] && { clear=1; break; }
  sleep 0.1
done
[ -n "\$clear" ] && say "ok the status line is empty when nothing was dropped" \
  || say "FAIL the status line still speaks when nothing was dropped"
exit 0
INNER
run_in_x 100
[ $fails -eq 0 ] || { echo "--- editor output"; cat "$work/editor.out"; exit 1; }
echo "ok: a reload of the placement list says what it dropped"
