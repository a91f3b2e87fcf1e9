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
. "$HERE/editor_waits.sh"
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
# The kinds' list drops down (waited for) and Enter takes its kind.
opens_popup 10 click_in "\$mon" 339 86 || say "FAIL the kinds' list did not drop down"
xdotool key Return
closes "\$popup" || say "FAIL the kinds' list stayed after Enter"
# 添加 twice, then 返回: the script editor it brings back shows all three
# taken.
click_in "\$mon" 233 167
click_in "\$mon" 233 167
click_in "\$mon" 383 167
se=\$(wait_for '^脚本编辑器\$') || { say "FAIL 返回 showed no script editor"; exit 1; }
# The list's text, a line added at its end, saved with Ctrl+S.
xdotool windowactivate --sync "\$se" 2>/dev/null
click_in "\$se" 300 300
xdotool key ctrl+End Return ctrl+s
within 10 eval '! cmp -s "$work/list-before" "$list"' && say "ok Ctrl+S saved the list" || say "FAIL Ctrl+S did not save the list"
mon=\$(key_opens "\$se" F2 "\$title") || { say "FAIL F2 did not show the monster editor again"; exit 1; }
# The status line, shot until it differs from the empty one (up to 10 s).
status_is() { # \$1: the shot's name; \$2: a test of the pixels that differ
  status "$work/\$1.png"
  n=\$(compare -metric AE "$work/status-empty.png" "$work/\$1.png" null: 2>&1 | cut -d' ' -f1)
  [ "\${n%.*}" \$2 ] 2>/dev/null
}
within 10 status_is status-said "-gt 100" && said=\$n || said=
[ -n "\$said" ] && say "ok the status line says the dropped placements (\$said pixels)" \
  || say "FAIL the reload dropped the placements without a word"
# Shown again with the list as it is: nothing was dropped, nothing is said.
click_in "\$mon" 383 167
se=\$(wait_for '^脚本编辑器\$') || { say "FAIL 返回 showed no script editor"; exit 1; }
mon=\$(key_opens "\$se" F2 "\$title") || { say "FAIL F2 did not show the monster editor a third time"; exit 1; }
within 10 status_is status-again "-eq 0" && clear=1 || clear=
[ -n "\$clear" ] && say "ok the status line is empty when nothing was dropped" \
  || say "FAIL the status line still speaks when nothing was dropped"
exit 0
INNER
run_in_x 100
[ $fails -eq 0 ] || { echo "--- editor output"; cat "$work/editor.out"; exit 1; }
echo "ok: a reload of the placement list says what it dropped"
