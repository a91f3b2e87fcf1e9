# Sourced by the inner scripts that run the real game under Xvfb.
E2E_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$E2E_DIR/common.sh"

# Waits for the game's window ($1: the game's pid, $2: its output file) and
# sets wid; without a window it shows what the game said and fails.
wait_game_window() {
  desktop_fonts || { kill "$1" 2>/dev/null; return 1; }
  for i in $(seq 1 300); do
    wid=$(xdotool search --name 'Tev Legend by Jex' 2>/dev/null | head -1)
    [ -n "$wid" ] && return 0
    kill -0 "$1" 2>/dev/null || break
    sleep 0.05
  done
  echo "no window; the game said:"; cat "$2"
  kill "$1" 2>/dev/null
  return 1
}

# Ends the game the way a session ends it (SIGTERM becomes SDL's quit event)
# and writes "exit <code>" to $2.
end_game() {
  kill -TERM "$1"
  for i in $(seq 1 50); do kill -0 "$1" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$1" 2>/dev/null; then kill -9 "$1"; echo "did not end"; return 1; fi
  wait "$1"
  echo "exit $?" > "$2"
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

# Waits up to 10 s for the report box that the headless harness drew as
# $1.ppm (where it lies: $1.txt) to show in the game's window; fails at once
# when the game ($pid, if set) has ended. $2: the picture's scale on the
# screen (1), $3: the size of the screen's corner compared (640x480), $4:
# the share of the box's pixels that must be alike (0.99). The last
# screenshot is left as $1.shot.png.
box_shows() {
  local i
  for i in $(seq 1 40); do
    import -window root -crop "${3:-640x480}+0+0" "$1.shot.png"
    python3 "$E2E_DIR/box_match.py" "$1.shot.png" "$1.ppm" "$1.txt" "${2:-1}" "${4:-0.99}" > /dev/null && return 0
    [ -n "${pid:-}" ] && ! kill -0 "$pid" 2>/dev/null && return 1
    sleep 0.25
  done
  return 1
}
# Waits up to 5 s for that box to be gone from the window.
box_gone() {
  local i
  for i in $(seq 1 20); do
    import -window root -crop 640x480+0+0 "$1.shot.png"
    python3 "$E2E_DIR/box_match.py" "$1.shot.png" "$1.ppm" "$1.txt" > /dev/null || return 0
    sleep 0.25
  done
  return 1
}
# The middle of that box's OK button, "x y" in the window.
ok_centre() { awk '{print $5 + int($7 / 2), $6 + int($8 / 2)}' "$1.txt"; }
