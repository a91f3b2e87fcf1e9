# Waits of the editor's real-window scripts, sourced inside the X session
# after tests/e2e/common.sh: each runs an action and waits, with a deadline,
# for the editor to show that it took it.

# A folder for the pictures these waits compare, removed at exit.
waits_dir=$(mktemp -d)
at_exit 'rm -rf "$waits_dir"'

# Pixels that differ between the pictures $1 and $2 (a highlight's shade
# that changes a little with the focus not counted).
pixels_between() { compare -fuzz 10% -metric AE "$1" "$2" null: 2>&1 | cut -d' ' -f1 | cut -d. -f1; }
# The part $2 (WxH+X+Y) of window $1 into the picture file $3.
shoot() { import -window "$1" -crop "$2" "$3" 2>/dev/null; }
# Whether the part $2 of window $1 now differs from the picture $3 in more
# than $4 pixels.
part_differs() {
  shoot "$1" "$2" "$3.now.png" && [ "$(pixels_between "$3" "$3.now.png")" -gt "$4" ] 2>/dev/null
}
# The command $5... run, then the part $3 of window $2 waited for, up to $1
# seconds, until more than $4 of its pixels differ from before it (a blinking
# text cursor stays below such a count where a caller chooses it so).
part_changes() {
  local secs=$1 w=$2 part=$3 count=$4 before
  shift 4
  before=$(mktemp "$waits_dir/part-XXXXXX.png")
  shoot "$w" "$part" "$before"
  "$@"
  within "$secs" part_differs "$w" "$part" "$before" "$count"
}


# The editor's ($pid) windows shown now, one id a line, sorted.
shown_windows() { xdotool search --onlyvisible --pid "$pid" 2>/dev/null | sort; }
# Whether a window of the editor's is shown that is not in the list $1;
# sets $popup to it.
new_window() { popup=$(comm -13 <(echo "$1") <(shown_windows) | head -1); [ -n "$popup" ]; }
# The command $2... run, then a window of the editor's that was not shown
# before it (a menu, a list's drop-down, a tooltip) waited for up to $1
# seconds; sets $popup.
opens_popup() {
  local secs=$1 before
  shift
  before=$(shown_windows)
  popup=
  "$@"
  within "$secs" new_window "$before"
}
# Whether window $1 is shown; whether it is not; waits up to 10 s for it to
# be shown again, or to be no longer shown.
viewable() { xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'; }
unmapped() { ! viewable "$1"; }
shows_again() { within 10 viewable "$1"; }
closes() { within 10 unmapped "$1"; }

# The editor's boxes and file dialogs, which carry the program's name: those
# shown now, one id a line, sorted.
named_boxes() { xdotool search --onlyvisible --name '^tilesmith$' 2>/dev/null | sort; }
# Whether a box or dialog is shown that is not in the list $1; sets $dialog.
new_box() { dialog=$(comm -13 <(echo "$1") <(named_boxes) | head -1); [ -n "$dialog" ]; }
# The command $1... run (a click on a button that opens a file dialog), then
# the dialog waited for, brought to the front and painted; sets $dialog. A
# click that comes while the editor still ends the last dialog is lost now
# and then: as a hand would, the command is run again when no dialog has
# come 5 s after it (a dialog already up keeps its window's clicks), three
# times at most.
opens_dialog() {
  local before try
  before=$(named_boxes)
  for try in 1 2 3; do
    "$@"
    within 5 new_box "$before" && break
  done
  [ -n "$dialog" ] || return 1
  xdotool windowactivate --sync "$dialog" 2>/dev/null
  within 10 painted "$dialog"
}
# Types the path $1 over the file dialog's name box and takes it with Enter.
choose_file() {
  xdotool key ctrl+a
  xdotool type --delay 20 "$1"
  xdotool key Return
}
# Whether a box other than the dialog $dialog is shown; sets $box.
other_box() { box=$(named_boxes | grep -vx "${dialog:-none}" | head -1); [ -n "$box" ]; }

# With the editor's main window $wid: the remembered map opened, the script
# editor shown (sets $se), and the magic editor (F3) shown and painted; sets
# $magic.
open_magic_editor() {
  open_script_editor
  magic=$(key_opens "$se" F3 '^魔法编辑器$') || { echo "FAIL: no magic editor"; exit 1; }
  within 10 painted "$magic"
}
