#!/usr/bin/env python3
"""Closing screens with Esc and the mouse, and Ctrl held, played headless.

Usage: menu_keys.py HEADLESS DEMO_DIR WORK_DIR

In play, Esc opens the main menu. A menu reads the keyboard only every
half second, so Esc is held until the menu closes and let go a moment
later, as a player does: whenever the press starts, the menu closes once
and stays closed. At the title no key reaches the screens: Esc leaves the
LOAD box open, and a right click or BACK closes it. The menu's switch of
the automatic side step turns on a click on its mark and on one on its
words. Esc as the role steps through a door opens no menu that could end
the door's script halfway (the view left dark), and Esc opens the menu
after the door. Ctrl held down casts again and again until the magic points
run out."""
import pathlib
import shutil
import sys

from harness_play import boxed_text, centre, finish, frame_of, game_copy, passes_of, play, read_frames

REACTION = 12  # passes between the menu closing and the key let go
PHASES = range(0, 34, 3)  # passes from the menu's opening to the press


def game_at(demo, work, start_state):
    return game_copy(demo, work / ("game-%d" % start_state), start_state, empty=("demo_monster", "demo_npc"))


def click(lines, at, cursor, x, y, button="l"):
    lines += ["%d mouse %d %d" % (at, x - cursor[0], y - cursor[1]), "%d button %s down" % (at + 2, button),
              "%d button %s up" % (at + 5, button)]
    return (x, y), at + 15


def main():
    headless, demo, work = (pathlib.Path(a) for a in sys.argv[1:4])
    work.mkdir(parents=True, exist_ok=True)
    failures = []

    # In play: a short Esc opens the menu; Esc held until it closes.
    game = game_at(demo, work, 3)
    opening = ["20 key ESCAPE down", "23 key ESCAPE up"]
    for phase in PHASES:
        press = 24 + phase
        held = play(headless, game, work, opening + ["%d key ESCAPE down" % press], press + 60)
        closed = [p for p in passes_of(held, r" sound play closemenu$") if p >= press]
        if not passes_of(held, r" ui load mainmenu_frame$") or not closed:
            failures.append("Esc pressed %d passes after the menu opened: it never closed" % phase)
            continue
        let_go = closed[0] + REACTION
        log = play(headless, game, work, opening + ["%d key ESCAPE down" % press, "%d key ESCAPE up" % let_go],
                   let_go + 80)
        opened, closes = passes_of(log, r" ui load mainmenu_frame$"), passes_of(log, r" sound play closemenu$")
        if len(opened) != 1 or len(closes) != 1:
            failures.append("Esc pressed %d passes after the menu opened and let go %d passes after it closed: "
                            "%d openings, %d closings" % (phase, REACTION, len(opened), len(closes)))

    # At the title: LOAD, Esc, then a right click; LOAD again, then BACK.
    title = game_at(demo, work, 1)
    frames = read_frames(demo)
    load, back = centre(frames, "title_frame", "title_load"), centre(frames, "selectload_frame", "load_back")
    lines, cursor, at = [], (320, 240), 20
    cursor, at = click(lines, at, cursor, *load)
    lines += ["%d key ESCAPE down" % at, "%d key ESCAPE up" % (at + 40)]
    esc_end = at + 40
    cursor, at = click(lines, at + 60, cursor, 40, 40, "r")
    right_end = at
    cursor, at = click(lines, at, cursor, *load)
    cursor, at = click(lines, at, cursor, *back)
    log = play(headless, title, work, lines, at + 10)
    loads, closes = passes_of(log, r" ui load selectload_frame$"), passes_of(log, r" sound play closemenu$")
    if len(loads) != 2:
        failures.append("the title's LOAD opened its box %d times, not twice" % len(loads))
    elif [p for p in closes if p <= esc_end]:
        failures.append("Esc closed the title's LOAD box")
    elif len([p for p in closes if p <= right_end]) != 1 or len(closes) != 2:
        failures.append("the right click and BACK closed the title's LOAD box %d times, not twice" % len(closes))

    # The switch: its words, its words again, its mark; the mark it shows
    # after each click.
    switch = next(e for e in frames["mainmenu_frame"] if e.name == "autowalk_switch")
    lines, cursor, at, looks = list(opening), (320, 240), 40, []
    for name, shows in (("autowalk_label", "×"), ("autowalk_label", "√"), ("autowalk_switch", "×")):
        cursor, at = click(lines, at, cursor, *centre(frames, "mainmenu_frame", name))
        looks.append((at, name, shows))
    log = play(headless, game, work, lines, at + 5)
    dumps = work / "switch-frames"
    shutil.rmtree(dumps, ignore_errors=True)
    shots = {at: frame_of(log, at) for at, _, _ in looks}
    play(headless, game, work, lines, at + 5, ["--dump", ",".join(str(f) for f in shots.values()), "--dump-dir",
                                                str(dumps)])
    for k, (at, name, shows) in enumerate(looks):
        got = boxed_text(dumps / ("frame-%d.ppm" % shots[at]), switch.area[:2], 2)
        if got != shows.encode("gbk"):
            failures.append("click %d on the switch's %s: it shows %r, not %s" % (
                k + 1, "words" if name == "autowalk_label" else "mark", got.decode("gbk", "replace"), shows))

    # Esc as the role steps through the north door (W let go as the door
    # opens), then a click where the menu has BACK: the door works through,
    # into the field with its music, and Esc opens the menu after it.
    log = play(headless, game, work, ["10 key W down", "400 key W up"], 400)
    door = passes_of(log, r" script open door1$")
    if not door:
        failures.append("W from the start: the north door never opened")
    else:
        at = door[0] + 1
        lines = ["10 key W down", "%d key W up" % at, "%d key ESCAPE down" % at, "%d key ESCAPE up" % (at + 30)]
        click(lines, at + 60, (320, 240), *centre(frames, "mainmenu_frame", "menu_back"))
        lines += ["%d key ESCAPE down" % (at + 300), "%d key ESCAPE up" % (at + 303)]
        log = play(headless, game, work, lines, at + 320)
        ended, faded = passes_of(log, r" script end door1$"), passes_of(log, r" stmt door1 FadeOut$")
        menus = passes_of(log, r" ui load mainmenu_frame$")
        if not ended or not faded or faded[-1] > ended[0] or not passes_of(log, r" midi run field$"):
            failures.append("Esc as the role stepped through the north door, then BACK: the door's script ended "
                            "at %s, its fade back to the view at %s" % (ended[:1] or "never", faded[-1:] or "never"))
        elif [p for p in menus if p < ended[0]] or not [p for p in menus if p > ended[0]]:
            failures.append("Esc through the north door: the menu opened at %s, the door ended at pass %d"
                            % (menus or "no pass", ended[0]))

    # Ctrl held: a cast again and again until the magic points run out;
    # none while they stay short.
    log = play(headless, game, work, ["20 key LCONTROL down", "260 key LCONTROL up"], 280)
    casts = passes_of(log, r" sound play fire$")
    mp, cost = 50, 5  # the role's magic points, the fireball's cost
    if len(casts) != mp // cost:
        failures.append("Ctrl held: %d fireballs, not the %d the magic points pay for" % (len(casts), mp // cost))
    return finish(failures)


if __name__ == "__main__":
    sys.exit(main())
