"""What the headless plays of the demo share: a copy of the demo folder set
up for one play, a run of the harness on scripted input, the log's passes
the dumped frames, and the demo's screens as their frame files lay them
out."""
import csv
import pathlib
import re
import shutil
import subprocess

MS_PER_PASS = 16

# Actions that only open, close or explain screens.
HARMLESS_HEADS = ("d_newui_", "d_delui_", "d_msg_")
HARMLESS = {"NULL", "", "d_sys_closesave"}


def game_copy(demo, game, start_state=None, edits=(), empty=()):
    """A fresh copy of the demo at `game`: the config's start state set
    (1 title, 2 load slot 1, 3 a new game), each (script, old, new) of
    edits applied to its text, and the scripts in empty left with nothing
    but their end."""
    game = pathlib.Path(game)
    if game.exists():
        shutil.rmtree(game)
    shutil.copytree(demo, game)
    if start_state is not None:
        config = game / "config.jcf"
        lines = config.read_bytes().split(b"\r\n")
        lines[1] = b"%d" % start_state + lines[1][1:]
        config.write_bytes(b"\r\n".join(lines))
    for script, old, new in edits:
        path = game / "Script" / (script + ".jsr")
        text = path.read_bytes()
        assert old.encode("gbk") in text, (script, old)
        path.write_bytes(text.replace(old.encode("gbk"), new.encode("gbk")))
    for script in empty:
        (game / "Script" / (script + ".jsr")).write_bytes(b"EOF")
    return game


def play(headless, game, work, lines, passes, extra=()):
    """Runs the harness on the input lines; gives the log's lines."""
    work = pathlib.Path(work)
    inp, log = work / "play.in", work / "play.log"
    inp.write_text("\n".join(lines) + "\n")
    subprocess.run([str(headless), "--root", str(game), "--passes", str(passes), "--ms-per-pass", str(MS_PER_PASS),
                    "--input", str(inp), "--log", str(log), *extra],
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=120, check=True)
    return log.read_text(encoding="utf-8", errors="replace").splitlines()


def passes_of(log, pattern):
    """The passes of the log lines that match."""
    return [int(re.match(r"P(\d+)", line).group(1)) for line in log if re.search(pattern, line)]


def frame_of(log, at):
    """The number of the frame presented first at or after pass `at` (the
    dumps count every present, loading notices included)."""
    presents = passes_of(log, r" present ")
    return 1 + next(i for i, p in enumerate(presents) if p >= at)


def frame_pixels(ppm):
    """A dumped frame as a function of (x, y) giving (r, g, b)."""
    _, size, _, px = pathlib.Path(ppm).read_bytes().split(b"\n", 3)
    w = int(size.split()[0])
    return lambda x, y: tuple(px[(y * w + x) * 3:(y * w + x) * 3 + 3])


# The box font's ink (texts drawn white).
WHITE = (255, 255, 255)


def boxed_text(ppm, at, count, ink=WHITE):
    """The bytes of the box-font text (the harness's default font draws each
    byte as a box with its bits marked in it) whose first cell is at `at`,
    drawn in the colour `ink` (None: the colour of the first cell's box)."""
    pixel = frame_pixels(ppm)
    ink = ink or pixel(at[0] + 1, at[1] + 2)
    out = bytearray()
    for i in range(count):
        x, y = at[0] + 8 * i, at[1]
        if pixel(x + 1, y + 2) != ink:
            break
        out.append(sum(1 << bit for bit in range(8) if pixel(x + 3 + (bit & 1), y + 4 + bit) == ink))
    return bytes(out)


def finish(failures):
    for f in failures:
        print("FAIL: " + f)
    print("%d failures" % len(failures))
    return 1 if failures else 0


class Element:
    """A picture, button or text of a frame file: its name, the area that
    takes the pointer, and its actions."""

    def __init__(self, fields):
        kind = fields[0]
        # A picture and a button carry a picture name before the layer.
        at = 5 if kind in ("image", "button") else 3
        self.name = fields[2]
        x, y, _, _, dx, dy, hw, hh = (int(v) for v in fields[at + 1:at + 9])
        self.area = (x + dx, y + dy, x + dx + hw, y + dy + hh)
        self.clickable = fields[at + 9] == "True"
        self.actions = [a for a in fields[at + 11:at + 14] if a not in ("NULL", "")]
        self.takes_clicks = self.clickable and bool(self.actions)

    def changes_game(self):
        return self.clickable and any(a not in HARMLESS and not a.startswith(HARMLESS_HEADS) for a in self.actions)

    def closes(self):
        """Whether a click on it closes a screen."""
        return self.clickable and any(a.startswith("d_delui_") or a == "d_sys_closesave" for a in self.actions)

    def overlaps(self, other):
        a, b = self.area, other.area
        return a[0] <= b[2] and b[0] <= a[2] and a[1] <= b[3] and b[1] <= a[3]


def read_frames(demo):
    """The elements of each frame file of the game folder, by frame name."""
    frames = {}
    for path in sorted((pathlib.Path(demo) / "ui").glob("*.jui")):
        text = path.read_bytes().decode("gbk")
        rows = [r for r in csv.reader(line for line in text.splitlines() if not line.startswith("//")) if r]
        frames[path.stem] = [Element(r) for r in rows if r[0] in ("image", "button", "string")]
    return frames


def centre(frames, frame, name):
    """The middle of an element's area: where a player clicks it."""
    e = next(e for e in frames[frame] if e.name == name)
    return ((e.area[0] + e.area[2]) // 2, (e.area[1] + e.area[3]) // 2)
