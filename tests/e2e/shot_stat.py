"""Pixel statistics of a screenshot (any picture convert reads):

    shot_stat.py SHOT mean X0,Y0,X1,Y1   the mean of the brightest channel
    shot_stat.py SHOT white              the white pixels, one "x y" a line
                                         (the renderer may show 0xFFFF as
                                         255,254,255)
"""
import sys

from shots import load

w, px = load(sys.argv[1])
h = len(px) // (3 * w)
if sys.argv[2] == "mean":
    x0, y0, x1, y1 = map(int, sys.argv[3].split(","))
    total = sum(max(px[(y * w + x) * 3:(y * w + x) * 3 + 3]) for y in range(y0, y1) for x in range(x0, x1))
    print(total // ((x1 - x0) * (y1 - y0)))
else:
    for i in range(w * h):
        if min(px[i * 3:i * 3 + 3]) >= 250:
            print(i % w, i // w)
