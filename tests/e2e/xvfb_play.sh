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
need_tools xvfb-run xdotool import convert python3
demo_in_play "$DEMO"
# No monsters: the bat chases at once, and on a slow machine it reached the
# role before the cast's picture, which then showed the fireball already
# spent on it. Fights are the headless playthrough's part.
printf 'EOF' > "$work/game/Script/demo_monster.jsr"

# Samples of grass (every second pixel, both ways) in a screenshot's box;
# True (exit 0) when they reach MIN: grass.py SHOT X0 Y0 X1 Y1 MIN.
cat > "$work/grass.py" <<'PY'
import subprocess, sys
ppm = subprocess.run(["convert", sys.argv[1], "-depth", "8", "ppm:-"], capture_output=True).stdout
try:
    magic, size, depth, px = ppm.split(b"\n", 3)
    w, h = map(int, size.split())
except ValueError:
    sys.exit(1)
x0, y0, x1, y1, least = map(int, sys.argv[2:7])
grass = 0
for y in range(y0, y1, 2):
    for x in range(x0, x1, 2):
        r, g, b = px[(y * w + x) * 3:(y * w + x) * 3 + 3]
        if g > 100 and g > r + 30 and g > b + 30:
            grass += 1
sys.exit(0 if grass >= least else 1)
PY

# One run of the game from the start of play; $1 = the commands run once its
# window has the focus.
run_game() {
  cat > "$work/run.sh" <<INNER
cd "$work/game"
SDL_AUDIODRIVER=dummy "$G" >> "$work/game.out" 2>&1 &
pid=\$!
. "$HERE/game_window.sh"
wait_game_window \$pid "$work/game.out" || exit 1
xdotool windowfocus --sync "\$wid" 2>/dev/null
shot() { import -window root -crop 640x480+0+0 "$shots/\$1.png"; }
hold() { xdotool keydown "\$1"; sleep "\$2"; xdotool keyup "\$1"; }
# A probe screenshot; the village's grass over the view in it; the main
# menu's panel gone from the view's left in it (kept as shot \$1).
probe() { import -window root -crop 640x480+0+0 "$work/probe.png"; }
village() { python3 "$work/grass.py" "$work/probe.png" 23 23 616 344 12501; }
menu_gone() { python3 "$work/grass.py" "$work/probe.png" 40 90 260 370 500 && cp "$work/probe.png" "$shots/\$1.png"; }
# Play shows once the loading notice is gone and the map fills the view;
# a loaded machine may take longer than usual to get there.
for i in \$(seq 40); do
  probe
  village && break
  sleep 0.5
done
sleep 0.5
$1
end_game \$pid "$work/exit" || exit 1
INNER
  rm -f "$work/exit"
  timeout 90 xvfb-run -a -s '-screen 0 1024x768x24 -noreset' bash "$work/run.sh"
  check "game ended with 0" "grep -q 'exit 0' $work/exit" || tail -5 "$work/game.out"
}

# 1. The village, then east to the girl: her first words.
run_game '
shot play-village
hold d 1.2
sleep 1.2; shot play-talk'
# 2. A fireball: the role turns north and casts, and the ball flies up
#    the path; then the menu.
#    The frames of play are presented without a GPU emulated on the CPU.
run_game '
gpu0=$(emulated_gpu_ticks $pid)
hold w 0.1; hold Control_L 0.08; shot play-cast
sleep 1.0
hold Escape 0.1; sleep 0.6; shot play-menu
echo $(($(emulated_gpu_ticks $pid) - gpu0)) > "'"$work"'/gpu-ticks"
# Esc held until the menu is seen gone, then let go, as the README says.
# (Seeing it takes a screenshot, slow on a loaded machine, so whether it
# stays closed is left to the headless checks, which let go in time.)
xdotool keydown Escape
for i in $(seq 30); do
  sleep 0.1
  probe
  menu_gone play-menu-closed && break
done
xdotool keyup Escape'
check "no CPU spent emulating a GPU in play ($(cat "$work/gpu-ticks") ticks)" "[ \"\$(cat $work/gpu-ticks)\" = 0 ]"
# 3. West from the start: A walks into the elder, and his talk shows.
run_game '
hold a 0.8
sleep 1.2; shot play-talk-elder'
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
