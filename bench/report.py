#!/usr/bin/env python3
"""Prints the performance tables from one run of scripts/bench.sh, and fails
(exit 1) when the plug-in's own instructions for a message pass 1.2 times the
floor's.

  report.py RESULTS_DIR [WINDOWS_BUILD]

RESULTS_DIR holds cg.<case> callgrind outputs with cg.<case>.runs beside each,
calls.<selected> host-call counts, time.<build>.<N>.<module>.<k> send timings,
startup.<build> start-up pairs, and module.<build>, the Windows module
(WINDOWS_BUILD names the build, win32 unless given)."""
import glob
import os
import re
import statistics
import sys

MESSAGES = [("update", "menu update (\"AI Menu\"/\"AI Update\")"), ("first-start", "first start (file created)"),
            ("start", "normal start"), ("send/1", "send, 1 object"), ("send/1000", "send, 1,000 objects")]
SIZES = [1, 1000, 100000, 1000000]
LIMIT = 1.2
PLATFORM = "fenwarp::platform::"


def parse_callgrind(path):
    """Call edges: (caller ob, caller fn, callee ob, callee fn, inclusive Ir)."""
    names = {}
    edges = []
    ob = fn = None
    cob = cfn = None
    pending_call = False

    def name_of(kind, text):
        m = re.match(r"\((\d+)\)(?: (.*))?$", text)
        if not m:
            return text
        key = (kind, m.group(1))
        if m.group(2) is not None:
            names[key] = m.group(2)
        return names.get(key, text)

    with open(path) as f:
        for line in f:
            line = line.rstrip("\n")
            if not line:
                continue
            if line.startswith("ob="):
                ob = name_of("ob", line[3:])
            elif line.startswith("fn="):
                fn = name_of("fn", line[3:])
            elif line.startswith("cob="):
                cob = name_of("ob", line[4:])
            elif line.startswith("cfn="):
                cfn = name_of("fn", line[4:])
            elif line.startswith(("fl=", "fi=", "fe=")):
                name_of("fl", line[3:])
            elif line.startswith(("cfi=", "cfl=")):
                name_of("fl", line[4:])
            elif line.startswith("calls="):
                pending_call = True
            elif line[0].isdigit() or line[0] in "+-*":
                fields = line.split()
                cost = int(fields[1]) if len(fields) > 1 else 0
                if pending_call:
                    edges.append((ob, fn, cob if cob is not None else ob, cfn, cost))
                    pending_call = False
                    cob = cfn = None
    return edges


def alone(edges, module_suffix, host_suffix):
    """The module's instructions without the host's and the system's: all it
    ran inside PluginMain (its own code and the C and C++ runtime it calls),
    less what ran inside the host calls it made and inside its calls to the
    platform layer (on Windows, the system itself). Also the host's part."""
    def is_module(o):
        return o is not None and o.endswith(module_suffix)

    entry = sum(c for o, f, co, cf, c in edges if cf == "PluginMain" and is_module(co) and not is_module(o))
    host = sum(c for o, f, co, cf, c in edges if is_module(o) and co is not None and co.endswith(host_suffix))
    system = sum(c for o, f, co, cf, c in edges
                 if is_module(o) and is_module(co) and cf and cf.startswith(PLATFORM) and not f.startswith(PLATFORM))
    return entry - host - system, host


def fmt(n, digits=0):
    return f"{n:,.{digits}f}"


def instruction_table(results):
    print("### Instructions per message: the module alone against the floor")
    print()
    print("| message | plug-in | floor | ratio | the host, in the plug-in's message |")
    print("|---|---:|---:|---:|---:|")
    worst = 0.0
    for case, label in MESSAGES:
        path = os.path.join(results, "cg." + case.replace("/", "_"))
        if not os.path.exists(path):
            continue
        with open(path + ".runs") as f:
            runs = int(f.read())
        edges = parse_callgrind(path)
        m, m_host = alone(edges, "/Fenwarp.aip", "/fenwarp_icount")
        fl, _ = alone(edges, "/Floor.aip", "/fenwarp_icount")
        ratio = m / fl
        worst = max(worst, ratio)
        print(f"| {label} | {fmt(m / runs)} | {fmt(fl / runs)} | {ratio:.3f} | {fmt(m_host / runs)} |")
    print()
    return worst


def calls_table(results):
    print("### Host calls per send")
    print()
    print("| selected objects | host calls per send |")
    print("|---:|---:|")
    for n in SIZES:
        path = os.path.join(results, f"calls.{n}")
        if os.path.exists(path):
            with open(path) as f:
                total = [l.split("\t")[1] for l in f.read().splitlines() if l.startswith("total\t")]
            print(f"| {n:,} | {total[0] if total else '?'} |")
    print()


def send_table(results, win):
    rows = {}
    for path in glob.glob(os.path.join(results, "time.*")):
        build, n, module, _ = os.path.basename(path).split(".")[1:5]
        with open(path) as f:
            fields = f.read().split()
        if len(fields) != 5 or fields[0] != "send":
            continue
        rows.setdefault((build, int(n), module), []).append([float(x) for x in fields[2:]])
    if not rows:
        return
    print("### The send through the host's EMF writer")
    print()
    print("| build | objects | send, plug-in (ms) | floor: the host (ms) | per object, plug-in (µs) | "
          "per object, floor (µs) | plug-in's share per object (µs) | memory per object, plug-in (bytes) | "
          "floor: the host (bytes) | plug-in's share (bytes) | the drawing itself (bytes per object) |")
    print("|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|")
    for build in ("native", win):
        for n in SIZES:
            m, f = rows.get((build, n, "module")), rows.get((build, n, "floor"))
            if not m or not f:
                continue
            tm, tf = statistics.median(r[0] for r in m), statistics.median(r[0] for r in f)
            mm, mf = statistics.median(r[1] for r in m), statistics.median(r[1] for r in f)
            drawing = statistics.median(r[2] for r in m)
            um, uf = tm * 1000 / n, tf * 1000 / n
            print(f"| {build} | {n:,} | {fmt(tm, 1)} | {fmt(tf, 1)} | {fmt(um, 2)} | {fmt(uf, 2)} | {um - uf:+,.2f} | "
                  f"{fmt(mm)} | {fmt(mf)} | {mm - mf:+,.0f} | {fmt(drawing)} |")
    print()


def startup_table(results, win):
    path = os.path.join(results, "startup." + win)
    if not os.path.exists(path):
        return
    print("### Start-up under Wine against the empty module (load, start-up, shut-down, unload)")
    print()
    print("| start | ratio (median) | 10th–90th percentile | plug-in (ms, median) | empty module (ms, median) |")
    print("|---|---:|---:|---:|---:|")
    with open(path) as f:
        for line in f:
            fields = line.split()
            if len(fields) == 7 and fields[0] == "startup":
                kind = "first start (file created)" if fields[1] == "first" else "normal start"
                print(f"| {kind} | {float(fields[2]):.2f} | {float(fields[3]):.2f}–{float(fields[4]):.2f} | "
                      f"{float(fields[5]):.2f} | {float(fields[6]):.2f} |")
    print()


def size_line(results, win):
    path = os.path.join(results, "module." + win)
    if os.path.exists(path):
        size = os.path.getsize(path)
        print(f"### The module\n\n{win} Fenwarp.aip: {size:,} bytes ({size / 1024:.1f} KiB)")
        print()


def main():
    results = sys.argv[1]
    win = sys.argv[2] if len(sys.argv) > 2 else "win32"
    worst = instruction_table(results)
    calls_table(results)
    send_table(results, win)
    startup_table(results, win)
    size_line(results, win)
    if worst > LIMIT:
        print(f"FAILED: a message's ratio is {worst:.3f}, above {LIMIT}")
        return 1
    print(f"All ratios at or below {LIMIT} (highest {worst:.3f}).")
    return 0


if __name__ == "__main__":
    sys.exit(main())
