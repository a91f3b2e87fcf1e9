# The headless harness's input that saves the game in play to slot 1 as a
# player does: Esc opens the menu, then SAVE and SLOT 1 are clicked at
# their middles, where the game folder's frame files put them.
#
#   python3 save_slot1_input.py GAME_FOLDER > input
import os, subprocess, sys

game = sys.argv[1]
area = os.path.join(os.path.dirname(os.path.abspath(__file__)), "frame_area.py")


def middle(frame, name):
    out = subprocess.run(["python3", area, "%s/ui/%s.jui" % (game, frame), name, "middle"], capture_output=True,
                         text=True, check=True).stdout
    return tuple(int(v) for v in out.split())


print("10 key ESCAPE down\n13 key ESCAPE up")
cursor, at = (320, 240), 40
for frame, name in (("mainmenu_frame", "menu_save"), ("selectsave_frame", "save_slot1")):
    x, y = middle(frame, name)
    print("%d mouse %d %d\n%d button l down\n%d button l up" % (at, x - cursor[0], y - cursor[1], at + 2, at + 5))
    cursor, at = (x, y), at + 20
