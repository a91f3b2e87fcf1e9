#!/usr/bin/env python3
"""The demo's ending under any input: random input in the seconds around
the demon king's fall, played headless, each game judged against a small
model of what the fall must bring.

Usage: ending_search.py HEADLESS DEMO_DIR WORK_DIR [--cases N] [--seed S]
                        [--seconds T] [--case 'LINE'] [--seeds FILE]

Every case of the seed file (a line "events=..." each) runs first, then N
random cases (or random cases for T seconds) from seed S. A failing random
case is shrunk to the fewest events that still fail and printed as a line
for the seed file.

The game: a copy of the demo whose new game starts in the field with the
king (few hit points) coming for the role, and a bat with few hit points
(its kill brings the level-up notice); a talk opens the game, so the
controls come back at the end of every script, as in a game where the
player has talked to someone. The role walks west into the king with A
held; around that, the case's events: keys (Esc, Space, the walking keys,
Ctrl, the magic digits), right clicks anywhere, the left button held in the
view, and clicks on every button of every screen that can open in play (the
menu, SAVE, LOAD, STATE, the saved notice, the level-up notice), END
excepted. Space is pressed every 40 passes after them.

The model: once the king has fallen (the variable his fall sets), the
controls are taken two passes later at the latest: the role takes no step
and casts nothing, no screen opens and nothing is saved or loaded; the
ending, once begun, is not ended by anything before it has shown its
closing talk and gone back to the title, which it does.
"""
import argparse
import pathlib
import random
import re
import sys
import time

from harness_play import game_copy, passes_of, play, read_frames

# The first pass of play: a talk opens the game and Space closes it.
OPENING_SPACE = 66
# The random events fall in these passes; Space follows every 40 passes
# after them, to the end.
WINDOW = (80, 340)
SPACE_EVERY = 40
PASSES = 1500
# How long after the fall the ending's title may come, Space pressed as above.
ENDING_WITHIN = 450
# The passes after the fall in which input may still act: the fall's clock
# turn tests the variable in the pass of the fall and takes the controls in
# the next (one more when another script was ending as he fell).
SLACK = 2

SCREENS = ("mainmenu_frame", "selectsave_frame", "selectload_frame", "state_frame", "saved_frame",
           "levelup_frame")
KEYS = ("ESCAPE", "ESCAPE", "SPACE", "A", "D", "W", "S", "LCONTROL", "LCONTROL", "1", "2", "3")
# What the player's input may do, as the log says it, and may not after the
# controls are taken.
PLAYER_ACTS = [(r" ui load (mainmenu|selectsave|selectload|state|saved)_frame$", "a screen opened"),
               (r" sound play (fire|ice|thunder)$", "a magic was cast"),
               (r" save (write|load) ", "a game was saved or loaded")]


def field_game(demo, work):
    """The demo started in the field with a weak king and a weak bat, and a
    role that no bite fells in the seconds played."""
    game = game_copy(demo, work / "game", 3, [
        ("gameinit", 'ChangeMap("demo")', 'ChangeMap("demo2")'),
        ("gameinit", 'ReadAScriptFile("demo_monster")', 'ReadAScriptFile("demo2_monster")'),
        ("gameinit", 'ReadAScriptFile("demo_npc")', 'ReadAScriptFile("demo2_npc")'),
        ("gameinit", ",100,50,12,8,", ",3000,50,12,8,")])
    monsters = game / "Script" / "demo2_monster.jsr"
    lines = monsters.read_bytes().split(b"\r\n")
    king = next(line for line in lines if "魔王".encode("gbk") in line).split(b",")
    king[14] = b"20"  # hit points: a few blows
    bat = next(line for line in lines if "蝙蝠".encode("gbk") in line).split(b",")
    bat[14] = b"8"  # one blow or one magic
    monsters.write_bytes(b",".join(king) + b"\r\n" + b",".join(bat) + b"\r\nEOF")
    (game / "Script" / "place.jsr").write_bytes(b"SetMePos(300,234)\r\nEOF")
    (game / "Script" / "opening.jsr").write_bytes('Talk("旁白","原野。","","")\r\nEOF'.encode("gbk"))
    return game


class Buttons:
    """The buttons a click may aim at: (frame, element) -> its middle."""

    def __init__(self, game):
        frames = read_frames(game)
        self.at = {}
        for frame in SCREENS:
            for e in frames[frame]:
                if e.takes_clicks and not any("exitgame" in a for a in e.actions):
                    self.at["%s.%s" % (frame, e.name)] = ((e.area[0] + e.area[2]) // 2, (e.area[1] + e.area[3]) // 2)
        self.names = sorted(self.at)


def random_case(rng, buttons):
    """A case: the pass A is let go, then the events, as text tokens."""
    events = ["walk%d" % rng.randint(100, 260)]
    for _ in range(rng.randint(3, 16)):
        at = rng.randint(*WINDOW)
        kind = rng.random()
        if kind < 0.4:
            events.append("k%d:%s:%d" % (at, rng.choice(KEYS), rng.choice((2, 3, 5, 12, 30, 40))))
        elif kind < 0.75:
            events.append("c%d:%s" % (at, rng.choice(buttons.names)))
        elif kind < 0.9:
            events.append("r%d:%d,%d" % (at, rng.randint(10, 620), rng.randint(10, 460)))
        else:
            events.append("l%d:%d,%d:%d" % (at, rng.randint(30, 600), rng.randint(30, 330), rng.randint(5, 60)))
    return events


def event_pass(token):
    return 0 if token.startswith("walk") else int(token[1:].partition(":")[0])


def input_lines(events, buttons):
    """The harness's input for a case."""
    timed = [(OPENING_SPACE, "key SPACE down"), (OPENING_SPACE + 3, "key SPACE up")]
    cursor = [320, 240]

    def move(at, x, y):
        timed.append((at, "mouse %d %d" % (x - cursor[0], y - cursor[1])))
        cursor[:] = [x, y]

    # In the order of their passes: the mouse moves by relative motion.
    for token in sorted(events, key=event_pass):
        if token.startswith("walk"):
            timed += [(80, "key A down"), (int(token[4:]), "key A up")]
            continue
        kind, rest = token[0], token[1:]
        at, _, arg = rest.partition(":")
        at = int(at)
        if kind == "k":
            key, hold = arg.split(":")
            timed += [(at, "key %s down" % key), (at + int(hold), "key %s up" % key)]
        elif kind == "c":
            move(at, *buttons.at[arg])
            timed += [(at + 2, "button l down"), (at + 5, "button l up")]
        elif kind == "r":
            move(at, *map(int, arg.split(",")))
            timed += [(at + 2, "button r down"), (at + 5, "button r up")]
        elif kind == "l":
            point, hold = arg.split(":")
            move(at, *map(int, point.split(",")))
            timed += [(at + 2, "button l down"), (at + 2 + int(hold), "button l up")]
        else:
            raise ValueError("unknown event " + token)
    for at in range(WINDOW[1] + 60, PASSES - 10, SPACE_EVERY):
        timed += [(at, "key SPACE down"), (at + 3, "key SPACE up")]
    timed.sort(key=lambda t: t[0])
    return ["%d %s" % t for t in timed]


def judge(log, dumped):
    """What the model finds wrong in a played case: a list of texts (empty
    when it holds), or None when the king did not fall (in time for his
    ending to be played out)."""
    fell = passes_of(dumped, r" static int 魔王_dead 1$")
    if not fell or fell[0] > PASSES - ENDING_WITHIN:
        return None
    fall = fell[0]
    wrong = []
    moved = [p for p in passes_of(log, r" role -?\d+ -?\d+$") if p > fall + SLACK]
    if moved:
        wrong.append("the role moved at pass %d, %d passes after the king's fall (pass %d)"
                     % (moved[0], moved[0] - fall, fall))
    for pattern, what in PLAYER_ACTS:
        late = [p for p in passes_of(log, pattern) if p > fall + SLACK]
        if late:
            wrong.append("%s at pass %d, after the king's fall (pass %d)" % (what, late[0], fall))
    titles = [p for p in passes_of(log, r" state 3->1$") if p > fall]
    talks = [p for p in passes_of(log, r" stmt ending Talk$") if p > fall]
    begun = [p for p in passes_of(log, r" script open ending$") if p >= fall]
    if not begun:
        wrong.append("the ending never began after the king's fall (pass %d)" % fall)
    elif not talks or not titles or talks[0] > titles[0]:
        wrong.append("no closing talk and title after the king's fall (pass %d)" % fall)
    else:
        ended = [p for p in passes_of(log, r" script (end|return) ") if begun[0] <= p < titles[0]]
        if ended:
            wrong.append("the ending was ended at pass %d before its title (pass %d)" % (ended[0], titles[0]))
        if titles[0] - fall > ENDING_WITHIN:
            wrong.append("the title came %d passes after the king's fall" % (titles[0] - fall))
    return wrong


class Runner:
    def __init__(self, headless, game, work):
        self.headless, self.game, self.work = headless, game, work
        self.buttons = Buttons(game)
        self.played = 0

    def play(self, events):
        """Plays a case; gives the model's verdict (see judge)."""
        self.played += 1
        # Each play starts from the same folder: no save of an earlier case.
        for save in (self.game / "Save").glob("*"):
            save.unlink()
        dumped = self.work / "vars.txt"
        log = play(self.headless, self.game, self.work, input_lines(events, self.buttons), PASSES,
                   ["--script", "place", "--open", "opening", "--dump-vars", str(dumped)])
        return judge(log, dumped.read_text(encoding="utf-8", errors="replace").splitlines())

    def shrink(self, events, verdict):
        """The fewest events (one left out at a time, while the case still
        fails) and the verdict on them, from a failing case and its verdict."""
        removed = True
        while removed:
            removed = False
            for i in range(len(events)):
                fewer = events[:i] + events[i + 1:]
                v = self.play(fewer)
                if v:
                    events, verdict, removed = fewer, v, True
                    break
        return events, verdict


def case_line(events):
    return "events=" + " ".join(events)


EVENT = re.compile(r"walk\d+|k\d+:[A-Z0-9]+:\d+|c\d+:\w+\.\w+|r\d+:\d+,\d+|l\d+:\d+,\d+:\d+$")


def parse_line(line, buttons):
    """The events of a case line; a line that is no case raises ValueError
    saying what is wrong with it."""
    line = line.strip()
    if not line.startswith("events="):
        raise ValueError("a case line begins with \"events=\": %r" % line)
    events = line[len("events="):].split()
    for token in events:
        if not EVENT.fullmatch(token):
            raise ValueError("%r is no event (walk<P>, k<P>:<KEY>:<H>, c<P>:<frame>.<button>, r<P>:<X>,<Y> "
                             "or l<P>:<X>,<Y>:<H>)" % token)
        if token[0] == "c" and token.partition(":")[2] not in buttons.at:
            raise ValueError("%r: no such button; the buttons are %s" % (token, ", ".join(buttons.names)))
    return events


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("headless")
    ap.add_argument("demo")
    ap.add_argument("work")
    ap.add_argument("--cases", type=int, default=0)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--seconds", type=float, default=0)
    ap.add_argument("--case")
    ap.add_argument("--seeds")
    args = ap.parse_args()
    headless, demo, work = pathlib.Path(args.headless), pathlib.Path(args.demo), pathlib.Path(args.work)
    work.mkdir(parents=True, exist_ok=True)
    runner = Runner(headless, field_game(demo, work), work)
    failures = []

    def check(events, kept):
        verdict = runner.play(events)
        if not verdict:
            return verdict
        if not kept:
            events, verdict = runner.shrink(events, verdict)
        failures.append((events, verdict))
        print("FAIL: " + "; ".join(verdict))
        print("  " + case_line(events))
        return verdict

    try:
        kept = []
        if args.case:
            kept = [parse_line(args.case, runner.buttons)]
        elif args.seeds:
            kept = [parse_line(l, runner.buttons)
                    for l in pathlib.Path(args.seeds).read_text(encoding="utf-8").splitlines()
                    if l.strip() and not l.startswith("#")]
    except ValueError as e:
        print("ending_search.py: %s" % e, file=sys.stderr)
        return 2
    for events in kept:
        if check(events, True) is None:
            failures.append((events, ["the king did not fall"]))
            print("FAIL: a kept case in which the king does not fall: " + case_line(events))
    rng = random.Random(args.seed)
    end = time.monotonic() + args.seconds
    done = fell = 0
    while done < args.cases or time.monotonic() < end:
        events = random_case(rng, runner.buttons)
        verdict = check(events, False)
        done += 1
        fell += verdict is not None
        if len(failures) >= 3:
            break
    # A search in which the king hardly ever falls proves nothing.
    if done >= 10 and fell < done // 2:
        failures.append(([], ["the king fell in only %d of %d random cases" % (fell, done)]))
        print("FAIL: the king fell in only %d of %d random cases" % (fell, done))
    print("%d kept and %d random cases (the king fell in %d), %d games played; %d failures"
          % (len(kept), done, fell, runner.played, len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
