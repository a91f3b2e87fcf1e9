#!/usr/bin/env bash
# The real game under Xvfb: a 640x480 window at the top-left corner; the logo fades in, gives way to the title, whose
# cursor follows the mouse; the logo's sound reaches the audio output.
# Screenshots are kept in $TEV_SHOT_DIR when it is set.
set -u
G=${TEVLEGEND:?}
DEMO=${TEV_DEMO_DIR:?}
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/common.sh"
need_tools xvfb-run xdotool import convert sox python3 cc
work_on_copy "$DEMO"
frame_counter
shots=${TEV_SHOT_DIR:-$work/shots}
mkdir -p "$shots"

# Pixel statistics of a screenshot (see shot_stat.py).
stat_png() { python3 "$HERE/shot_stat.py" "$@"; }
# Whether the cursor's white pixels in the screenshot $2 are those in $1
# moved by (100, 50) and more than 20: "ok", or what differs, on stdout.
follows() {
  python3 - <(stat_png "$1" white) <(stat_png "$2" white) <<'PY'
import sys
before = {tuple(map(int, l.split())) for l in open(sys.argv[1])}
after = {tuple(map(int, l.split())) for l in open(sys.argv[2])}
new = after - before
shifted = {(x + 100, y + 50) for x, y in before}
ok = len(new) > 20 and new <= shifted
print("ok" if ok else "new=%d outside=%d" % (len(new), len(new - shifted)))
sys.exit(0 if ok else 1)
PY
}

# One run of the game; $1 = audio driver, $2 = the commands run once its
# window is up and shows its first frames (with $pid and $wid set). The
# game is ended the way a session ends it (SIGTERM becomes SDL's quit
# event).
run_game() {
  cat > "$work/run.sh" <<INNER
. "$HERE/game_window.sh"
HERE="$HERE" work="$work" shots="$shots"
$(declare -f stat_png follows)
cd "$work/game"
SDL_AUDIODRIVER=$1 SDL_DISKAUDIOFILE="$work/audio.raw" start_game "$work/game.out"
wait_game_window \$pid "$work/game.out" || exit 1
shot() { shot_to "$shots/\$1.png"; }
$2
end_game \$pid "$work/exit" || exit 1
INNER
  rm -f "$work/exit"
  timeout -k 5 120 xvfb-run -a -s '-screen 0 1024x768x24 -noreset' bash "$work/run.sh"
}

# 1. The window, the logo, the title and its cursor, without a sound card:
#    the logo's first frames, then the logo brighter, then the title with
#    its cursor, then the cursor moved with the mouse, each waited for.
run_game dummy '
xdotool getwindowgeometry "$wid" > ../geom
shot logo-early
early=$(stat_png "$shots/logo-early.png" mean 192,42,448,298)
brighter() {
  local m
  m=$(stat_png "$shots/logo.png" mean 192,42,448,298) && [ "$m" -gt 40 ] && [ "$m" -gt $((early + 15)) ]
}
shows_within 20 "$shots/logo.png" brighter || echo "FAIL: the logo did not brighten"
# The title with its cursor, standing where it stood five frames before
# (the first frames of the title may show it before the mouse is read).
cursor_still() {
  stat_png "$shots/title.png" white > "$work/w-before" && [ "$(wc -l < "$work/w-before")" -gt 20 ] &&
    frames_pass 5 && shot title && stat_png "$shots/title.png" white | cmp -s - "$work/w-before"
}
shows_within 30 "$shots/title.png" cursor_still || echo "FAIL: no title with its cursor"
xdotool mousemove_relative -- 100 50
shows_within 10 "$shots/moved.png" follows "$shots/title.png" "$shots/moved.png" > /dev/null ||
  echo "FAIL: the cursor did not follow the mouse"'
check "game ended with 0" "grep -q 'exit 0' $work/exit" || { cat "$work/exit" "$work/game.out" 2>/dev/null | tail -5; }
check "window at the screen's top-left corner" "grep -q 'Position: 0,0' $work/geom"
check "window of 640x480" "grep -q 'Geometry: 640x480' $work/geom"
for s in logo-early logo title moved; do
  check "screenshot $s" "[ -s $shots/$s.png ]"
done
early=$(stat_png "$shots/logo-early.png" mean 192,42,448,298)
later=$(stat_png "$shots/logo.png" mean 192,42,448,298)
echo "logo brightness: $early then $later"
check "the logo shows" "[ ${later:-0} -gt 40 ]"
check "the logo fades in" "[ ${later:-0} -gt $((${early:-0} + 15)) ]"
check "nothing beside the logo" "[ \$(stat_png $shots/logo.png mean 0,300,640,480) -eq 0 ]"
check "no cursor during the logo" "[ -z \"\$(stat_png $shots/logo.png white)\" ]"
check "the title shows the cursor" "[ \$(stat_png $shots/title.png white | wc -l) -gt 20 ]"
# The cursor's new pixels are its old ones moved by (100, 50).
follow=$(follows "$shots/title.png" "$shots/moved.png")
check "the cursor follows the mouse ($follow)" "[ '$follow' = ok ]"

# 2. The logo's sound on the first frame, through SDL's disk audio driver,
#    waited for in the file the driver writes.
loud() {
  sox -t raw -r 44100 -e signed -b 16 -c 2 "$work/audio.raw" -n stat 2>&1 |
    awk '/Maximum amplitude/ {seen = 1; loud = ($3 > 0.05)} END {exit !(seen && loud)}'
}
rm -f "$work/audio.raw"
run_game disk "$(declare -f loud)
within 30 loud || echo 'FAIL: no sound written'"
check "disk audio run ended with 0" "grep -q 'exit 0' $work/exit"
check "audio was written" "[ -s $work/audio.raw ]"
check "the logo sound is heard" loud

echo "xvfb logo checks: $fails failed"
[ $fails -eq 0 ]
