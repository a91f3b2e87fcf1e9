#!/usr/bin/env bash
# The real tilesmith under Xvfb with a window manager, driven by X key and
# mouse events only, on a copy of the demo folder: the magic editor takes a
# picture and a sound only as the game will read them.
# - 打开图片 refuses, in a box, pictures the game refuses: a 32-bit BMP
#   whose colour masks hold alpha (compression 6), and a sheet taller than
#   the game's cap of 16384 pixels; no picture window opens for them, and a
#   picture the game reads opens after them. (The box's words, the game's
#   own, are checked by the magic editor's tests.)
# - After the picture window's close box, 重选区域 opens the picture again
#   (the sheet shows, not an empty window); with the picture gone, a box says
#   why and no window opens.
# - A sound chosen as " lead.wav" is the game's "lead.wav" (the game drops
#   the spaces around a name): a question asks to copy it there, and Enter
#   copies it.
set -u
T=${TILESMITH:?}
DEMO=${TEV_DEMO_DIR:?}
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/../e2e/common.sh"
need_tools xvfb-run xdotool openbox wmctrl import compare python3 cmp
work_on_copy "$DEMO"
bmp="$work/game/Resource/bmp"
wav="$work/game/Resource/wav"
cp "$wav/fire.wav" "$wav/ lead.wav"
# 32-bit pictures: one with compression 6 (colour masks with alpha after its
# header), one of 4x16400 pixels.
python3 - "$bmp" <<'PY'
import struct, sys
def bmp32(path, w, h, compression):
    pixels = b"\x40\x80\xc0\x00" * (w * h)
    offset = 14 + 40 + 16
    head = b"BM" + struct.pack("<IHHI", offset + len(pixels), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 32, compression, len(pixels), 2835, 2835, 0, 0)
    masks = struct.pack("<IIII", 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000)
    open(path, "wb").write(head + info + masks + pixels)
bmp32(sys.argv[1] + "/alpha6.bmp", 64, 64, 6)
bmp32(sys.argv[1] + "/tall.bmp", 4, 16400, 0)
PY

cat > "$work/run.sh" <<INNER
set -u
. "$HERE/../e2e/common.sh"
. "$HERE/editor_waits.sh"
start_editor_under_wm "$T" "$work/game" "$work/editor.out"
open_magic_editor
# A button under the panel (below the menu bar): 打开图片 at (242, 535),
# 重选区域 at (344, 535), 选择 at (474, 535). The file dialog the first and
# the last open is waited for (sets \$dialog).
open_dialog() { opens_dialog click_in "\$magic" \$1 535 || { say "FAIL the button at \$1 opened no dialog"; return 1; }; }
# A box other than the dialog, waited for up to 20 s: said (ok \$1) and
# answered with Return, or missed (FAIL \$2).
box_answered() {
  if within 20 other_box; then
    say "ok \$1"
    xdotool windowactivate --sync "\$box" 2>/dev/null
    xdotool key Return
    closes "\$box" || say "FAIL the box stayed after Return: \$1"
  else
    say "FAIL \$2"
  fi
}
picture_window() { visible '^魔法图片'; }

# Pictures the game refuses.
for name in alpha6 tall; do
  open_dialog 242 || continue
  choose_file "$bmp/\$name.bmp"
  box_answered "\$name.bmp is refused in a box" "\$name.bmp, which the game refuses, was taken without a word"
  [ -z "\$(picture_window)" ] && say "ok no picture window for \$name.bmp" || say "FAIL a picture window opened for \$name.bmp"
done

# A picture the game reads: its window shows the sheet.
dialog=
open_dialog 242 && choose_file "$bmp/magic0.bmp"
pic=\$(wait_for '^魔法图片') || { say "FAIL magic0.bmp opened no picture window"; exit 1; }
within 10 painted "\$pic"
sheet=$work/sheet.png
# The sheet's corner, left of and above where the pointer may hover.
shoot "\$pic" 120x60+0+0 "\$sheet"
# Its close box, then 重选区域: the sheet shows again.
wmctrl -i -c "\$pic"
closes "\$pic" || say "FAIL the close box left the picture window"
click_in "\$magic" 344 535
if pic=\$(wait_for '^魔法图片'); then
  same_sheet() { shoot "\$pic" 120x60+0+0 "$work/again.png" && [ "\$(pixels_between "\$sheet" "$work/again.png")" -lt 20 ] 2>/dev/null; }
  within 10 same_sheet && say "ok 重选区域 after the close box shows the sheet again" \
    || say "FAIL 重选区域 after the close box shows no sheet (\$(pixels_between "\$sheet" "$work/again.png") pixels differ)"
else
  say "FAIL 重选区域 after the close box opened no picture window"
fi
# The picture gone: 重选区域 says why, and no window opens.
wmctrl -i -c "\$pic"
closes "\$pic" || say "FAIL the close box left the picture window the second time"
mv "$bmp/magic0.bmp" "$work/magic0.bmp"
dialog=
click_in "\$magic" 344 535
box_answered "重选区域 with the picture gone says why in a box" "重选区域 with the picture gone said nothing"
[ -z "\$(picture_window)" ] && say "ok no empty picture window" || say "FAIL an empty picture window opened"
mv "$work/magic0.bmp" "$bmp/magic0.bmp"

# " lead.wav": the game reads the name as "lead".
open_dialog 474 && choose_file "$wav/ lead.wav"
box_answered "\" lead.wav\" is asked about" "\" lead.wav\" was taken without a word"
within 10 cmp -s "$wav/fire.wav" "$wav/lead.wav" && say "ok Enter copied it to lead.wav" \
  || say "FAIL Enter did not copy the sound to lead.wav"
exit 0
INNER
run_in_x 120
[ $fails -eq 0 ] || { echo "--- editor output"; cat "$work/editor.out"; exit 1; }
echo "ok: the magic editor's picture and sound are the files the game reads"
