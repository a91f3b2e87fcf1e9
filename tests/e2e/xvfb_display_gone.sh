#!/usr/bin/env bash
# The real game losing its display, on an X server of its own with a window
# manager and the X core fonts: at the title, in play, in a talk and with a
# report box up, the window killed by the server (as xkill does it) and the
# server ended. Each time the game ends within a second, with status 1 and
# one line on stderr. TEV_DISPLAY_GONE_RUNS (1) runs each case that often.
set -u
RUNS=${TEV_DISPLAY_GONE_RUNS:-1}
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/game_window.sh"
game_inputs
need_tools Xvfb xdotool xlsfonts openbox wmctrl import convert python3 setsid
work_folder

# The folders: the title; play with nobody about; play with the village's
# people (the girl stands east of the role) but no monsters; a slip in
# config.jcf, whose report box shows at once.
variant() { cp -r "$DEMO" "$work/$1"; sed -i "2s/^0!/$2!/" "$work/$1/config.jcf"; }
variant title 1
variant play 3
nobody_about "$work/play"
variant talk 3
printf 'EOF' > "$work/talk/Script/demo_monster.jsr"
variant box 1
sed -i '3s/^[^!]*!/x!/' "$work/box/config.jcf"
"$H" --root "$work/box" --passes 3 --font ttf --dump 1 --dump-dir "$work/box.boxes" > /dev/null 2>&1
check "the headless game draws the report's box" "[ -s '$work/box.boxes/box-1.ppm' ]"

xpid= pid= wm_pid=
end_all() {
  [ -n "$pid" ] && kill -KILL -- -"$pid" 2>/dev/null
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null
  [ -n "$xpid" ] && kill "$xpid" 2>/dev/null
  wait 2>/dev/null
  pid= wm_pid= xpid=
}
at_exit end_all

# An X server of its own (so it can be ended), 1280x1024, waited for.
x_server() {
  rm -f "$work/dpy"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3> "$work/dpy" 2> /dev/null &
  xpid=$!
  within 10 test -s "$work/dpy" || return 1
  export DISPLAY=:$(head -1 "$work/dpy")
}

# Until $1 (a view_look.py test) holds for the screen, at most $2 seconds;
# fails at once when the game has ended.
view_is() {
  import -window root -crop 640x480+0+0 "$work/shot.png" 2> /dev/null &&
    python3 "$HERE/view_look.py" "$work/shot.png" "$1" && return 0
  runs "$pid" || game_ended=1
  return 1
}
view_is_or_ended() { view_is "$1" || [ -n "$game_ended" ]; }
until_shows() {
  game_ended=
  within "$2" view_is_or_ended "$1" && [ -z "$game_ended" ]
}

# Why a case could not be set up, with what the game said, on stdout.
unready() {
  echo "not ready: $1 (the game $(kill -0 "$pid" 2>/dev/null && echo runs || echo ended); it said: $(tail -3 "$work/err" 2>/dev/null | tr '\n' ' '))"
  return 1
}

# One case: $1 the state, $2 the cut (window, server); "<ms> <status>
# <lines on stderr after the cut> <that line>" into $work/case.
one_case() {
  local state=$1 cut=$2 t0 ms rc n0 i
  rm -f "$work/case"
  x_server || unready "no X server" || return 1
  start_wm > /dev/null || unready "no window manager" || return 1
  # The pointer over the window, as a player's at play.
  xdotool mousemove 320 240
  cd "$work/$state"
  rm -f "$work/out" "$work/err"
  start_program "$work/out" "$work/err" env SDL_AUDIODRIVER=dummy "$G"
  wait_game_window "$pid" "$work/err" > /dev/null || unready "no window" || return 1
  case $state in
  title) until_shows lit 20 || unready "no title" || return 1 ;;
  play) until_shows village 20 || unready "no play" || return 1 ;;
  talk)
    until_shows village 20 || unready "no play" || return 1
    xdotool keydown d
    until_shows talk 20 || { xdotool keyup d; unready "no talk"; return 1; }
    xdotool keyup d ;;
  box) box_shows "$work/box.boxes/box-1" || unready "no box" || return 1 ;;
  esac
  # The window shown now: SDL may have made the window anew for its
  # renderer after the first one was found.
  wid=$(visible 'Tev Legend by Jex')
  n0=$(wc -l < "$work/err")
  t0=$(date +%s%N)
  if [ "$cut" = window ]; then xdotool windowkill "$wid"; else kill "$xpid"; fi
  for i in $(seq 1 150); do kill -0 "$pid" 2>/dev/null || break; sleep 0.02; done
  ms=$(( ($(date +%s%N) - t0) / 1000000 ))
  if kill -0 "$pid" 2>/dev/null; then
    rc=still-running
  else
    wait "$pid"; rc=$?
  fi
  echo "$ms $rc $(($(wc -l < "$work/err") - n0)) $(tail -n +$((n0 + 1)) "$work/err" | head -1)" > "$work/case"
}

for state in title play talk box; do
  for cut in window server; do
    for run in $(seq 1 "$RUNS"); do
      # A case that could not be set up (on a loaded machine the window
      # manager may leave the new window unmapped) is set up anew; what is
      # checked is only what follows the cut.
      for try in 1 2 3; do
        one_case $state $cut && break
        end_all
      done
      end_all
      { read -r ms rc lines line < "$work/case"; } 2>/dev/null || { ms=- rc=- lines=- line=; }
      check "$state, $cut cut ($run): the game ends within a second, status 1, one line on stderr ($ms ms, status $rc, $lines lines: $line)" \
        "[ '$rc' = 1 ] && [ '$ms' -le 1000 ] && [ '$lines' = 1 ]"
    done
  done
done
echo "xvfb display gone checks: $fails failed"
[ $fails -eq 0 ]
