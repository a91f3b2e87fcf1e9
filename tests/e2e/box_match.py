"""Whether a screenshot shows a report box as the headless game draws it.

box_match.py SHOT BOX.ppm BOX.txt [SCALE [SHARE]]
SHOT is a screenshot whose top-left corner is the game picture's (SCALE
times the picture's size in full screen); BOX.ppm and BOX.txt are what the
headless harness writes for the box (the picture, and "x y w h ..." of the
box in it). Every pixel of the box is compared, each channel within a
small tolerance (RGB565 is widened to 8 bits differently by renderers);
exits 0 when at least SHARE (99%) of them match, printing the share."""
import subprocess
import sys


def ppm(path):
    data = subprocess.run(["convert", path, "-depth", "8", "ppm:-"], capture_output=True, check=True).stdout
    magic, size, depth, px = data.split(b"\n", 3)
    w, h = map(int, size.split())
    return w, h, px


def main():
    shot, ref, rect = sys.argv[1:4]
    scale = float(sys.argv[4]) if len(sys.argv) > 4 else 1.0
    wanted = float(sys.argv[5]) if len(sys.argv) > 5 else 0.99
    sw, sh, spx = ppm(shot)
    rw, rh, rpx = ppm(ref)
    x0, y0, w, h = map(int, open(rect).read().split()[:4])
    good = total = 0
    for y in range(y0, y0 + h):
        for x in range(x0, x0 + w):
            # The screen pixel that shows this picture pixel (its centre).
            sx, sy = int((x + 0.5) * scale), int((y + 0.5) * scale)
            total += 1
            if sx >= sw or sy >= sh:
                continue
            a = spx[(sy * sw + sx) * 3:(sy * sw + sx) * 3 + 3]
            b = rpx[(y * rw + x) * 3:(y * rw + x) * 3 + 3]
            if all(abs(a[i] - b[i]) <= 8 for i in range(3)):
                good += 1
    share = good / total if total else 0
    print(f"{share:.4f}")
    sys.exit(0 if share >= wanted else 1)


main()
