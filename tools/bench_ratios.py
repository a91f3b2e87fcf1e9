#!/usr/bin/env python3
"""Runs the paired benchmarks side by side in one run of tevbench and prints
the table of median times and ratios (Markdown), then the page faults of the
benchmarks that count them beside the price of one fault measured in the
same run: their times move with that price, which is the machine's.

With --instructions, prints instead the instructions (user space, counted
by valgrind's callgrind, the same on every machine) of one iteration of the
pairs whose times move with the price of a page fault.

usage: tools/bench_ratios.py [--instructions] [build/bench/tevbench] [repetitions]
"""
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

PAIRS = [
    ("BM_ChangeMap/huge_181x181", "BM_ParseMapText/huge_181x181"),
] + [
    ("BM_Astar181/" + c, "BM_BfsFlood181/" + c)
    for c in ("corner_to_corner", "serpentine", "walled_goal", "u_pocket", "random30")
] + [
    ("BM_FrameComposition150", "BM_Memcpy7Layers"),
    ("BM_BlendAlpha22Ours", "BM_HalfBlendOurs/593/321"),
    ("BM_FrameCasting/effects:3/menu:0", "BM_FrameCasting/effects:0/menu:0"),
    ("BM_FrameCasting/effects:3/menu:1", "BM_FrameCasting/effects:3/menu:0"),
    ("BM_ScriptLongLines/comment_at_cap", "BM_ReadScriptFile/comment_at_cap"),
    ("BM_GoLineStart/200000", "BM_FindLineStartInString/200000"),
    ("BM_SaveLargeWorld", "BM_FormatSaveLines"),
]

# 64 MiB of fresh memory touched page by page: the price of one fault.
FAULT_PRICE = "BM_FreshPages/MiB:64"

# The pairs whose times move with the price of a page fault, each
# benchmark with the function that does one iteration's work (callgrind
# counts the instructions inside it).
INSTRUCTION_PAIRS = [
    (("BM_ScriptLongLines/comment_at_cap", "*::RunToEnd(*"),
     ("BM_ReadScriptFile/comment_at_cap", "*::ReadDataFile(*")),
]


def run_name(b):
    return re.sub(r"/iterations:\d+$", "", b["run_name"])


def times(exe, reps):
    names = sorted({n for pair in PAIRS for n in pair} | {FAULT_PRICE})
    pattern = "^(" + "|".join(names) + r")(/iterations:[0-9]+)?$"
    out = subprocess.run(
        [exe, "--benchmark_filter=" + pattern, "--benchmark_repetitions=" + reps,
         "--benchmark_report_aggregates_only=true", "--benchmark_format=json"],
        check=True, capture_output=True, text=True).stdout
    medians = {}
    for b in json.loads(out)["benchmarks"]:
        if b.get("aggregate_name") == "median":
            scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b["time_unit"]]
            medians[run_name(b)] = (b["real_time"] * scale, b["cpu_time"] * scale, b)
    print("| measure | ms (wall / CPU) | beside | ms (wall / CPU) | ratio (CPU) |")
    print("|---|---|---|---|---|")
    for ours, floor in PAIRS:
        a, b = medians.get(ours), medians.get(floor)
        if not a or not b:
            print(f"| `{ours}` | missing | `{floor}` | | |")
            continue
        print(f"| `{ours}` | {a[0]:.3f} / {a[1]:.3f} | `{floor}` | {b[0]:.3f} / {b[1]:.3f} | {a[1] / b[1]:.2f}× |")
    price = medians.get(FAULT_PRICE)
    if not price:
        print(f"\n`{FAULT_PRICE}` missing: no price of a page fault")
        return
    seconds = price[2]["s_per_fault"]
    print(f"\nA page fault costs {seconds * 1e6:.2f} µs of CPU time here (`{FAULT_PRICE}`).\n")
    print("| measure | page faults an iteration | their price | CPU ms |")
    print("|---|---|---|---|")
    for name, (_, cpu, b) in sorted(medians.items()):
        if "faults" in b and name != FAULT_PRICE:
            print(f"| `{name}` | {b['faults']:.0f} | {b['faults'] * seconds * 1e3:.1f} ms | {cpu:.1f} |")


def instructions(exe, name, function, folder):
    """Instructions of one iteration of the benchmark `name` inside
    `function`, counted by callgrind."""
    out_file = os.path.join(folder, "callgrind.out")
    run = subprocess.run(
        ["valgrind", "--tool=callgrind", "--callgrind-out-file=" + out_file, "--toggle-collect=" + function,
         exe, "--benchmark_filter=^" + name + "$", "--benchmark_min_time=0", "--benchmark_format=json"],
        check=True, capture_output=True, text=True)
    iterations = json.loads(run.stdout)["benchmarks"][0]["iterations"]
    with open(out_file) as f:
        total = next(int(line.split()[1]) for line in f if line.startswith("totals:"))
    return total / iterations


def counts(exe):
    if not shutil.which("valgrind"):
        sys.exit("bench_ratios.py: --instructions needs valgrind (apt-get install valgrind)")
    print("| measure | instructions | beside | instructions | ratio |")
    print("|---|---|---|---|---|")
    with tempfile.TemporaryDirectory() as folder:
        for (ours, ours_fn), (floor, floor_fn) in INSTRUCTION_PAIRS:
            a = instructions(exe, ours, ours_fn, folder)
            b = instructions(exe, floor, floor_fn, folder)
            print(f"| `{ours}` | {a / 1e6:.1f} M | `{floor}` | {b / 1e6:.1f} M | {a / b:.2f}× |")


def main():
    args = sys.argv[1:]
    count = "--instructions" in args
    args = [a for a in args if a != "--instructions"]
    exe = args[0] if args else "build/bench/tevbench"
    if count:
        counts(exe)
    else:
        times(exe, args[1] if len(args) > 1 else "5")


if __name__ == "__main__":
    main()
