#!/usr/bin/env python3
"""Every program of the build that docs/benchmarks.md runs is built by the
one command it names for them, `cmake --build build --target benchmarks`:
each is an input of the Ninja target `benchmarks`.

Usage: bench_programs.py NINJA BUILD_DIR SOURCE_DIR"""
import pathlib
import re
import subprocess
import sys


def main():
    ninja, build, source = sys.argv[1], pathlib.Path(sys.argv[2]), pathlib.Path(sys.argv[3])
    text = (source / "docs" / "benchmarks.md").read_text(encoding="utf-8")
    if "--target benchmarks" not in text:
        print("FAIL: docs/benchmarks.md names no command that builds the benchmarks")
        return 1
    named = sorted(set(re.findall(r"\bbuild/([\w/-]+)", text)))
    programs = [n for n in named if (build / n).is_file() and (build / n).stat().st_mode & 0o111]
    query = subprocess.run([ninja, "-C", str(build), "-t", "query", "benchmarks"],
                           check=True, capture_output=True, text=True).stdout
    inputs = {line.strip() for line in query.splitlines()}
    faults = [p for p in programs if p not in inputs]
    for p in faults:
        print("FAIL: build/%s is run by docs/benchmarks.md but not built by the benchmarks target" % p)
    print("programs run: %s" % ", ".join(programs))
    return 1 if faults or not programs else 0


if __name__ == "__main__":
    sys.exit(main())
