"""The text lines of a small window's screenshot (a tooltip).

text_lines.py SHOT prints "lines N" when every dark pixel of text lies clear
of the window's edges (its frame aside), or "cut at EDGE" when text reaches
an edge, so a text cut off by the window's size is told from a whole one.
Text is what is much darker than the window's most common colour; a line is
a run of rows holding text."""
import collections
import subprocess
import sys

data = subprocess.run(["convert", sys.argv[1], "-depth", "8", "ppm:-"], capture_output=True, check=True).stdout
magic, size, depth, px = data.split(b"\n", 3)
w, h = map(int, size.split())


def lum(x, y):
    i = (y * w + x) * 3
    return px[i] + px[i + 1] + px[i + 2]


background = collections.Counter(lum(x, y) for y in range(h) for x in range(w)).most_common(1)[0][0]
frame = 2  # the window's own border
ink = [[lum(x, y) < background - 200 for x in range(frame, w - frame)] for y in range(frame, h - frame)]
rows = [any(r) for r in ink]
if not rows:
    print("empty")
    sys.exit(0)
if rows[0] or rows[-1]:
    print("cut at " + ("top" if rows[0] else "bottom"))
    sys.exit(0)
if any(r[0] or r[-1] for r in ink):
    print("cut at a side")
    sys.exit(0)
lines = sum(1 for i, r in enumerate(rows) if r and (i == 0 or not rows[i - 1]))
print(f"lines {lines}")
