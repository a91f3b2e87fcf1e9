# Waits of the editor's real-window scripts, sourced inside the X session
# after tests/e2e/common.sh: each runs an action and waits, with a deadline,
# for the editor to show that it took it.

# What the session says, a line each, into the results beside its script
# ($work/results, which run_in_x shows and counts).
say() { echo "$1" >> "$(dirname "$0")/results"; }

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

# F1 in the script editor $se: the NPC editor shown and painted; sets $npc.
# Fails, said through say, when it does not come.
npc_editor_by_f1() {
  npc=$(key_opens "$se" F1 '添加活动NPC') || { say "FAIL F1 did not show the NPC editor"; return 1; }
  within 10 painted "$npc"
  return 0
}

# ---- The cursor box on the map window $main ---------------------------------
# The box's place on the map as the window's caption gives it ("x y").
box_cell() { xdotool getwindowname "$main" 2>/dev/null | sed -n 's/.*坐标:\([0-9]*\) \([0-9]*\).*/\1 \2/p'; }
# Small moves back and forth, so the box catches up with the pointer (it
# steps a cell for each move).
box_catches_up() { local i; for i in 1 2 3 4 5 6 7 8 9 10; do xdotool mousemove_relative -- 1 0; xdotool mousemove_relative -- -1 0; done; }
# The box's place once it has stopped stepping (two readings a tenth of a
# second apart agree), in $still.
box_still() { local a; a=$(box_cell); sleep 0.1; still=$(box_cell); [ -n "$a" ] && [ "$a" = "$still" ]; }
# Whether the box, caught up, stands at ($1, $2) of the map; when not, the
# pointer moves on by what is left.
box_stands_at() {
  local cx cy still
  box_catches_up
  within 5 box_still || return 1
  [ "$still" = "$1 $2" ] && return 0
  read -r cx cy <<< "$still"
  xdotool mousemove_relative -- $(($1 - cx)) $(($2 - cy))
  return 1
}
# The pointer brought into the map window at ($3, $4) of it (200, 200) and
# the box walked after it to ($1, $2) of the map, as a hand moves it.
walk_box_to() {
  local X Y WIDTH HEIGHT SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$main")"
  xdotool mousemove $((X + ${3:-200})) $((Y + ${4:-200}))
  within 20 box_stands_at "$1" "$2"
}
# A click on the box where it shows a sprite ($at, from sprite_cell box):
# the pointer, which may trail beside the box, is brought onto it first
# (moves over the box do not step it).
click_box() {
  local ax ay
  read -r ax ay <<< "$at"
  click_in "$main" $((ax + 8)) $((ay + 8))
}

# ---- Sprites on the map window $main (tests/editor/sprite_cell.py) ---------
# The cell ($2 $3 $4 $5: x y w h) of the sheet picture $1 in a screenshot
# of the map window: "box" where the cursor box shows it (sets $at to the
# window position of its corner and fails when it is nowhere); "shown" and
# "gone" whether it shows whole, or no longer, at the window position $6 $7.
# What sprite_cell.py says is in $sprite_said.
sprite_cell() {
  local what=$1
  shift
  import -window "$main" "$waits_dir/map.png" 2>/dev/null || return 1
  sprite_said=$(python3 "$E2E_DIR/../editor/sprite_cell.py" "$what" "$waits_dir/map.png" "$@" 2>&1) || return 1
  [ "$what" = box ] && at=$sprite_said
  return 0
}
# The window position of the map's point ($1, $2), from $at, the window
# position of the map's point ($3, $4) (where the box stood).
map_at() { local ax ay; read -r ax ay <<< "$at"; echo $((ax + $1 - $3)) $((ay + $2 - $4)); }

# ---- Adding a placement in the NPC or monster editor $1 ----------------------
# The kinds' box at ($2, $3) dropped down and its first kind taken with
# Enter, then 添加 at ($5, $6): the list (the part $4 of the window, as
# part_changes takes it) shows the new instance. Each failing step is said
# through the caller's say.
add_of_first_kind() {
  local win=$1
  opens_popup 10 click_in "$win" "$2" "$3" || say "FAIL the kinds' box did not drop down"
  xdotool key Return
  closes "$popup" || say "FAIL the kinds' box stayed after Enter"
  part_changes 10 "$win" "$4" 20 click_in "$win" "$5" "$6" || say "FAIL 添加 added nothing to the list"
}
