# Sourced by the inner scripts that run the real game under Xvfb.
. "$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/common.sh"

# The real game ($TEVLEGEND) started in the current folder as start_program
# starts it, with the audio driver $SDL_AUDIODRIVER (dummy unless set), its
# output (both streams) appended to the file $1; sets $pid and $frames.
start_game() {
  start_program "$1" "$1" env SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}" "${TEVLEGEND:?}"
}

# In the inner scripts: say writes the line $1 to the results file $R
# (which run_in_x shows and counts); result says "ok: $1" when the command
# $2 (evaluated) succeeds and "FAIL: $1" otherwise.
say() { echo "$1" >> "$R"; }
result() { if eval "$2"; then say "ok: $1"; else say "FAIL: $1"; fi; }
# A window manager for the inner script, which otherwise ends saying so.
wm_or_end() { start_wm > /dev/null || { say "FAIL: the window manager did not start"; exit 1; }; }

# The game takes its cursor 32 pixels up and left of the system pointer and
# then moves it by the pointer's relative motion, as a mouse moves it.
# cursor_home: the pointer put where the game's cursor starts at the middle
# of its screen, (320, 240); called before the game starts.
cursor_home() { xdotool mousemove 352 272; cx=320; cy=240; }
# Waits until the game has taken the X events sent so far and shown what
# they did: three more frames presented (the frame under way may have read
# its input before the events came); up to $1 seconds (20).
game_took() { frames_pass 3 "${1:-20}"; }
# The game's cursor moved to ($1, $2), and the move taken.
cursor_to() {
  xdotool mousemove_relative -- $(($1 - cx)) $(($2 - cy))
  cx=$1 cy=$2
  game_took
}
# A click at ($1, $2) of the game's screen, taken.
click_at() { cursor_to "$1" "$2"; xdotool click 1; game_took; }
# The key $1 held for two frames the game presents, then let go, and taken.
key_tap() { xdotool keydown "$1"; frames_pass 2 10; xdotool keyup "$1"; game_took; }
# The key $1 held until the game has presented two frames or the command
# $2... succeeds (a report box the key brings up holds the game, which then
# presents no frames), for 10 s at most, then let go.
frames_or() { frames_reach "$1" || { shift; "$@"; }; }
key_held_until() {
  local key=$1 goal=$(($(frames_now) + 2))
  shift
  xdotool keydown "$key"
  within 10 frames_or $goal "$@"
  xdotool keyup "$key"
}

# Waits for the game's window ($1: the game's pid, $2: its output file) and
# for the first frame the game presents in it (when it counts them), and
# sets wid; without a window it shows what the game said and fails. The
# window is the one shown: SDL may make the game's window again when it
# sets up drawing, and the first one, named the same, is gone by then.
game_window_up() {
  wid=$(xdotool search --onlyvisible --name 'Tev Legend by Jex' 2>/dev/null | head -1)
  [ -n "$wid" ] || ! kill -0 "$1" 2>/dev/null
}
wait_game_window() {
  desktop_fonts || { kill "$1" 2>/dev/null; return 1; }
  within 30 game_window_up "$1"
  if [ -z "${wid:-}" ]; then
    echo "no window; the game said:"; cat "$2"
    kill "$1" 2>/dev/null
    return 1
  fi
  # The first frame, or a report box before it (a box is painted only when
  # it must be, not frame after frame).
  [ -z "${E2E_FRAME_COUNTER:-}" ] || within 30 frames_reach 1 || echo "FAIL: the game presented nothing in 30 s"
}

# Ends the game the way a session ends it (SIGTERM becomes SDL's quit event)
# and writes "exit <code>" to $2; a game still running 10 s later is killed
# with its group and the call fails.
end_game() {
  kill -TERM "$1"
  if within 10 eval "! runs $1"; then
    wait "$1"
    echo "exit $?" > "$2"
    return 0
  fi
  kill -KILL -- -"$1" 2>/dev/null
  echo "did not end"
  return 1
}

# Clock ticks of CPU (user and system) spent so far by the threads of the
# process $1 that run a GPU emulated on the CPU (Mesa's llvmpipe, softpipe).
emulated_gpu_ticks() {
  local t total=0 n
  for t in /proc/$1/task/*; do
    case $(cat "$t/comm" 2>/dev/null) in
    llvmpipe* | softpipe*)
      n=$(awk '{sub(/^.*\) /, ""); print $12 + $13}' "$t/stat" 2>/dev/null)
      total=$((total + ${n:-0})) ;;
    esac
  done
  echo $total
}

# Waits up to 20 s for the report box that the headless harness drew as
# $1.ppm (where it lies: $1.txt) to show in the game's window; fails at once
# when the game ($pid, if set) has ended. $2: the picture's scale on the
# screen (1), $3: the size of the screen's corner compared (640x480), $4:
# the share of the box's pixels that must be alike (0.99). The last
# screenshot is left as $1.shot.png.
box_seen() {
  import -window root -crop "${3:-640x480}+0+0" "$1.shot.png" &&
    python3 "$E2E_DIR/box_match.py" "$1.shot.png" "$1.ppm" "$1.txt" "${2:-1}" "${4:-0.99}" > /dev/null && return 0
  [ -n "${pid:-}" ] && ! kill -0 "$pid" 2>/dev/null && box_ended=1
  return 1
}
box_seen_or_ended() { box_seen "$@" || [ -n "$box_ended" ]; }
box_shows() {
  box_ended=
  within 20 box_seen_or_ended "$@" && [ -z "$box_ended" ]
}
# Waits up to 10 s for that box to be gone from the window.
box_away() {
  import -window root -crop 640x480+0+0 "$1.shot.png" &&
    ! python3 "$E2E_DIR/box_match.py" "$1.shot.png" "$1.ppm" "$1.txt" > /dev/null
}
box_gone() { within 10 box_away "$1"; }
# The middle of that box's OK button, "x y" in the window.
ok_centre() { awk '{print $5 + int($7 / 2), $6 + int($8 / 2)}' "$1.txt"; }
