#!/usr/bin/env python3
"""Prints the performance tables from one run of scripts/bench.sh, and fails
(exit 1) when a message's own-code instruction ratio is more than 10 % above
the one recorded in docs/performance.md, or when the shipped win32 module's
median wall time for a measured message passes the floor's by more than 2 %.

  report.py RESULTS_DIR WINDOWS_BUILD...

RESULTS_DIR holds cg.<case>.plugin and cg.<case>.floor callgrind outputs
(made with --separate-callers) with a .runs file beside each, calls.<selected> host-call counts,
time.<build>.<N>.<module>.<k> send timings, pairs.<build>.<case> wall-time
pairs and module.<build>, the Windows modules."""
import collections
import glob
import os
import re
import statistics
import sys

MESSAGES = [("update", "menu update (\"AI Menu\"/\"AI Update\")"), ("first-start", "first start (file created)"),
            ("start", "normal start"), ("send/1", "send, 1 object"), ("send/1000", "send, 1,000 objects")]
SIZES = [1, 1000, 100000, 1000000]
PAIRED = [("first-start", "first start (file created)"), ("start", "normal start"),
          ("send_1000", "send, 1,000 objects")]
# A ratio may rise this far above its recorded figure before the bench fails.
REGRESSION = 1.10
# The shipped module's wall time may pass the floor's by this much (median of the pairs).
WALL_LIMIT = 1.02
WALL_GATED = "win32"
# Fewer pairs than this (scripts/bench.sh --quick) give too wide a median to hold to the limit.
WALL_PAIRS = 300
RECORDED = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "docs", "performance.md")
PLATFORM = "fenwarp::platform::"
HOST_SUFFIX = "/fenwarp_icount"


def parse_callgrind(path):
    """What one callgrind output says: the instructions run in each context (a
    function with its callers, innermost first) with the context's object, the
    objects each context name is found in, the instructions of the calls into
    a PluginMain from outside it (inclusive) and the output's total."""
    names = {}
    own = collections.Counter()
    objects = collections.defaultdict(set)
    entries = 0
    total = None
    ob = fn = cob = cfn = None
    pending_call = False

    def name_of(kind, text):
        m = re.match(r"\((\d+)\)(?: (.*))?$", text)
        if not m:
            return text
        key = (kind, m.group(1))
        if m.group(2) is not None:
            names[key] = m.group(2)
        return names[key]

    with open(path) as f:
        for line in f:
            line = line.rstrip("\n")
            if not line:
                continue
            if line.startswith("ob="):
                ob = name_of("ob", line[3:])
            elif line.startswith("fn="):
                fn = tuple(name_of("fn", line[3:]).split("'"))
                objects[fn].add(ob)
            elif line.startswith("cob="):
                cob = name_of("ob", line[4:])
            elif line.startswith("cfn="):
                cfn = tuple(name_of("fn", line[4:]).split("'"))
            elif line.startswith(("fl=", "fi=", "fe=")):
                name_of("fl", line[3:])
            elif line.startswith(("cfi=", "cfl=")):
                name_of("fl", line[4:])
            elif line.startswith("calls="):
                pending_call = True
            elif line.startswith("totals:"):
                total = int(line.split()[1])
            elif line[0].isdigit() or line[0] in "+-*":
                fields = line.split()
                cost = int(fields[1]) if len(fields) > 1 else 0
                if pending_call:
                    callee_ob = cob if cob is not None else ob
                    objects[cfn].add(callee_ob)
                    if cfn[0] == "PluginMain" and fn[0] != "PluginMain":
                        entries += cost
                    pending_call = False
                    cob = cfn = None
                else:
                    own[(ob, fn)] += cost
    return own, objects, entries, total


def attribute(path, module):
    """The instructions run inside the PluginMain of `module` (the one module
    in the output), by call context: its own (no host or platform frame above
    the instruction, the module's code and the C and C++ runtime it calls),
    the platform layer's (registry, settings file, file checks, starting a
    process: on Windows these are the system's) and the host's. Fails unless
    the three add up to what callgrind counted inside PluginMain, and all
    contexts to the output's total."""
    own, objects, entries, total = parse_callgrind(path)
    # A caller's object is that of the contexts that begin with it and its
    # own callers, as far as the context names them.
    by_prefix = collections.defaultdict(set)
    for context, obs in objects.items():
        for j in range(1, len(context) + 1):
            by_prefix[context[:j]] |= obs
    split = collections.Counter()
    outside = 0
    for (ob, context), cost in own.items():
        kind = None
        inside = False
        for i, frame in enumerate(context):
            frame_obs = {ob} if i == 0 else by_prefix.get(context[i:], set())
            frame_ob = next(iter(frame_obs)) if len(frame_obs) == 1 else ""
            in_module = frame_ob.endswith(module)
            if in_module and frame == "PluginMain":
                inside = True
                break
            if kind is None and frame_ob.endswith(HOST_SUFFIX):
                kind = "host"
            elif kind is None and in_module and frame.startswith(PLATFORM):
                kind = "platform"
        if inside:
            split[kind or "own"] += cost
        else:
            outside += cost
    counted = sum(split.values())
    if counted != entries:
        sys.exit(f"report: {path}: {counted:,} instructions found inside PluginMain by context, "
                 f"{entries:,} counted there (raise --separate-callers)")
    if total is not None and counted + outside != total:
        sys.exit(f"report: {path}: the contexts add up to {counted + outside:,}, not {total:,}")
    return split


def recorded_ratios():
    """The ratios of the instruction table in docs/performance.md, by message."""
    ratios = {}
    labels = {label: case for case, label in MESSAGES}
    with open(RECORDED) as f:
        for line in f:
            cells = [c.strip() for c in line.strip().strip("|").split("|")]
            if len(cells) >= 4 and cells[0] in labels:
                try:
                    ratios.setdefault(labels[cells[0]], float(cells[3]))
                except ValueError:
                    pass
    return ratios


def fmt(n, digits=0):
    return f"{n:,.{digits}f}"


def instruction_table(results):
    """The own-code table; answers the messages whose ratio rose more than
    REGRESSION above its recorded figure."""
    print("### Instructions per message: the module alone against the floor")
    print()
    print("| message | plug-in | floor | ratio | recorded | the host, in the plug-in's message | "
          "the platform layer, in the plug-in's message |")
    print("|---|---:|---:|---:|---:|---:|---:|")
    recorded = recorded_ratios()
    regressions = []
    for case, label in MESSAGES:
        name = case.replace("/", "_")
        path = os.path.join(results, f"cg.{name}.plugin")
        if not os.path.exists(path):
            regressions.append(f"{label}: not measured")
            continue
        with open(path + ".runs") as f:
            runs = int(f.read())
        m = attribute(path, "/Fenwarp.aip")
        fl = attribute(os.path.join(results, f"cg.{name}.floor"), "/Floor.aip")
        ratio = m["own"] / fl["own"]
        before = recorded.get(case)
        if before is None or ratio > before * REGRESSION:
            regressions.append(f"{label}: {ratio:.3f}, recorded {before if before is not None else 'nothing'}")
        print(f"| {label} | {fmt(m['own'] / runs)} | {fmt(fl['own'] / runs)} | {ratio:.3f} | "
              f"{before if before is not None else '-'} | {fmt(m['host'] / runs)} | {fmt(m['platform'] / runs)} |")
    print()
    return regressions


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


def send_table(results, builds):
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
    for build in ["native"] + builds:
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


def pairs_table(results, builds):
    """The wall-time table; answers the gated build's messages whose median
    ratio passes WALL_LIMIT."""
    print("### Wall time of the message against the floor, in pairs")
    print()
    print("| build | message | ratio (median) | 10th–90th percentile | plug-in (ms, median) | floor (ms, median) | pairs |")
    print("|---|---|---:|---:|---:|---:|---:|")
    over = []
    unjudged = []
    for build in builds:
        for case, label in PAIRED:
            path = os.path.join(results, f"pairs.{build}.{case}")
            if not os.path.exists(path):
                if build == WALL_GATED:
                    over.append(f"{build} {label}: not measured")
                continue
            with open(path) as f:
                fields = f.read().split()
            if len(fields) != 8 or fields[0] != "pairs":
                sys.exit(f"report: {path} holds no pairs")
            median, p10, p90, module_ms, floor_ms = (float(x) for x in fields[2:7])
            if build == WALL_GATED and int(fields[7]) < WALL_PAIRS:
                unjudged.append(label)
            elif build == WALL_GATED and median > WALL_LIMIT:
                over.append(f"{build} {label}: {median:.3f}")
            print(f"| {build} | {label} | {median:.3f} | {p10:.3f}–{p90:.3f} | {module_ms:.2f} | {floor_ms:.2f} | "
                  f"{int(fields[7])} |")
    print()
    if unjudged:
        print(f"Not held to the limit, with fewer than {WALL_PAIRS} pairs: " + ", ".join(unjudged) + ".\n")
    return over


def size_lines(results, builds):
    lines = []
    for build in builds:
        path = os.path.join(results, "module." + build)
        if os.path.exists(path):
            size = os.path.getsize(path)
            lines.append(f"{build} Fenwarp.aip: {size:,} bytes ({size / 1024:.1f} KiB)")
    if lines:
        print("### The modules\n\n" + "\n".join(lines) + "\n")


def main():
    results = sys.argv[1]
    builds = sys.argv[2:] or ["win32"]
    regressions = instruction_table(results)
    calls_table(results)
    send_table(results, builds)
    over = pairs_table(results, ["native"] + builds)
    size_lines(results, builds)
    failed = False
    if regressions:
        print("FAILED: own-code instructions more than 10 % above the recorded ratio: " + "; ".join(regressions))
        failed = True
    if over:
        print(f"FAILED: wall time more than {WALL_LIMIT - 1:.0%} above the floor's: " + "; ".join(over))
        failed = True
    if failed:
        return 1
    print("Own-code ratios within 10 % of those recorded; the shipped win32 module's wall time within "
          f"{WALL_LIMIT - 1:.0%} of the floor's where measured in {WALL_PAIRS} pairs or more.")
    return 0


if __name__ == "__main__":
    sys.exit(main())
