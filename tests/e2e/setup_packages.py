#!/usr/bin/env python3
"""Every program a test script asks for (its `need_tools` line) comes, on a
fresh Debian 12, from a package tools/setup.sh installs, one those bring
with them, or one every Debian system has (priority "required"): a program
that happens to be on this machine would otherwise keep CI green here and
fail on a new one.

Usage: setup_packages.py SOURCE_DIR"""
import os
import pathlib
import re
import shutil
import subprocess
import sys

# Where a Debian package puts programs (not /usr/local, nor a user's own).
SYSTEM_PATH = "/usr/sbin:/usr/bin:/sbin:/bin"


def installed():
    """Each installed package: (priority, essential, its dependencies as
    lists of alternatives), and the virtual packages each provides."""
    out = subprocess.run(["dpkg-query", "-W", "-f=${db:Status-Abbrev}\t${Package}\t${Priority}\t${Essential}\t"
                          "${Pre-Depends}, ${Depends}\t${Provides}\n"],
                         check=True, capture_output=True, text=True).stdout
    packages, provides = {}, {}
    for line in out.splitlines():
        status, name, priority, essential, depends, provided = line.split("\t")
        if not status.startswith("ii"):
            continue
        alternatives = [[re.split(r"[\s(:]", alt.strip())[0] for alt in dep.split("|")]
                        for dep in depends.split(",") if dep.strip()]
        packages[name] = (priority, essential == "yes", alternatives)
        for p in provided.split(","):
            if p.strip():
                provides.setdefault(re.split(r"[\s(:]", p.strip())[0], []).append(name)
    return packages, provides


def brought(roots, packages, provides):
    """The installed packages that the packages `roots` depend on, however
    deeply (with each one's installed alternative)."""
    seen, todo = set(), list(roots)
    while todo:
        name = todo.pop()
        for real in [name] if name in packages else provides.get(name, []):
            if real in seen:
                continue
            seen.add(real)
            for alternatives in packages[real][2]:
                todo += [a for a in alternatives if a in packages or a in provides][:1]
    return seen


def owner(path):
    """The package that installed the file `path` (also through the merged
    /bin and /usr/bin, and alternatives' links)."""
    for p in dict.fromkeys([path, os.path.realpath(path)]):
        for q in (p, re.sub(r"^/usr/", "/", p), re.sub(r"^/(s?bin)/", r"/usr/\1/", p)):
            out = subprocess.run(["dpkg-query", "-S", q], capture_output=True, text=True).stdout
            if out:
                return out.split(":")[0]
    return None


def main():
    root = pathlib.Path(sys.argv[1])
    setup = (root / "tools" / "setup.sh").read_text(encoding="utf-8")
    listed = re.search(r"^packages=\((.*?)^\)", setup, re.S | re.M).group(1).split()
    tools = set()
    for script in sorted(root.glob("tests/**/*.sh")):
        for line in re.findall(r"^\s*need_tools ([^#;\n]+)", script.read_text(encoding="utf-8"), re.M):
            tools.update(line.split())
    packages, provides = installed()
    given = brought(listed, packages, provides)
    faults = []
    for tool in sorted(tools):
        path = shutil.which(tool, path=SYSTEM_PATH)
        package = owner(path) if path else None
        if not package:
            faults.append("%s: not installed here, or by no package" % tool)
            continue
        priority, essential, _ = packages[package]
        if package not in given and priority != "required" and not essential:
            faults.append("%s: from the package %s, which tools/setup.sh does not install" % (tool, package))
    for f in faults:
        print("FAIL:", f)
    print("%d programs the tests ask for, %d faults" % (len(tools), len(faults)))
    return 1 if faults or not tools else 0


if __name__ == "__main__":
    sys.exit(main())
