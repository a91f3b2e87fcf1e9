#!/usr/bin/env python3
"""No click meant for a screen falls through to a button that ends or
changes the game once that screen has closed.

Usage: screen_layout.py HEADLESS DEMO_DIR WORK_DIR

Read from the demo's frame files: every stack of screens the demo can
open (a screen opens another with its "newui" action; a save opens the
saved notice over the save box), and for each screen in it, whether one of
its buttons or clickable texts and pictures lies over a button of a screen
below it whose action ends or changes the game (END, START, a slot that
saves or loads, an option, a magic chosen, a talk's answer), and whether
such a button, or one that closes the screen, lies under the button that
opened it (the second click of a double click lands there). Then the click
sequences a player makes, played headless: SAVE, SLOT 1, OK, and a click
where the save box's BACK was: the game goes on with the menu open; a
double click on the title's LOAD, at its middle and near its corners: the
LOAD box opens and stays open."""
import pathlib
import sys

from harness_play import centre, finish, game_copy, passes_of, play, read_frames

def opens(element):
    """The screens a click on the element opens over its own."""
    out = set()
    for a in element.actions if element.clickable else ():
        if a.startswith("d_newui_"):
            out.add(a[len("d_newui_"):])
        if a.startswith("d_sys_savegame_"):
            out.add("saved_frame")
    return out


def opened_over(elements):
    """The screens a screen's elements open over it."""
    return set().union(*(opens(e) for e in elements))


def stacks(frames):
    """Every chain of screens, each opened over the one before it."""
    found = []

    def grow(chain):
        found.append(chain)
        for name in sorted(opened_over(frames[chain[-1]])):
            if name in frames and name not in chain:
                grow(chain + [name])

    for name in frames:
        grow([name])
    return found


def main():
    headless, demo, work = (pathlib.Path(a) for a in sys.argv[1:4])
    work.mkdir(parents=True, exist_ok=True)
    failures = []
    frames = read_frames(demo)
    chains = stacks(frames)
    for need in (["mainmenu_frame", "selectsave_frame", "saved_frame"], ["title_frame", "selectload_frame"],
                 ["dead_frame", "selectload_frame"], ["mainmenu_frame", "state_frame"]):
        if need not in chains:
            failures.append("the screens %s were not found opening over each other" % " > ".join(need))
    seen = set()
    for chain in chains:
        top = chain[-1]
        for below in chain[:-1]:
            for upper in frames[top]:
                if not upper.takes_clicks:
                    continue
                for lower in frames[below]:
                    key = (top, upper.name, below, lower.name)
                    if lower.changes_game() and upper.overlaps(lower) and key not in seen:
                        seen.add(key)
                        failures.append("%s's %s lies over %s's %s (%s)" % (top, upper.name, below, lower.name,
                                                                           ", ".join(lower.actions)))

    # Buttons act on release, so the second click of a double click on the
    # button that opened a screen lands on that screen: nothing there may
    # end or change the game, or close the screen again.
    for chain in chains:
        if len(chain) < 2:
            continue
        top, below = chain[-1], chain[-2]
        for opener in (e for e in frames[below] if top in opens(e)):
            for e in frames[top]:
                key = (top, e.name, below, opener.name)
                if (e.changes_game() or e.closes()) and e.overlaps(opener) and key not in seen:
                    seen.add(key)
                    failures.append("%s's %s (%s) lies under %s's %s, which opens it" % (
                        top, e.name, ", ".join(e.actions), below, opener.name))

    # SAVE, SLOT 1, OK: the notice and the save box close; a click where
    # the save box's BACK was finds the menu, and the game goes on.
    game = game_copy(demo, work / "game", 3, empty=("demo_monster", "demo_npc"))
    lines, cursor, at = ["10 key ESCAPE down", "13 key ESCAPE up"], (320, 240), 30
    for frame, name in (("mainmenu_frame", "menu_save"), ("selectsave_frame", "save_slot1"),
                        ("saved_frame", "saved_ok"), ("selectsave_frame", "save_back")):
        x, y = centre(frames, frame, name)
        lines += ["%d mouse %d %d" % (at, x - cursor[0], y - cursor[1]), "%d button l down" % (at + 2),
                  "%d button l up" % (at + 5)]
        cursor, at = (x, y), at + 20
    log = play(headless, game, work, lines, at + 20)
    if not passes_of(log, r" ui load saved_frame$"):
        failures.append("SAVE, SLOT 1: no saved notice")
    if not passes_of(log, r"^P%d " % (at + 19)):
        failures.append("SAVE, SLOT 1, OK, then a click where the save box's BACK was: the game ended")
    elif len(passes_of(log, r" sound play closemenu$")) != 2:
        failures.append("SAVE, SLOT 1, OK, then a click where the save box's BACK was: %d screens closed, not the "
                        "notice and the save box" % len(passes_of(log, r" sound play closemenu$")))

    # A double click (two presses some 120 ms apart) on the title's LOAD.
    title = game_copy(demo, work / "title", 1)
    load = next(e for e in frames["title_frame"] if e.name == "title_load")
    x0, y0, x1, y1 = load.area
    for x, y in (centre(frames, "title_frame", "title_load"), (x0 + 4, y0 + 4), (x1 - 4, y0 + 4), (x0 + 4, y1 - 4),
                 (x1 - 4, y1 - 4)):
        at = 30
        lines = ["%d mouse %d %d" % (at, x - 320, y - 240)]
        for press in (at + 10, at + 18):
            lines += ["%d button l down" % press, "%d button l up" % (press + 3)]
        log = play(headless, title, work, lines, at + 80)
        opened, closed = passes_of(log, r" ui load selectload_frame$"), passes_of(log, r" sound play closemenu$")
        if len(opened) != 1 or closed:
            failures.append("a double click on the title's LOAD at (%d, %d): the LOAD box opened %d times and "
                            "closed %d times, not opened once and left open" % (x, y, len(opened), len(closed)))
    return finish(failures)


if __name__ == "__main__":
    sys.exit(main())
