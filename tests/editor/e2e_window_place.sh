#!/usr/bin/env bash
# The real tilesmith under Xvfb with a window manager (openbox), driven by X
# key and mouse events only, on a copy of the demo folder.
# - The map window, dragged by its title bar to (100, 80) and made larger by
#   its corner, stands there at that size whenever it comes back: after a
#   tile clicked on the picker's sheet (F1 first), the picker's Esc, a block
#   framed on the sheet, the picker's close box, the script editor's Esc and
#   close box, 新建地图 cancelled, closed by its close box and 建立.
# - The whole-map thumbnail's frame lies inside the screen, the map keeping
#   its proportions and filling the screen's height: the largest map
#   (181x181 tiles) on a 1280x1024 screen, the demo map (20x15) on 1024x768.
# - Maximized by a double click on its title bar, the map window comes back
#   maximized from the picker and the script editor, and restored it has the
#   place and size it had before.
# - The attribute definition dialog, moved and closed, opens again where it
#   was moved, in either of its modes.
set -u
T=${TILESMITH:?}
DEMO=${TEV_DEMO_DIR:?}
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/../e2e/common.sh"
need_tools xvfb-run xdotool xwininfo xprop wmctrl openbox setsid import compare
work_folder

# Shared by both runs: the checks of where windows stand.
cat > "$work/lib.sh" <<'LIB'
. "$HERE/../e2e/common.sh"
. "$HERE/editor_waits.sh"
# Window $1's client area on the screen as "x y width height", or nothing
# while it is not shown.
rect() {
  xwininfo -id "$1" 2>/dev/null | awk '/Map State:/ {v = ($3 == "IsViewable")}
    /Absolute upper-left X/ {x = $4} /Absolute upper-left Y/ {y = $4}
    /^ +Width:/ {w = $2} /^ +Height:/ {h = $2} END {if (v) print x, y, w, h}'
}
is_at() { [ "$(rect "$1")" = "$2" ]; }
is_shown() { [ -n "$(rect "$1")" ]; }
is_hidden() { [ -z "$(rect "$1")" ]; }
# Waits for window $1 to be shown (then its rectangle), or hidden or gone.
shown() { within 10 is_shown "$1" && rect "$1"; }
hidden() { within 10 is_hidden "$1"; }
# Under a window manager, the editor on the copied game folder with its
# remembered map opened (Ctrl+D); $main is the map window.
open_remembered_map() {
  start_editor_under_wm "$T" "$work/game" "$work/editor.out"
  main=$wid
  xdotool key --window "$main" ctrl+d
}
# The frame's extents of window $1 as "left right top bottom".
extents() {
  xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= *//p' | tr -d ,
}
LIB

# Run 1: the map window's place, then the largest map's thumbnail.
cat > "$work/run1.sh" <<INNER
set -u
HERE="$HERE" T="$T" work="$work"
. "$work/lib.sh"
open_remembered_map
# Dragged by the title bar (a pixel row 10 above the client area) to put its
# client area at (100, 80), in steps as a hand moves, then made 60x40 larger
# by its bottom-right corner (Alt and the right button: openbox's resize).
# The 0.2 s between the steps is a hand's pace, which the drags check.
read x y w h < <(shown "\$main")
xdotool mousemove \$((x + 300)) \$((y - 10)) sleep 0.2 mousedown 1 sleep 0.2 \
  mousemove \$((x + 290)) \$((y - 20)) sleep 0.2 mousemove \$((400 + (x - 100) / 2)) \$((70 + (y - 80) / 2)) \
  sleep 0.2 mousemove 400 70 sleep 0.2 mouseup 1
within 10 is_at "\$main" "100 80 \$w \$h" || say "FAIL the drag left the map window at \$(rect "\$main")"
xdotool mousemove \$((100 + w - 20)) \$((80 + h - 20)) keydown alt sleep 0.2 mousedown 3 sleep 0.2 \
  mousemove \$((100 + w)) \$((80 + h)) sleep 0.2 mousemove \$((100 + w + 40)) \$((80 + h + 20)) sleep 0.2 \
  mousemove \$((100 + w + 40)) \$((80 + h + 20)) sleep 0.2 mouseup 3 keyup alt
larger() { read x y W H < <(rect "\$main"); [ "\$W" -gt "\$w" ] && [ "\$H" -gt "\$h" ]; }
within 10 larger || say "FAIL the resize left the map window at \$(rect "\$main")"
place=\$(rect "\$main")
case "\$place" in
"100 80 "*) say "ok the map window stands at \$place" ;;
*) say "FAIL the map window is at \$place, not at 100 80" ;;
esac
# Each return: the map window is shown where the hand left it.
back() {
  within 10 is_at "\$main" "\$place" && say "ok \$1: the map window is back at \$place" \
    || say "FAIL \$1: the map window came back at \$(rect "\$main"), not at \$place"
}
in_front() { xdotool windowactivate --sync "\$1" 2>/dev/null; }

# A tile clicked on the sheet (the cursor box at its top-left), after F1
# (the first sheet); the pointer comes to it in steps at a hand's pace.
in_front "\$main"; xdotool key Escape
pick=\$(wait_for '^资源\$') || { say "FAIL Esc opened no picker"; exit 1; }
hidden "\$main" || say "FAIL the map window stayed with the picker"
in_front "\$pick"; xdotool key F1
xdotool mousemove --window "\$pick" 40 60 sleep 0.2 mousemove --window "\$pick" 16 40 sleep 0.2 click 1
back "a tile clicked on the sheet"
hidden "\$pick" || say "FAIL the picker stayed after the pick"

# Esc in the picker.
in_front "\$main"; xdotool key Escape
shown "\$pick" > /dev/null && hidden "\$main" || say "FAIL Esc opened no picker the second time"
in_front "\$pick"; xdotool key Escape
back "the picker's Esc"

# A block: a right press on the cursor box, a left click farther on, the
# pointer moved at a hand's pace.
in_front "\$main"; xdotool key Escape
hidden "\$main" || say "FAIL Esc opened no picker the third time"
in_front "\$pick"
xdotool mousemove --window "\$pick" 40 60 sleep 0.2 mousemove --window "\$pick" 16 40 sleep 0.2 click 3 \
  sleep 0.2 mousemove --window "\$pick" 60 80 sleep 0.2 mousemove --window "\$pick" 90 105 sleep 0.2 click 1
back "a block framed on the sheet"

# The picker's close box.
in_front "\$main"; xdotool key Escape
hidden "\$main" || say "FAIL Esc opened no picker the fourth time"
pick=\$(wait_for '^资源\$|^map1  ') && wmctrl -i -c "\$pick"
back "the picker's close box"

# The script editor: Esc, then its close box.
se=\$(key_opens "\$main" space '^脚本编辑器\$') || { say "FAIL no script editor"; exit 1; }
hidden "\$main" || say "FAIL the map window stayed with the script editor"
in_front "\$se"; xdotool key Escape
back "the script editor's Esc"
se=\$(key_opens "\$main" space '^脚本编辑器\$') || { say "FAIL no script editor the second time"; exit 1; }
hidden "\$main" || say "FAIL the map window stayed with the script editor"
wmctrl -i -c "\$se"
back "the script editor's close box"

# 文件 > 新建地图: the size dialog, 取消 (at 221, 139 of it); its close box;
# 建立 (at 101, 139).
new_map() {
  in_front "\$main"
  opens_popup 10 click_in "\$main" 20 10 || say "FAIL the menu 文件 did not open"
  xdotool key Down Return
  size=\$(wait_for '^游戏分辨率为') || { say "FAIL 新建地图 showed no size dialog"; exit 1; }
  hidden "\$main" || say "FAIL the map window stayed with the size dialog"
  in_front "\$size"
}
new_map; click_in "\$size" 221 139
back "新建地图 cancelled"
new_map; wmctrl -i -c "\$size"
back "the size dialog's close box"
new_map; click_in "\$size" 101 139
back "a new map made"

# The largest map, 181x181 tiles: Ctrl+D opens it (the remembered map).
printf '"Map\\\\huge.jmap"\r\n' > "$work/game/editor/RecentMap.txt"
in_front "\$main"; xdotool key ctrl+d
thumbnail 1280 1024 181 181
INNER

# Run 2: the demo map's thumbnail on a 1024x768 screen; the map window
# maximized; the definition dialog moved.
cat > "$work/run2.sh" <<INNER
set -u
HERE="$HERE" T="$T" work="$work"
. "$work/lib.sh"
open_remembered_map
thumbnail 1024 768 20 15

# A double click on the title bar maximizes the map window, and another one
# gives it back its normal place and size; between them it comes back
# maximized from the picker and from the script editor.
in_front() { xdotool windowactivate --sync "\$1" 2>/dev/null; }
maximized() { xprop -id "\$1" _NET_WM_STATE 2>/dev/null | grep -q _NET_WM_STATE_MAXIMIZED_VERT; }
normal() { ! maximized "\$1"; }
title_double_click() {
  local x y w h
  read x y w h < <(shown "\$1")
  xdotool mousemove \$((x + 200)) \$((y - 10)) click --repeat 2 --delay 100 1
}
place=\$(shown "\$main")
title_double_click "\$main"
within 10 maximized "\$main" || say "FAIL a double click on the title bar did not maximize the map window"
in_front "\$main"; xdotool key Escape
pick=\$(wait_for '^资源\$') || say "FAIL Esc opened no picker"
hidden "\$main" || say "FAIL the map window stayed with the picker"
in_front "\$pick"; xdotool key Escape
shown "\$main" > /dev/null && within 10 maximized "\$main" && say "ok the picker's Esc: the map window comes back maximized" \
  || say "FAIL the picker's Esc: the map window came back at \$(rect "\$main"), not maximized"
se=\$(key_opens "\$main" space '^脚本编辑器\$') || { say "FAIL no script editor"; exit 1; }
hidden "\$main" || say "FAIL the map window stayed with the script editor"
in_front "\$se"; xdotool key Escape
shown "\$main" > /dev/null && within 10 maximized "\$main" && say "ok the script editor's Esc: the map window comes back maximized" \
  || say "FAIL the script editor's Esc: the map window came back at \$(rect "\$main"), not maximized"
title_double_click "\$main"
within 10 normal "\$main" && within 10 is_at "\$main" "\$place" && say "ok restored, the map window has its normal place and size \$place" \
  || say "FAIL restored, the map window stands at \$(rect "\$main"), not at \$place"

# The definition dialog (the NPC editor's 文件 > 添加属性: Alt, Down,
# Return), dragged by its title bar to put its client area at (300, 200),
# 取消 (at 310, 104): opened again, from the menu or by a double click on a
# name row (修改属性), it stands where it was moved.
se=\$(key_opens "\$main" space '^脚本编辑器\$') || { say "FAIL no script editor"; exit 1; }
npc=\$(key_opens "\$se" F1 '添加活动NPC') || { say "FAIL no NPC editor"; exit 1; }
within 10 painted "\$npc"
add_dialog() {
  in_front "\$npc"
  opens_popup 10 xdotool key alt Down || say "FAIL Alt and Down opened no menu"
  xdotool key Return
  dlg=\$(wait_for '^添加属性\$') || { say "FAIL no definition dialog from the menu"; exit 1; }
}
add_dialog
read x y w h < <(shown "\$dlg")
xdotool mousemove \$((x + 100)) \$((y - 10)) sleep 0.2 mousedown 1 sleep 0.2 mousemove \$((x + 90)) \$((y - 20)) \
  sleep 0.2 mousemove \$((400 + (x - 300) / 2)) \$((190 + (y - 200) / 2)) sleep 0.2 mousemove 400 190 sleep 0.2 mouseup 1
moved="300 200 \$w \$h"
within 10 is_at "\$dlg" "\$moved" || say "FAIL the drag left the dialog at \$(rect "\$dlg"), not at \$moved"
moved=\$(rect "\$dlg")
click_in "\$dlg" 310 104
gone '^添加属性\$' || say "FAIL 取消 left the dialog open"
add_dialog
within 10 is_at "\$dlg" "\$moved" && say "ok opened again, the definition dialog stands where it was moved (\$moved)" \
  || say "FAIL opened again, the definition dialog stands at \$(rect "\$dlg"), not at \$moved"
click_in "\$dlg" 310 104
gone '^添加属性\$' || say "FAIL 取消 left the dialog open the second time"
in_front "\$npc"
click_in "\$npc" 60 275 2
if dlg=\$(wait_for '^修改属性\$'); then
  within 10 is_at "\$dlg" "\$moved" && say "ok 修改属性 stands where the dialog was moved" \
    || say "FAIL 修改属性 stands at \$(rect "\$dlg"), not at \$moved"
else
  say "FAIL a double click on a name row opened no dialog"
fi
INNER

cat >> "$work/lib.sh" <<'LIB'
# Reads window $1's rectangle ($r: $x $y $w $h) and frame extents ($l $rr
# $t $b); true when the frame lies inside the screen ($inside) and takes its
# height.
frame_fits() {
  r=$(rect "$1")
  read l rr t b <<< "$(extents "$1")"
  [ -n "$r" ] && [ -n "$b" ] || return 1
  read x y w h <<< "$r"
  inside=no
  [ $((x - l)) -ge 0 ] && [ $((y - t)) -ge 0 ] && [ $((x + w + rr)) -le $sw ] && [ $((y + h + b)) -le $sh ] \
    && inside=yes
  [ $inside = yes ] && [ $((h + t + b)) -eq $sh ]
}
# The thumbnail opened from the menu 设置 > 查看缩略图(S) (the keyboard's
# way: Alt, the fourth menu, its second item) on a screen of $1x$2 for a map
# of $3x$4 tiles: its frame lies inside the screen, it keeps the map's
# proportions and its frame takes the screen's height. The map may still be
# loading (the largest takes seconds): the thumbnail is waited for up to 30 s.
thumbnail() {
  local sw=$1 sh=$2 mw=$3 mh=$4 thumb r x y w h l rr t b inside
  xdotool windowactivate --sync "$main" 2>/dev/null
  # The menu waited for until it drops.
  opens_popup 10 xdotool key alt Right Right Right Down || say "FAIL no menu 设置"
  xdotool key Down Return
  thumb=$(wait_for '^Form1$' || wait_for '^Form1$' || wait_for '^Form1$') || { say "FAIL no thumbnail"; return; }
  # The frame comes with the window manager's extents; the form settles
  # where it belongs once they are known.
  within 10 frame_fits "$thumb"
  if [ -z "$r" ] || [ -z "$b" ]; then
    say "FAIL ${sw}x$sh: the thumbnail has no frame ($r; extents $l $rr $t $b)"
    return
  fi
  local frame="$((w + l + rr))x$((h + t + b)) at $((x - l)),$((y - t)) (client ${w}x$h)"
  [ $inside = yes ] && say "ok ${sw}x$sh: the thumbnail's frame $frame lies inside the screen" \
    || say "FAIL ${sw}x$sh: the thumbnail's frame $frame runs off the screen"
  [ $((h + t + b)) -eq $sh ] && say "ok ${sw}x$sh: the frame takes the screen's height" \
    || say "FAIL ${sw}x$sh: the frame is $((h + t + b)) high on a screen $sh high"
  # Width and height in the map's proportions, to the pixel.
  local want=$(( (h * mw + mh / 2) / mh ))
  [ $((w - want)) -ge -1 ] && [ $((w - want)) -le 1 ] && say "ok ${sw}x$sh: ${w}x$h keeps the map's ${mw}:$mh" \
    || say "FAIL ${sw}x$sh: ${w}x$h for a map of ${mw}x$mh tiles"
  xdotool windowactivate --sync "$thumb" 2>/dev/null
  xdotool key s
  hidden "$thumb" || say "FAIL S left the thumbnail open"
}
LIB

work_on_copy_into() { rm -rf "$work/game"; cp -r "$DEMO" "$work/game"; }
work_on_copy_into
echo "--- 1280x1024" >> "$work/results"
timeout 150 xvfb-run -a -s '-screen 0 1280x1024x24 -noreset' bash "$work/run1.sh" || fail "run on 1280x1024"
work_on_copy_into
echo "--- 1024x768" >> "$work/results"
timeout 90 xvfb-run -a -s '-screen 0 1024x768x24 -noreset' bash "$work/run2.sh" || fail "run on 1024x768"
cat "$work/results" 2>/dev/null
grep -q FAIL "$work/results" 2>/dev/null && fails=$((fails + 1))
[ $fails -eq 0 ] || { echo "--- editor output"; cat "$work/editor.out"; exit 1; }
echo "ok: the map window keeps its place and the thumbnail fits the screen"
