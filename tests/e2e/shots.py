"""Screenshots as the real-window checks read them: a picture (any file
ImageMagick's convert reads) as its width and its RGB bytes, and counts of
the pixels in a box that pass a test. A picture that can't be read ends the
check with status 1, so the check fails rather than raising."""
import subprocess
import sys

# The map view of the game's 640x480 picture.
VIEW = (23, 23, 616, 344)


def load(path):
    data = subprocess.run(["convert", path, "-depth", "8", "ppm:-"], capture_output=True).stdout
    try:
        magic, size, depth, px = data.split(b"\n", 3)
        w, h = map(int, size.split())
    except ValueError:
        sys.exit(1)
    return w, px


def pixel(img, x, y):
    w, px = img
    return tuple(px[(y * w + x) * 3:(y * w + x) * 3 + 3])


def count(img, box, test, step=2):
    x0, y0, x1, y1 = box
    return sum(1 for y in range(y0, y1, step) for x in range(x0, x1, step) if test(pixel(img, x, y)))


def grass(p):
    """The village's and the field's green."""
    return p[1] > 100 and p[1] > p[0] + 30 and p[1] > p[2] + 30


# The death notice's panel, dark red, in the upper middle of the picture.
DEAD_PANEL = (130, 30, 510, 260)


def dark_red(p):
    return p[0] > p[1] + 25 and p[0] > p[2] + 25 and p[1] < 40
