#!/usr/bin/env bash
# The real tilesmith under Xvfb with a window manager (openbox) on screens of
# 800x600 and 1024x768, driven by X key and mouse events only, on a copy of
# the demo folder with its 30x20 map remembered. Every window opens inside
# the screen with its frame, and what lies at its foot takes a hand's click:
# - the map window: its horizontal scroll bar's right arrow scrolls the map;
# - the script editor (Space): its bottom row's 返回 brings the map window
#   back;
# - the magic editor (F3 in the script editor): 选择 under its panel opens
#   the sound's file dialog, and its bottom row's 返回 brings the script
#   editor back.
set -u
T=${TILESMITH:?}
DEMO=${TEV_DEMO_DIR:?}
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/../e2e/common.sh"
need_tools xvfb-run xdotool xwininfo xprop openbox wmctrl import compare
work_folder

cat > "$work/run.sh" <<INNER
set -u
. "$HERE/../e2e/common.sh"
. "$HERE/editor_waits.sh"
sw=\$1 sh=\$2
# Window \$1's client area on the screen (\$x \$y \$w \$h) and its frame's
# extents (\$l \$r \$t \$b); false until the window manager has framed it.
measure() {
  read x y w h < <(xwininfo -id "\$1" 2>/dev/null | awk '/Absolute upper-left X/ {x = \$4}
    /Absolute upper-left Y/ {y = \$4} /^ +Width:/ {w = \$2} /^ +Height:/ {h = \$2} END {print x, y, w, h}')
  read l r t b < <(xprop -id "\$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= *//p' | tr -d ,)
  [ -n "\${b:-}" ] && [ -n "\${h:-}" ]
}
inside() { [ \$((x - l)) -ge 0 ] && [ \$((y - t)) -ge 0 ] && [ \$((x + w + r)) -le \$sw ] && [ \$((y + h + b)) -le \$sh ]; }
framed_inside() { measure "\$1" && inside; }
# Window \$2 (named \$1) lies inside the screen with its frame, waited for
# while the window manager frames and the editor fits it; its client area
# is then in \$x \$y \$w \$h.
fits() {
  if within 10 framed_inside "\$2"; then
    say "ok \${sw}x\$sh: the \$1 (\${w}x\$h) lies inside the screen with its frame"
  else
    say "FAIL \${sw}x\$sh: the \$1's frame runs off the screen: \$((w + l + r))x\$((h + t + b)) at \$((x - l)),\$((y - t))"
  fi
}
# The point (\$2, \$3) of window \$1's client area lies on the screen.
on_screen() { [ \$((x + \$2)) -lt \$sw ] && [ \$((y + \$3)) -lt \$sh ]; }
# 返回 of the bottom row of the \$1 (window \$2) at (\$3, \$4), clicked where
# it lies on the screen, brings the \$5 (window \$6) back.
goes_back() {
  if on_screen "\$2" \$3 \$4; then
    click_in "\$2" \$3 \$4
    shows_again "\$6" && say "ok \${sw}x\$sh: the \$1's 返回 brings the \$5 back" \
      || say "FAIL \${sw}x\$sh: the \$1's 返回 did not bring the \$5 back"
  else
    say "FAIL \${sw}x\$sh: the \$1's bottom row lies below the screen"
  fi
}

start_editor_under_wm "$T" "$work/game" "$work/editor.out"
main=\$wid
changes_screen 30 xdotool key --window "\$main" ctrl+d || say "FAIL Ctrl+D showed no map"
fits "map window" "\$main"
# The horizontal scroll bar runs along the foot of the map, its right arrow
# at its end, 40 pixels short of the window's right edge.
ax=\$((w - 48)) ay=\$((h - 7))
if on_screen "\$main" \$ax \$ay; then
  part_changes 10 "\$main" 300x200+40+120 100 click_in "\$main" \$ax \$ay \
    && say "ok \${sw}x\$sh: the scroll bar's right arrow scrolls the map" \
    || say "FAIL \${sw}x\$sh: a click on the scroll bar's right arrow did not scroll the map"
else
  say "FAIL \${sw}x\$sh: the map window's scroll bar lies below the screen"
fi

se=\$(key_opens "\$main" space '^脚本编辑器\$') || { say "FAIL no script editor"; exit 1; }
within 10 painted "\$se"
fits "script editor" "\$se"
# 返回, the fifth of the bottom row's buttons, 33 pixels above the foot: at
# x 366 in the editor fitted to an 800x600 screen, at 430 in its own width
# of 900 pixels.
goes_back "script editor" "\$se" \$([ \$w -lt 900 ] && echo 366 || echo 430) \$((h - 33)) "map window" "\$main"

se=\$(key_opens "\$main" space '^脚本编辑器\$') || { say "FAIL no script editor the second time"; exit 1; }
magic=\$(key_opens "\$se" F3 '^魔法编辑器\$') || { say "FAIL no magic editor"; exit 1; }
within 10 painted "\$magic"
fits "magic editor" "\$magic"
# 返回 in the row of buttons 548 pixels below the menu bar, or at the foot
# of a shorter window, 43 pixels above it.
# 选择 under the panel's second column opens its file dialog: at (474, 535)
# below the menu bar, or at (474, 484) where the 800x600 screen draws the
# panel's rows closer together.
by=\$([ \$h -lt 600 ] && echo 484 || echo 535)
if on_screen "\$magic" 474 \$by && opens_dialog click_in "\$magic" 474 \$by; then
  say "ok \${sw}x\$sh: the magic editor's 选择 opens its dialog"
  xdotool key Escape
  closes "\$dialog" || say "FAIL \${sw}x\$sh: Esc left the dialog open"
else
  say "FAIL \${sw}x\$sh: the magic editor's 选择 opened no dialog"
fi
goes_back "magic editor" "\$magic" 553 \$((h - 43 < 586 ? h - 43 : 586)) "script editor" "\$se"
exit 0
INNER

for size in 800x600 1024x768; do
  rm -rf "$work/game"
  cp -r "$DEMO" "$work/game"
  printf '"Map\\demo2.jmap"\r\n' > "$work/game/editor/RecentMap.txt"
  echo "--- $size" >> "$work/results"
  timeout 90 xvfb-run -a -s "-screen 0 ${size}x24 -noreset" bash "$work/run.sh" ${size/x/ } || fail "run on $size"
done
cat "$work/results" 2>/dev/null
grep -q FAIL "$work/results" 2>/dev/null && fails=$((fails + 1))
[ $fails -eq 0 ] || { echo "--- editor output"; cat "$work/editor.out"; exit 1; }
echo "ok: every window fits a small screen and its foot takes clicks"
