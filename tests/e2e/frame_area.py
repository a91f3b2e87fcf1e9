# An element's area in a frame file (a picture, button or text), for
# clicking it in a real window: frame_area.py FILE NAME middle gives its
# middle as "x y"; points gives the middle and a point 4 pixels inside each
# corner, as "x,y" words.
import csv, sys
text = open(sys.argv[1], "rb").read().decode("gbk")
for row in csv.reader(line for line in text.splitlines() if not line.startswith("//")):
    # A picture and a button carry a picture name before the layer.
    at = 6 if row and row[0] in ("image", "button") else 4
    if len(row) > 13 and row[0] in ("image", "button", "string") and row[2] == sys.argv[2]:
        x, y, _, _, dx, dy, w, h = (int(v) for v in row[at:at + 8])
        x0, y0, x1, y1 = x + dx, y + dy, x + dx + w - 1, y + dy + h - 1
        mx, my = (x0 + x1) // 2, (y0 + y1) // 2
        if sys.argv[3] == "middle":
            print(mx, my)
        else:
            print(" ".join("%d,%d" % p for p in ((mx, my), (x0 + 4, y0 + 4), (x1 - 4, y0 + 4), (x0 + 4, y1 - 4),
                                                  (x1 - 4, y1 - 4))))
