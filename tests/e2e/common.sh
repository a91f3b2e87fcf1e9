# Shared opening of the real-window scripts: sourced, not run.
E2E_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# The checks written out by the scripts import shots.py from here.
export E2E_DIR

# Commands run once when the script ends, however it ends (a signal that
# ends it included), the last one added first.
exit_actions=()
run_exit_actions() { local a; for a in "${exit_actions[@]}"; do eval "$a"; done; }
at_exit() {
  exit_actions=("$1" "${exit_actions[@]}")
  trap run_exit_actions EXIT
  trap 'exit 143' TERM
  trap 'exit 130' INT
  trap 'exit 129' HUP
}

# Milliseconds of the wall clock.
now_ms() { local t=${EPOCHREALTIME/[.,]/}; echo $((10#$t / 1000)); }
# Runs the command $2... every tenth of a second until it succeeds (status
# 0) or $1 whole seconds have passed (status 1). Every wait of the real-window
# tests goes through it: each waits for what it checks, with a deadline that
# a loaded machine meets.
within() {
  local end=$(($(now_ms) + $1 * 1000))
  shift
  while :; do
    "$@" && return 0
    [ "$(now_ms)" -ge $end ] && return 1
    sleep 0.1
  done
}

# What the game's real-window tests are given: $G, the game; $H, the
# headless harness; $DEMO, the demo's game folder (from $TEVLEGEND,
# $TEVLEGEND_HEADLESS and $TEV_DEMO_DIR); the script stops when one is not
# given.
game_inputs() { G=${TEVLEGEND:?}; H=${TEVLEGEND_HEADLESS:?}; DEMO=${TEV_DEMO_DIR:?}; }

# Stops the script when one of the named programs is missing.
need_tools() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { echo "missing $tool"; exit 1; }
  done
}

# A work folder $work, removed at exit.
work_folder() {
  work=$(mktemp -d)
  at_exit 'rm -rf "$work"'
}

# A work folder removed at exit, holding a copy of the game folder $1 as
# $work/game, so no run changes the folder it was given.
work_on_copy() {
  work_folder
  cp -r "$1" "$work/game"
}

# A copy of the demo $1 as work_on_copy makes it, started in play (start
# state 3: the start of a game runs at once, with no logo to wait through),
# and $shots, the folder for screenshots: $TEV_SHOT_DIR when it is set.
demo_in_play() {
  work_on_copy "$1"
  sed -i '2s/^0!/3!/' "$work/game/config.jcf"
  shots=${TEV_SHOT_DIR:-$work/shots}
  mkdir -p "$shots"
}

# The demo's game folder $1 with nobody about: its monster's and its
# person's scripts empty, so that in play only the role moves.
nobody_about() {
  printf 'EOF' > "$1/Script/demo_monster.jsr"
  printf 'EOF' > "$1/Script/demo_npc.jsr"
}

# The report boxes that the headless harness ($H) draws with the game's
# font for the game folder $1 in $3 passes (its further options $4...), into
# the folder $2: box-N.ppm, and box-N.txt saying where the box lies.
headless_boxes() {
  local root=$1 out=$2 passes=$3
  shift 3
  "$H" --root "$root" --passes "$passes" --font ttf --dump-dir "$out" "$@" > /dev/null 2>&1
}

# Named checks, counted in $fails.
fails=0
pass() { echo "ok: $1"; }
fail() { echo "FAIL: $1"; fails=$((fails + 1)); }
check() { if eval "$2"; then pass "$1"; else fail "$1"; fi; }

# Inside the X session: the id of a shown window whose name matches $1, and
# the same after waiting up to 10 s for it (fails when none comes).
visible() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1; }
window_named() { w=$(visible "$1") && [ -n "$w" ]; }
wait_for() {
  local w
  within 20 window_named "$1" && echo "$w"
}

# Inside the X session: brings window $1 to the front, presses the key $2
# and waits for the window named $3 (its id on standard output).
key_opens() { xdotool windowactivate --sync "$1" 2>/dev/null; xdotool key "$2"; wait_for "$3"; }
# Waits up to 10 s for no window named $1 to be shown.
not_shown() { [ -z "$(visible "$1")" ]; }
gone() { within 10 not_shown "$1"; }
# A click of button $5 (1 unless given), repeated $4 times (a double click
# with 2), at ($2, $3) of window $1's client area once the pointer is seen
# there; the caller waits for what it does. The pointer comes from a pixel
# beside the point, so that it is seen to move even when it stood there
# already (a --sync move to where it stands waits for a move that never
# comes).
click_in() {
  xdotool mousemove --window "$1" $(($2 + 1)) "$3" mousemove --sync --window "$1" "$2" "$3"
  xdotool click --repeat "${4:-1}" --delay 120 "${5:-1}"
}

# Inside an X session (with a desktop's core fonts): the editor $1 started
# for the game folder $2 (as tools/edit.sh starts it) as start_program
# starts it, its output in $3, and its main window waited for until it is
# shown and painted; sets $pid and $wid.
start_editor() {
  desktop_fonts || exit 1
  export QT_QPA_PLATFORM=xcb
  start_program "$3" "$3" "$1" "$2"
  wid=$(wait_for '☆tilesmith★') || { echo "FAIL: no main window"; exit 1; }
  within 20 painted "$wid" || { echo "FAIL: the main window is not painted"; exit 1; }
}

# Inside an X session: the window $1 shows more than one colour (a window
# that is mapped but not yet painted shows its background alone).
painted() {
  [ "$(import -window "$1" -format '%k' info: 2>/dev/null)" -gt 1 ] 2>/dev/null
}

# Closes every descriptor above 2 that this shell holds: a program started
# by a test must not keep the test runner's pipes or locks open.
close_inherited() {
  local fd
  for fd in /proc/$BASHPID/fd/*; do
    fd=${fd##*/}
    [ "$fd" -gt 2 ] && eval "exec $fd>&-"
  done 2>/dev/null
}

# Starts the command $3... in a process group of its own, standard input
# from /dev/null, standard output appended to the file $1 and standard error
# to $2 (the same file for both when $1 = $2), holding none of the
# descriptors this shell inherited. A game started so counts the frames it
# presents in $1.frames (see frames_pass) when frame_counter was built. Sets
# $pid and $frames; the whole group is ended when the script ends, however
# it ends.
start_program() {
  local out=$1 err=$2
  shift 2
  frames=$out.frames
  rm -f "$frames"
  (
    close_inherited
    if [ -n "${E2E_FRAME_COUNTER:-}" ]; then
      export LD_PRELOAD=$E2E_FRAME_COUNTER FRAME_COUNT_OUT=$frames
    fi
    if [ "$err" = "$out" ]; then
      exec setsid "$@" < /dev/null >> "$out" 2>&1
    else
      exec setsid "$@" < /dev/null >> "$out" 2>> "$err"
    fi
  ) &
  pid=$!
  at_exit "end_group $pid"
}

# Whether the process $1 still runs.
runs() { kill -0 "$1" 2>/dev/null; }
# Whether a process of the group $1 is still running (not merely a zombie
# waiting to be reaped).
group_runs() { ps -e -o pgid=,stat= 2>/dev/null | awk -v g="$1" '$1 == g && $2 !~ /^Z/ {f = 1} END {exit !f}'; }
# Ends the process group $1 (started by start_program): SIGTERM, then
# SIGKILL when it still runs 5 s later.
end_group() {
  group_runs "$1" || return 0
  kill -TERM -- -"$1" 2>/dev/null
  within 5 eval "! group_runs $1" || kill -KILL -- -"$1" 2>/dev/null
}

# Builds the frame counter (tests/e2e/frame_count.c) into the work folder
# and has start_program preload it into the games it starts, inner scripts
# run under xvfb-run included.
frame_counter() {
  export E2E_FRAME_COUNTER=$work/frame_count.so
  cc -O2 -shared -fPIC -o "$E2E_FRAME_COUNTER" "$E2E_DIR/frame_count.c" -ldl ||
    { echo "FAIL: the frame counter does not build"; exit 1; }
}
# The frames the game last started has presented so far.
frames_now() { local n=0; { read -r n < "$frames"; } 2>/dev/null; echo "${n:-0}"; }
frames_reach() { [ "$(frames_now)" -ge "$1" ]; }
# Waits until the game has presented $1 more frames (so read its input as
# often), up to $2 seconds (20); says so and fails when it has not.
frames_pass() {
  local goal=$(($(frames_now) + $1))
  within "${2:-20}" frames_reach $goal && return 0
  echo "FAIL: the game presented $(($(frames_now) + $1 - goal)) of $1 frames in ${2:-20} s"
  return 1
}

# Inside an X session: screenshots of the screen's top-left 640x480 (or
# the size $shot_size) into the file $2 until the command $3... succeeds
# (it looks at that file), for up to $1 seconds; the last one stays.
shot_to() { import -window root -crop "${shot_size:-640x480}+0+0" "$1" 2>/dev/null; }
shot_passes() { local f=$1; shift; shot_to "$f" && "$@"; }
shows_within() {
  local secs=$1 file=$2
  shift 2
  within "$secs" shot_passes "$file" "$@"
}
# Inside an X session: a digest of the whole screen's pixels; whether the
# screen differs from the digest $1; the command $2... (X events) run and
# the screen then waited for, up to $1 seconds, until it shows their effect
# (differs from before them; fails when it does not).
screen_digest() { import -window root -depth 8 rgb:- 2>/dev/null | md5sum; }
screen_differs() { [ "$(screen_digest)" != "$1" ]; }
changes_screen() {
  local secs=$1 d0
  shift
  d0=$(screen_digest)
  "$@"
  within "$secs" screen_differs "$d0"
}
# Inside an X session: waits up to $2 seconds (10) for the screen's corner to
# differ from the screenshot $1.
differs() { shot_to "$1.now.png" && ! cmp -s <(convert "$1" rgb:- 2>/dev/null) <(convert "$1.now.png" rgb:- 2>/dev/null); }
changes_from() { within "${2:-10}" differs "$1"; }

# Runs the script $work/run.sh on an X server of its own (a screen of the
# size $2, 1280x1024 unless given) for at most $1 seconds, shows what it
# wrote to $work/results and counts a run that fails or reports a FAIL line.
run_in_x() {
  timeout "$1" xvfb-run -a -s "-screen 0 ${2:-1280x1024}x24 -noreset" bash "$work/run.sh" || fail "run"
  cat "$work/results" 2>/dev/null
  grep -q FAIL "$work/results" 2>/dev/null && fails=$((fails + 1))
  return 0
}

# Inside an X session: the X server has the core fonts an ordinary desktop
# has (a box drawn by the system would be readable there as a player sees
# it); fails with a message otherwise.
desktop_fonts() {
  xlsfonts -fn fixed >/dev/null 2>&1 && xlsfonts -fn '-*-helvetica-*' >/dev/null 2>&1 && return 0
  echo "FAIL: the X server has no core fonts (xfonts-base, xfonts-75dpi: tools/setup.sh)"
  return 1
}

# Inside an X session: a window manager (openbox) for the tests where window
# management matters (tooltips, close buttons, full screen), waited for
# until it manages the screen; sets $wm_pid.
wm_manages() { wmctrl -m 2>/dev/null | grep -qi openbox; }
start_wm() {
  (close_inherited; exec openbox --sm-disable < /dev/null > /dev/null 2>&1) &
  wm_pid=$!
  at_exit "kill $wm_pid 2>/dev/null"
  within 20 wm_manages && return 0
  echo "FAIL: the window manager did not start"
  return 1
}

# Inside an X session: the top-level windows that are shown (children of the
# root window that are viewable), one id a line.
shown_top_windows() {
  local w
  for w in $(xwininfo -root -children 2>/dev/null | awk '/^ +0x/ {print $1}'); do
    xwininfo -id "$w" 2>/dev/null | grep -q 'Map State: IsViewable' && echo "$w"
  done
}

# Inside an X session: a window manager, then the editor as start_editor
# starts it (sets $wm_pid, $pid and $wid); both are ended when the script
# ends, however it ends.
start_editor_under_wm() {
  start_wm > /dev/null || { echo "FAIL: the window manager did not start"; exit 1; }
  at_exit 'kill $wm_pid 2>/dev/null'
  start_editor "$@"
}

# Inside an X session, with the editor's main window $wid: the remembered
# map opened (Ctrl+D) and the script editor shown (Space); sets $se.
open_script_editor() {
  xdotool key --window "$wid" ctrl+d
  se=$(key_opens "$wid" space '^脚本编辑器$') || { echo "FAIL: no script editor"; exit 1; }
}
