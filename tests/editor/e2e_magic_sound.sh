#!/usr/bin/env bash
# The real tilesmith under Xvfb with a window manager, driven by X key and
# mouse events only, on a copy of the demo folder: the magic editor's 选择
# takes a sound the game will find.
# - A sound chosen in Resource/wav through the open dialog is taken without
#   a question.
# - One chosen in another folder is not taken silently: a question asks to
#   copy it where the game looks; "n" leaves that folder as it was, and
#   Enter, the default answer, copies the file there byte for byte.
set -u
T=${TILESMITH:?}
DEMO=${TEV_DEMO_DIR:?}
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/../e2e/common.sh"
need_tools xvfb-run xdotool openbox wmctrl import compare
work_on_copy "$DEMO"
wav="$work/game/Resource/wav"
mkdir -p "$work/elsewhere"
cp "$wav/fire.wav" "$work/elsewhere/zapper.wav"

cat > "$work/run.sh" <<INNER
set -u
. "$HERE/../e2e/common.sh"
. "$HERE/editor_waits.sh"
start_editor_under_wm "$T" "$work/game" "$work/editor.out"
open_magic_editor
# 选择 stands under the panel's second column: (474, 535) below the menu
# bar.
open_dialog() { opens_dialog click_in "\$magic" 474 535 || { say "FAIL 选择 opened no dialog"; return 1; }; }
# The question after the dialog, waited for up to 20 s (sets \$box).
question() { within 20 other_box; }

open_dialog && choose_file "$wav/ice.wav"
closes "\$dialog" || say "FAIL the dialog stayed after the path and Enter"
# The next dialog opens once the editor is done with the choice: a question
# would be shown beside it by then.
open_dialog
if other_box; then
  say "FAIL a sound chosen in Resource/wav was questioned"
else
  say "ok a sound chosen in Resource/wav is taken without a question"
fi

choose_file "$work/elsewhere/zapper.wav"
if question; then
  say "ok a sound chosen elsewhere asks"
  xdotool windowactivate --sync "\$box" 2>/dev/null
  xdotool key n
  closes "\$box" || say "FAIL the question stayed after n"
else
  say "FAIL a sound chosen elsewhere was taken without a word"
fi
# The next dialog opens once the editor is done with the answer n.
open_dialog
[ -e "$wav/zapper.wav" ] && say "FAIL n copied the sound" || say "ok n leaves Resource/wav as it was"
choose_file "$work/elsewhere/zapper.wav"
if question; then
  xdotool windowactivate --sync "\$box" 2>/dev/null
  xdotool key Return
  closes "\$box" || say "FAIL the question stayed after Enter"
else
  say "FAIL the second choice asked nothing"
fi
within 10 cmp -s "$work/elsewhere/zapper.wav" "$wav/zapper.wav" && say "ok Enter copied the sound where the game looks" \
  || say "FAIL Enter did not copy the sound to Resource/wav"
exit 0
INNER
run_in_x 100
check "no temporary file is left in Resource/wav" '[ -z "$(ls -A "$wav" | grep "\.tmp$")" ]'
[ $fails -eq 0 ] || { echo "--- editor output"; cat "$work/editor.out"; exit 1; }
echo "ok: the magic editor's sound is the file the game reads"
