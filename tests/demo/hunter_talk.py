#!/usr/bin/env python3
"""The hunter in the field is reached and talked to, played headless with
the keys as a player goes: a new game, W up the village's path and through
its north door, then in the field the key that walks straight at the
hunter from where the door puts the role; or W held all the way through
the door and on, as a player who walks on without letting go does. The
field's bats and the demon king are there, chasing the role as soon as it
enters.

Usage: hunter_talk.py HEADLESS DEMO_DIR WORK_DIR

The hunter's talk must open, and before the demon king has reached the
role."""
import pathlib
import re
import sys

from harness_play import finish, game_copy, passes_of, play

# The key that walks from the field's door toward a person standing on
# that side of it.
TOWARD = {(-1, 0): "A", (1, 0): "D", (0, -1): "W", (0, 1): "S"}


def door_place(demo):
    """Where the village's north door puts the role in the field."""
    text = (demo / "Script" / "door1.jsr").read_bytes().decode("gbk")
    x, y = re.search(r"SetMePos\((\d+),(\d+)\)", text).groups()
    return int(x), int(y)


def hunter_centre(demo):
    """The middle of the hunter's box, from the field's placement list."""
    for line in (demo / "Script" / "demo2_npc.jsr").read_bytes().split(b"\r\n"):
        v = line.decode("gbk").split(",")
        if line.startswith(b"AddNpc(") and v[6] == "hunter":
            x, y = float(v[4]), float(v[5])
            left, top, right, bottom = (int(n) for n in v[9:13])
            return x + (left + right) / 2, y + (top + bottom) / 2
    raise SystemExit("no hunter in the field's placement list")


def main():
    headless, demo, work = (pathlib.Path(a) for a in sys.argv[1:4])
    work.mkdir(parents=True, exist_ok=True)
    failures = []
    # The village's monsters stay out of the way to the door.
    game = game_copy(demo, work / "game", 3, empty=("demo_monster",))
    (rx, ry), (hx, hy) = door_place(demo), hunter_centre(demo)
    # The side the hunter stands on, seen from the door's place.
    step = (-1 if hx < rx else 1, 0) if abs(hx - rx) >= abs(hy - ry) else (0, -1 if hy < ry else 1)
    key = TOWARD[step]
    # The door's script ends about pass 230 (its fade in and out); the key is
    # pressed soon after, or after a second or two of looking round.
    # Or W, pressed at the start, is held through the door and let go a
    # moment or a while after it.
    cases = [(after, ["20 key W down", "130 key W up", "%d key %s down" % (230 + after, key),
                      "%d key %s up" % (230 + after + 400, key)],
              "%s held from the field's door (%d, %d) toward the hunter at (%d, %d), pressed at pass %d" % (
                  key, rx, ry, hx, hy, 230 + after)) for after in (10, 40, 80, 120)]
    if key == "W":
        cases += [(after, ["20 key W down", "%d key W up" % (230 + after)],
                   "W held from the start through the door to the field (%d, %d), toward the hunter at (%d, %d), "
                   "let go at pass %d" % (rx, ry, hx, hy, 230 + after)) for after in (60, 100, 200, 400)]
    else:
        failures.append("the hunter does not stand north of the field's door (%d, %d): W held through the door "
                        "does not walk at him" % (rx, ry))
    for after, lines, what in cases:
        log = play(headless, game, work, lines, 230 + after + 420)
        entered = passes_of(log, r" script end door1$")
        talk = passes_of(log, r" script open hunter$")
        king = passes_of(log, r" monster hit 魔王 ")
        if not entered or entered[0] > 230 + after:
            failures.append("W from the start of a new game: the north door's script had not ended by pass %d (%s)"
                            % (230 + after, entered))
        elif not talk:
            failures.append(what + ": no talk")
        elif king and king[0] < talk[0]:
            failures.append(what + ": the demon king reached the role before the hunter's talk")
    return finish(failures)


if __name__ == "__main__":
    sys.exit(main())
