"""What the map view (23,23)-(616,344) of a screenshot of the game shows.

view_look.py SHOT village   the village's grass fills the view (play shows)
view_look.py SHOT lit       most of the picture is lit (the title shows, not
                            the black of the loading notice)
view_look.py SHOT talk      a talk's dialog panel, dark with white text, lies
                            over the bottom of the view
view_look.py SHOT dead      the death notice's dark red panel shows
view_look.py SHOT OTHER     the view differs from the one in the screenshot
                            OTHER (more than a few pixels)
Exits 0 when it does."""
import sys

from shots import DEAD_PANEL, VIEW as view, count, dark_red, grass, load

shot = load(sys.argv[1])
what = sys.argv[2]
if what == "village":
    ok = count(shot, view, grass) > 12500
elif what == "lit":
    ok = count(shot, (0, 0, 640, 480), lambda p: max(p) > 40) > 40000
elif what == "talk":
    panel = (30, 270, 610, 344)
    ok = count(shot, panel, lambda p: min(p) > 200, 1) > 100 and count(shot, panel, lambda p: max(p) < 110, 1) > 20000
elif what == "dead":
    ok = count(shot, DEAD_PANEL, dark_red) > 4000
else:
    other = load(what)
    w, a = shot
    _, b = other
    differ = sum(1 for y in range(view[1], view[3]) if a[(y * w + view[0]) * 3:(y * w + view[2]) * 3] !=
                 b[(y * w + view[0]) * 3:(y * w + view[2]) * 3])
    ok = differ >= 4
sys.exit(0 if ok else 1)
