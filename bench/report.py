#!/usr/bin/env python3
"""Prints the performance tables from one run of scripts/bench.sh.

  report.py RESULTS_DIR

RESULTS_DIR holds time.<case>.json (Google Benchmark), cg.<case> callgrind outputs
with cg.<case>.runs beside each, calls.<selected> host-call counts, and
module.<build> copies of the module for the size table."""
import json
import os
import re
import subprocess
import sys

CASES = ["message/module", "message/floor", "startup", "send/1", "send/1000", "send/100000"]


def callgrind(path):
    """Total instructions, and instructions spent in each object's own code."""
    names = {}  # compressed "(n)" -> name, per kind
    by_object = {}
    total = 0
    ob = None
    skip_next_cost = False

    def name_of(kind, text):
        m = re.match(r"\((\d+)\)(?: (.*))?", text)
        if not m:
            return text
        key = (kind, m.group(1))
        if m.group(2) is not None:
            names[key] = m.group(2)
        return names.get(key, text)

    with open(path) as f:
        for line in f:
            line = line.rstrip("\n")
            if line.startswith("ob="):
                ob = name_of("ob", line[3:])
            elif line.startswith("cob="):
                name_of("ob", line[4:])
            elif line.startswith("calls="):
                skip_next_cost = True
            elif line.startswith("totals:") or line.startswith("summary:"):
                total = int(line.split()[1])
            elif line and (line[0].isdigit() or line[0] in "+-*"):
                if skip_next_cost:
                    skip_next_cost = False
                    continue
                fields = line.split()
                if len(fields) >= 2:
                    by_object[ob] = by_object.get(ob, 0) + int(fields[1])
    return total, by_object


def own(by_object, suffix):
    return sum(n for ob, n in by_object.items() if ob and ob.endswith(suffix))


def fmt(n):
    return f"{n:,.0f}"


def times(results):
    out = {}
    benchmarks = []
    for name in sorted(os.listdir(results)):
        if name.startswith("time.") and name.endswith(".json"):
            with open(os.path.join(results, name)) as f:
                benchmarks += json.load(f)["benchmarks"]
    # The median of the repetitions, or the one run when there was one.
    for b in benchmarks:
        median = b.get("aggregate_name") == "median"
        if median or (b.get("run_type") == "iteration" and b["run_name"] not in out):
            unit = {"ns": 1e-3, "us": 1.0, "ms": 1e3, "s": 1e6}[b["time_unit"]]
            out[b["run_name"]] = b["real_time"] * unit
    return out


def main():
    results = sys.argv[1]
    wall = times(results)
    counts = {}
    print("| case | time (median, µs) | instructions per run | of which in the module's own code |")
    print("|---|---:|---:|---:|")
    for case in CASES:
        cg = os.path.join(results, "cg." + case.replace("/", "_"))
        if not os.path.exists(cg):
            continue
        with open(cg + ".runs") as f:
            runs = int(f.read())
        total, by_object = callgrind(cg)
        mine = own(by_object, "/Floor.aip") if case == "message/floor" else own(by_object, "/Fenwarp.aip")
        counts[case] = (total / runs, mine / runs)
        t = wall.get(case)
        print(f"| {case} | {t:,.1f} | {fmt(total / runs)} | {fmt(mine / runs)} |" if t is not None else
              f"| {case} | - | {fmt(total / runs)} | {fmt(mine / runs)} |")
    if "message/module" in counts and "message/floor" in counts:
        m, f = counts["message/module"][0], counts["message/floor"][0]
        print()
        print(f"Ratio module / floor for one \"AI Menu\"/\"AI Update\" message, in instructions: {m / f:.4f} "
              f"(the module's extra: {fmt(m - f)} instructions)")
        if "message/module" in wall and "message/floor" in wall:
            print(f"Ratio module / floor in time (median): {wall['message/module'] / wall['message/floor']:.3f}")

    print()
    print("| selected objects | host calls per send |")
    print("|---:|---:|")
    for n in (1, 1000, 100000):
        path = os.path.join(results, f"calls.{n}")
        if os.path.exists(path):
            with open(path) as f:
                total = [l.split("\t")[1] for l in f.read().splitlines() if l.startswith("total\t")]
            print(f"| {n:,} | {total[0] if total else '?'} |")

    print()
    print("| module | size (bytes) | stripped (bytes) |")
    print("|---|---:|---:|")
    for build, strip in (("native", "strip"), ("win32", "i686-w64-mingw32-strip")):
        path = os.path.join(results, "module." + build)
        if not os.path.exists(path):
            continue
        stripped = path + ".stripped"
        subprocess.run([strip, "-o", stripped, path], check=True)
        print(f"| {build} Fenwarp.aip | {os.path.getsize(path):,} | {os.path.getsize(stripped):,} |")
    imports = os.path.join(results, "imports.win32")
    if os.path.exists(imports):
        print()
        print("win32 imports (i686-w64-mingw32-objdump -p):")
        with open(imports) as f:
            print(f.read().rstrip())


if __name__ == "__main__":
    main()
