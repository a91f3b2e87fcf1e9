#!/usr/bin/env bash
# The real game under Xvfb on a desktop's X server (core fonts; a window
# manager for full screen): a report shows in a box drawn inside the game's
# window, pixel for pixel the box the headless harness draws with the same
# font, and no other top-level window appears. Two reports in a row show one
# after the other; Return, Space, Esc and a click on OK each close a box; a
# box covered by another window is painted again when uncovered;
# SIGTERM while a box shows ends the game within a second with status 0; a
# text of 2000 characters and one of 60 lines fit the window; a folder that
# is no game folder is said in one box and the game ends failing; in full
# screen under a window manager the box shows whole, scaled with the picture.
set -u
CASES=${TEV_DAMAGED_MIDI_DIR:?}
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/common.sh"
game_inputs
need_tools xvfb-run xdotool xwininfo xlsfonts openbox wmctrl import convert display python3 cc
work_folder
frame_counter

# The game folders, each a copy of the demo starting at the title (start
# state 1) or in play (3) with one fault, and the boxes the headless harness
# draws for it with the real font ($work/<name>.boxes/box-N.ppm and .txt).
variant() { cp -r "$DEMO" "$work/$1"; sed -i "2s/^0!/$2!/" "$work/$1/config.jcf"; }
variant music 1
cp "$CASES/cut_in_half.mid" "$work/music/Resource/mid/title.mid"
variant picture 1
rm "$work/picture/Resource/bmp/cursor.bmp"
variant nosound 1
variant long 3
python3 - "$work/long/Script/gameinit.jsr" <<'PY'
import sys
path = sys.argv[1]
text = open(path, "rb").read()
name = ("长名字" * 700)[:2000]
text = text.replace(b'ChangeMap("demo")', ('ChangeMap("%s")\r\nChangeMap("demo")' % name).encode("gbk"))
open(path, "wb").write(text)
PY
variant fullscreen 1
sed -i '1s/^0!/1!/' "$work/fullscreen/config.jcf"
# A folder that is no game folder, its path of 60 lines (ten to a folder's
# name).
notgame="$work/$(python3 -c 'print("/".join("".join("第%d行\n" % (i + k) for i in range(1, 11)) for k in range(0, 60, 10)), end="")')"
mkdir -p "$notgame"

boxes() {
  local name=$1; shift
  "$H" --root "$work/$name" --passes 20 --font ttf --dump 1 --dump-dir "$work/$name.boxes" "$@" > /dev/null 2>&1
}
boxes music; boxes picture; boxes nosound --no-audio-device; boxes long
boxes fullscreen --no-audio-device --dump 20
echo "0 0 640 480" > "$work/whole.txt"
convert -size 640x480 xc:'#4060a0' "$work/cover.png"
"$H" --root "$notgame" --passes 5 --font ttf --dump 1 --dump-dir "$work/notgame.boxes" > /dev/null 2>&1
check "the 2000-character text is cut to fit (headless)" "grep -q '^9 12 622 456' '$work/long.boxes/box-2.txt'"

cat > "$work/run.sh" <<INNER
. "$HERE/game_window.sh"
R="$work/results"
shot() { shot_size=\${2:-640x480} shot_to "$work/\$1.png"; }
B="$work"
# The other window over the game's, seen on the screen: the box no longer
# matches there (the screenshot kept as nosound-covered).
covered() {
  [ \$(shown_top_windows | wc -l) -eq 2 ] && shot nosound-covered &&
    ! python3 $HERE/box_match.py $work/nosound-covered.png $work/nosound.boxes/box-1.ppm $work/nosound.boxes/box-1.txt > /dev/null
}
# The whole title picture, as the headless game paints it, in the screenshot
# of the full screen scaled back.
whole_title() {
  python3 "$HERE/box_match.py" "$work/fullscreen-title.png" "$work/fullscreen.boxes/frame-20.ppm" "$work/whole.txt" 1.6 0.97 > /dev/null
}
start() {
  cd "\$1"
  SDL_AUDIODRIVER=\${2:-dummy} start_game "$work/\$3.out"
  wait_game_window \$pid "$work/\$3.out" || { say "FAIL: \$3: no window"; return 1; }
}
# SIGTERM; "<seconds to end> <status>" into $work/<V>.ended.
term() {
  local t0=\$(date +%s%N)
  kill -TERM \$pid
  within 2 eval "! runs \$pid"
  kill -0 \$pid 2>/dev/null && kill -9 \$pid
  wait \$pid
  echo "\$(( (\$(date +%s%N) - t0) / 1000000 )) \$?" > "$work/\$1.ended"
}

# Damaged title music: two reports, one after the other; Return, then Space.
if start "$work/music" dummy music; then
  result "music: the first box shows in the game's window" "box_shows \$B/music.boxes/box-1"
  result "music: no other top-level window (\$(shown_top_windows | wc -l) shown)" "[ \$(shown_top_windows | wc -l) -eq 1 ]"
  xdotool key Return
  result "music: Return closes it and the second box shows" "box_shows \$B/music.boxes/box-2"
  xdotool key space
  result "music: Space closes the second" "box_gone \$B/music.boxes/box-2"
  shot music-a; xdotool mousemove_relative -- 60 30
  result "music: the title goes on (its cursor follows the mouse)" "changes_from $work/music-a.png"
  term music
fi
# A missing picture: Esc, then a click on OK.
if start "$work/picture" dummy picture; then
  result "picture: the box shows" "box_shows \$B/picture.boxes/box-1"
  xdotool key Escape
  result "picture: Esc closes it and the second box shows" "box_shows \$B/picture.boxes/box-2"
  xdotool mousemove --sync --window \$wid \$(ok_centre \$B/picture.boxes/box-2) click 1
  result "picture: a click on OK closes it" "box_gone \$B/picture.boxes/box-2"
  term picture
fi
# No sound device; SIGTERM while the box shows.
if start "$work/nosound" nosuchdriver nosound; then
  result "no sound device: the box shows" "box_shows \$B/nosound.boxes/box-1"
  result "no sound device: no other top-level window" "[ \$(shown_top_windows | wc -l) -eq 1 ]"
  # Covered by another window and uncovered again, the box is repainted
  # (the X server keeps no copy of what was covered).
  display -geometry +0+0 "$work/cover.png" < /dev/null > /dev/null 2>&1 &
  cover=\$!
  at_exit "kill \$cover 2>/dev/null"
  result "no sound device: another window covers the box" "within 20 covered"
  kill \$cover; wait \$cover 2>/dev/null
  result "no sound device: uncovered, the box is painted again" "box_shows \$B/nosound.boxes/box-1"
  term nosound
fi
# A text of 2000 characters.
if start "$work/long" dummy long; then
  result "long: the first report's box shows" "box_shows \$B/long.boxes/box-1"
  xdotool key Return
  result "long: the 2000-character text fits the window" "box_shows \$B/long.boxes/box-2"
  xdotool key Return
  result "long: Return closes it" "box_gone \$B/long.boxes/box-2"
  term long
fi
# A folder that is no game folder, named in 60 lines: one box, then the
# game ends failing.
if start "$notgame" dummy notgame; then
  result "not a game folder: the 60-line text fits the window" "box_shows \$B/notgame.boxes/box-1"
  xdotool mousemove --sync --window \$wid \$(ok_centre \$B/notgame.boxes/box-1) click 1
  within 10 eval "! runs \$pid"
  wait \$pid
  echo "\$?" > "$work/notgame.ended"
fi
# Full screen under a window manager: the picture scaled to the whole screen
# (1024x768 is 1.6 times 640x480), the box in it whole.
wm_or_end
if start "$work/fullscreen" nosuchdriver fullscreen; then
  # Scaled, the renderer's rounding moves some edges by a pixel.
  result "full screen: the box shows whole, scaled with the picture" "box_shows \$B/fullscreen.boxes/box-1 1.6 1024x768 0.95"
  xdotool key Return
  shot_size=1024x768 shows_within 20 "$work/fullscreen-title.png" whole_title
  xdotool getwindowgeometry \$wid > "$work/fullscreen.geometry"
  term fullscreen
fi
INNER

rm -f "$work/results"
timeout -k 5 300 xvfb-run -a -s '-screen 0 1024x768x24 -noreset' bash "$work/run.sh" || fail "run"
cat "$work/results" 2>/dev/null
n=$(grep -c FAIL "$work/results" 2>/dev/null)
fails=$((fails + ${n:-1}))
for v in music picture nosound long; do
  check "$v: SIGTERM ends the game within a second with status 0 ($(cat "$work/$v.ended" 2>/dev/null))" \
    "read ms rc < '$work/$v.ended' && [ \$ms -le 1000 ] && [ \$rc -eq 0 ]"
done
check "not a game folder: the game ends failing after OK ($(cat "$work/notgame.ended" 2>/dev/null))" \
  "[ -s '$work/notgame.ended' ] && [ \$(cat '$work/notgame.ended') -ne 0 ]"
check "not a game folder: said once on stderr" "[ \$(grep -c '这不是游戏文件夹' '$work/notgame.out') -eq 1 ]"
check "every report is on stderr too" \
  "grep -q 'DXSHOW 打开MIDI音乐文件失败！' '$work/music.out' && grep -q '建立DXSOUND对象失败！' '$work/nosound.out' && grep -q '加载BMP出错！文件不存在!' '$work/picture.out'"
check "full screen: the window covers the screen" "grep -q 'Geometry: 1024x768' '$work/fullscreen.geometry'"
# The title as the headless game paints it, against the screen scaled back
# (the cursor stands elsewhere).
check "full screen: the whole title picture fills the screen" \
  "python3 '$HERE/box_match.py' '$work/fullscreen-title.png' '$work/fullscreen.boxes/frame-20.ppm' '$work/whole.txt' 1.6 0.97 > /dev/null"
echo "xvfb report box checks: $fails failed"
[ $fails -eq 0 ]
