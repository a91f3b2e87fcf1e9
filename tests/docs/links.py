#!/usr/bin/env python3
"""Every link between the README and the documents under docs/ leads to a
file of the checkout, and a link to a heading (#anchor) to a heading that
is there, as GitHub names headings; every document under docs/ is reached
from the README.

Usage: links.py SOURCE_DIR"""
import pathlib
import re
import sys

LINK = re.compile(r"\[[^\]]*\]\(([^)\s]+)\)")


def anchors(path):
    """The anchors GitHub gives the headings of a Markdown file."""
    found = set()
    for line in path.read_text(encoding="utf-8").splitlines():
        m = re.match(r"#+\s+(.*)", line)
        if m:
            text = re.sub(r"[^\w\- ]", "", m.group(1).strip().lower())
            found.add(text.replace(" ", "-"))
    return found


def main():
    root = pathlib.Path(sys.argv[1]).resolve()
    pages = [root / "README.md"] + sorted((root / "docs").glob("*.md"))
    faults, reached = [], set()
    for page in pages:
        text = re.sub(r"```.*?```", "", page.read_text(encoding="utf-8"), flags=re.S)
        for target in LINK.findall(text):
            if re.match(r"[a-z]+:", target):
                continue
            file, _, anchor = target.partition("#")
            dest = (page.parent / file).resolve() if file else page
            where = "%s: %s" % (page.relative_to(root), target)
            if not dest.exists():
                faults.append(where + ": no such file")
                continue
            if page.name == "README.md":
                reached.add(dest)
            if anchor and dest.suffix == ".md" and anchor not in anchors(dest):
                faults.append(where + ": no such heading")
    faults += ["docs/%s: not linked from the README" % p.name for p in pages[1:] if p not in reached]
    for f in faults:
        print("FAIL:", f)
    print("%d pages, %d faults" % (len(pages), len(faults)))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
