#!/usr/bin/env python3
"""The panel under the map shows one set of values in every frame, played
headless and read off the frames (the harness's box font draws each text
byte as a box with the byte's bits marked in it).

Usage: panel_values.py HEADLESS DEMO_DIR WORK_DIR

A new game in the village with the bat, which bites the role at full hit
points (100 goes to two digits), and the fireball cast at full magic
points. In every frame around each change the hit and magic points must
read as one number no larger than its maximum: a frame that painted the
old number and the new one over each other reads as neither."""
import pathlib
import shutil
import sys

from harness_play import boxed_text, finish, frame_of, game_copy, passes_of, play

# Where the panel's numbers are drawn, and their largest value at the start.
NUMBERS = {"hit points": ((240, 362), 100), "magic points": ((240, 388), 50)}


def main():
    headless, demo, work = (pathlib.Path(a) for a in sys.argv[1:4])
    work.mkdir(parents=True, exist_ok=True)
    failures = []
    game = game_copy(demo, work / "game", 3, empty=("demo_npc",))
    # The bat comes; the fireball is cast toward it.
    lines = ["200 key LCONTROL down", "203 key LCONTROL up"]
    log = play(headless, game, work, lines, 400)
    changes = {"hit points": passes_of(log, r" sound play rolehitted$")[:1],
               "magic points": passes_of(log, r" sound play fire$")[:1]}
    frames = set()
    for what, at in changes.items():
        if not at:
            failures.append("the %s never changed (no bite, or no cast)" % what)
            continue
        first, last = frame_of(log, at[0] - 3), frame_of(log, at[0] + 6)
        frames.update(range(first, last + 1))
    if failures:
        return finish(failures)
    dumps = work / "frames"
    shutil.rmtree(dumps, ignore_errors=True)
    play(headless, game, work, lines, 400,
         ["--dump", ",".join(str(f) for f in sorted(frames)), "--dump-dir", str(dumps)])
    for what, (place, top) in NUMBERS.items():
        seen = []
        for f in sorted(frames):
            text = boxed_text(dumps / ("frame-%d.ppm" % f), place, 6).decode("latin-1")
            seen.append(text)
            if not (text.isdigit() and str(int(text)) == text and int(text) <= top):
                failures.append("frame %d: the %s read %r, no single number up to %d" % (f, what, text, top))
        if len(set(seen)) < 2:
            failures.append("the %s did not change in the frames looked at (%s)" % (what, seen))
    return finish(failures)


if __name__ == "__main__":
    sys.exit(main())
