#!/usr/bin/env bash
# The real game under Xvfb, playing the demo: screenshots of play, talks, a
# cast and the menu, each checked for what it must show. The game starts in
# play (start state 3) so the run does not wait through the logo.
# Screenshots are kept in $TEV_SHOT_DIR when it is set.
set -u
G=${TEVLEGEND:?}
DEMO=${TEV_DEMO_DIR:?}
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/common.sh"
need_tools xvfb-run xdotool import convert python3 cc
demo_in_play "$DEMO"
frame_counter
# No monsters: the bat chases at once, and on a slow machine it reached the
# role before the cast's picture, which then showed the fireball already
# spent on it. Fights are the headless playthrough's part.
printf 'EOF' > "$work/game/Script/demo_monster.jsr"

# What a screenshot shows, as the checks below count it: look.py SHOT WHAT
# [OTHER] exits 0 when the shot shows WHAT: "village" (the map fills the
# view), "talk" (a talk's dialog over the view), "menu" (the menu's panel at
# the left), "menu_gone" (the map again where the menu was), "fire" (the
# fireball's colours in the view, beyond those in the shot OTHER), "no_fire"
# (hardly more of them than in OTHER: the role turned shows a few).
cat > "$work/look.py" <<'PY'
import os, sys
sys.path.insert(0, os.environ["E2E_DIR"])
from shots import VIEW as view, grass, load
import shots

def count(img, box, test, step=1):
    return shots.count(img, box, test, step)

fire = lambda p: p[0] > 220 and 60 < p[1] < 230 and p[2] < 80
try:
    shot, what = load(sys.argv[1]), sys.argv[2]
    if what == "village":
        ok = count(shot, view, grass, 2) > 12500
    elif what == "talk":
        ok = count(shot, (30, 270, 610, 344), lambda p: min(p) > 200) > 100 and \
            count(shot, (30, 270, 610, 344), lambda p: max(p) < 110) > 20000
    elif what == "menu":
        ok = count(shot, (40, 90, 260, 370), grass) < 2000 and \
            count(shot, (40, 90, 260, 370), lambda p: p[0] > p[2] + 20 and p[1] < 120) > 20000
    elif what == "menu_gone":
        ok = count(shot, (40, 90, 260, 370), grass) > 8000
    elif what == "fire":
        ok = count(shot, view, fire) > count(load(sys.argv[3]), view, fire) + 150
    elif what == "no_fire":
        ok = count(shot, view, fire) < count(load(sys.argv[3]), view, fire) + 100
except ValueError:
    ok = False
sys.exit(0 if ok else 1)
PY

# One run of the game from the start of play; $1 = the commands run once its
# window has the focus and play shows (the loading notice gone and the map
# filling the view; a loaded machine may take long to get there).
run_game() {
  cat > "$work/run.sh" <<INNER
. "$HERE/game_window.sh"
work="$work" shots="$shots"
cd "$work/game"
start_game "$work/game.out"
wait_game_window \$pid "$work/game.out" || exit 1
xdotool windowfocus --sync "\$wid" 2>/dev/null
shot() { shot_to "$shots/\$1.png"; }
# Whether the screen shows \$2 (see look.py), waited for up to \$3 seconds
# (10); the screenshot is kept as \$1.
shows() { shows_within "\${3:-10}" "$shots/\$1.png" python3 "$work/look.py" "$shots/\$1.png" "\$2" "\${4:-}"; }
# The key \$1 held down for \$2 frames the game presents.
hold() { xdotool keydown "\$1"; frames_pass "\$2"; xdotool keyup "\$1"; }
# The key \$1 held down until the screen shows \$3 (see shows; the shot
# kept as \$2, up to \$4 seconds, \$5 the other shot).
hold_until() {
  local rc
  xdotool keydown "\$1"
  shows "\$2" "\$3" "\${4:-10}" "\${5:-}"
  rc=\$?
  xdotool keyup "\$1"
  return \$rc
}
shows play-village village 60 || echo "FAIL: play did not show"
$1
end_game \$pid "$work/exit" || exit 1
INNER
  rm -f "$work/exit"
  timeout -k 5 150 xvfb-run -a -s '-screen 0 1024x768x24 -noreset' bash "$work/run.sh"
  check "game ended with 0" "grep -q 'exit 0' $work/exit" || tail -5 "$work/game.out"
}

# 1. The village, then east to the girl: her first words.
run_game '
hold_until d play-talk talk 20'
cp "$shots/play-village.png" "$work/village-first.png"
# 2. A fireball: the role turns north and casts, and the ball flies up
#    the path; then the menu, once the ball is spent.
#    The frames of play are presented without a GPU emulated on the CPU.
run_game '
gpu0=$(emulated_gpu_ticks $pid)
hold w 3
# Ctrl held until a fireball is seen in flight (held, the role casts again
# and again: a screenshot on a loaded machine may come after one ball).
hold_until Control_L play-cast fire 10 "'"$work"'/village-first.png" || echo "FAIL: no fireball seen"
shows play-cast-spent no_fire 10 "'"$work"'/village-first.png" || echo "FAIL: the fireball stays"
hold Escape 2
shows play-menu menu || echo "FAIL: no menu"
echo $(($(emulated_gpu_ticks $pid) - gpu0)) > "'"$work"'/gpu-ticks"
# Esc held until the menu is seen gone, then let go, as docs/playing.md says.
# (Seeing it takes a screenshot, slow on a loaded machine, so whether it
# stays closed is left to the headless checks, which let go in time.)
hold_until Escape play-menu-closed menu_gone'
check "no CPU spent emulating a GPU in play ($(cat "$work/gpu-ticks") ticks)" "[ \"\$(cat $work/gpu-ticks)\" = 0 ]"
# 3. West from the start: A walks into the elder, and his talk shows.
run_game '
hold_until a play-talk-elder talk 20'
# Every report goes to standard error (a box as well, once per text); the
# lines of switching in and out of the window are no reports.
grep -v -e '跳入游戏' -e '跳到桌面' "$work/game.out" | grep 'tevlegend:' > "$work/reports"
check "no report, no message box" "[ ! -s $work/reports ]"
head -5 "$work/reports"
for s in play-village play-talk play-cast play-menu play-menu-closed play-talk-elder; do
  check "screenshot $s" "[ -s $shots/$s.png ]"
done

# What each screenshot holds, by the colours of its places.
python3 - "$shots" <<'PY' > "$work/verdict"
import subprocess, sys
shots = sys.argv[1]

def load(name):
    ppm = subprocess.run(["convert", "%s/%s.png" % (shots, name), "-depth", "8", "ppm:-"], capture_output=True).stdout
    magic, size, depth, px = ppm.split(b"\n", 3)
    w, h = map(int, size.split())
    return lambda x, y: tuple(px[(y * w + x) * 3:(y * w + x) * 3 + 3])

def count(img, box, test):
    x0, y0, x1, y1 = box
    return sum(1 for y in range(y0, y1) for x in range(x0, x1) if test(img(x, y)))

play, talk, cast, menu, closed, elder = (load(n) for n in ("play-village", "play-talk", "play-cast", "play-menu",
                                                            "play-menu-closed", "play-talk-elder"))
fire = lambda p: p[0] > 220 and 60 < p[1] < 230 and p[2] < 80
grass = lambda p: p[1] > 100 and p[1] > p[0] + 30 and p[1] > p[2] + 30
results = {
    # The map in the view, the border and the panel round it.
    "play shows the village": count(play, (23, 23, 616, 344), grass) > 50000,
    "the border covers the view's margins": count(play, (0, 0, 640, 23), grass) == 0 and
        count(play, (0, 23, 23, 344), grass) == 0 and count(play, (616, 23, 640, 344), grass) == 0,
    # The dialog's panel over the bottom of the view, dark, with the talk's
    # white text; the status panel under it dimmed, its pale help text gone.
    "the talk shows its dialog": count(talk, (30, 270, 610, 344), lambda p: min(p) > 200) > 100 and
        count(talk, (30, 270, 610, 344), lambda p: max(p) < 110) > 20000,
    "the status panel's texts are dimmed under the talk": count(talk, (330, 385, 616, 465), lambda p: min(p) > 150) <
        count(play, (330, 385, 616, 465), lambda p: min(p) > 150) // 10,
    # The fireball's orange and yellow in the view (beyond the flowers').
    "the cast shows the fireball": count(cast, (23, 23, 616, 344), fire) > count(play, (23, 23, 616, 344), fire) + 150,
    # The menu panel at the left of the screen, over the map.
    "the menu shows over the map": count(menu, (40, 90, 260, 370), grass) < 2000 and
        count(menu, (40, 90, 260, 370), lambda p: p[0] > p[2] + 20 and p[1] < 120) > 20000,
    # Esc held: the map again where the menu was.
    "Esc held closes the menu": count(closed, (40, 90, 260, 370), grass) > 8000,
    # The chosen magic's name, in white, right of its label in the panel.
    "the panel names the chosen magic": count(play, (282, 418, 340, 436), lambda p: min(p) > 200) > 15,
    # Walking west from the start reaches the elder: his talk's dialog.
    "walking west from the start talks to the elder": count(elder, (30, 270, 610, 344), lambda p: min(p) > 200) > 100 and
        count(elder, (30, 270, 610, 344), lambda p: max(p) < 110) > 20000,
}
for what, ok in results.items():
    print(("ok " if ok else "bad ") + what)
PY
while read -r verdict what; do
  check "$what" "[ $verdict = ok ]"
done < "$work/verdict"

echo "xvfb play checks: $fails failed"
[ $fails -eq 0 ]
