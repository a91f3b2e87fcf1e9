"""A sprite cell of a sheet as the editor's map window shows it, read from
screenshots of the window (tests/e2e/shots.py reads them).

sprite_cell.py box SHOT SHEET SX SY W H
    Where the cursor box shows the cell (SX, SY, W, H) of the sheet picture
    SHEET as the placement editors give it to the box: the whole cell, its
    transparent blue included. Prints the window position "x y" of the
    cell's top-left corner; fails when the cell is nowhere.
sprite_cell.py shown SHOT SHEET SX SY W H X Y
    Whether every pixel of the cell that is not the transparent blue shows,
    exactly, at its place with the cell's corner at (X, Y) of the shot, as
    the map draws a placed sprite over its ground.
sprite_cell.py gone SHOT SHEET SX SY W H X Y
    Whether at most a tenth of those pixels show there: the sprite no
    longer stands at (X, Y).
shown and gone print how many of the sprite's pixels show.
"""
import os
import sys

sys.path.insert(0, os.environ.get("E2E_DIR", os.path.join(os.path.dirname(__file__), "..", "e2e")))
import shots  # noqa: E402

KEY = (0, 0, 255)


def cell(sheet, sx, sy, w, h):
    img = shots.load(sheet)
    return [[shots.pixel(img, sx + x, sy + y) for x in range(w)] for y in range(h)]


def inside(img, x, y):
    width, px = img
    return 0 <= x < width and 0 <= y and (y * width + x) * 3 + 3 <= len(px)


def matches(img, c, x0, y0, with_key):
    """How many of the cell's pixels (its blue too when with_key) show at
    (x0, y0), and how many were compared."""
    good = total = 0
    for y, row in enumerate(c):
        for x, p in enumerate(row):
            if p == KEY and not with_key:
                continue
            total += 1
            if inside(img, x0 + x, y0 + y) and shots.pixel(img, x0 + x, y0 + y) == p:
                good += 1
    return good, total


def box(img, c):
    width, px = img
    height = len(px) // (3 * width)
    blue = [(x, y) for y in range(height) for x in range(width) if shots.pixel(img, x, y) == KEY]
    if not blue:
        return None
    h, w = len(c), len(c[0])
    # The cell's corner lies within a cell's size above and left of the
    # blue's far corner, and no further right or down than its near one.
    x0, y0 = min(p[0] for p in blue), min(p[1] for p in blue)
    x1, y1 = max(p[0] for p in blue), max(p[1] for p in blue)
    for y in range(max(0, y1 - h + 1), y0 + 1):
        for x in range(max(0, x1 - w + 1), x0 + 1):
            good, total = matches(img, c, x, y, True)
            if good == total:
                return x, y
    return None


def main():
    what, shot, sheet = sys.argv[1:4]
    sx, sy, w, h = map(int, sys.argv[4:8])
    img = shots.load(shot)
    c = cell(sheet, sx, sy, w, h)
    if what == "box":
        at = box(img, c)
        if not at:
            print("no box shows the cell")
            return 1
        print(at[0], at[1])
        return 0
    x, y = map(int, sys.argv[8:10])
    good, total = matches(img, c, x, y, False)
    print("%d of the sprite's %d pixels show at %d,%d" % (good, total, x, y))
    if what == "shown":
        return 0 if total and good == total else 1
    return 0 if good * 10 <= total else 1


if __name__ == "__main__":
    sys.exit(main())
