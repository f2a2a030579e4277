#!/usr/bin/env python3
"""Prints the performance tables from one run of scripts/bench.sh, and fails
(exit 1) when a message's own-code instruction ratio is more than 10 % above
the one recorded in docs/performance.md, or when the shipped win32 module's
wall time for a measured message is shown to pass the floor's by more than
2 %: when the 95 % interval of the median of its per-pair ratios lies wholly
above 1.02.

  report.py RESULTS_DIR WINDOWS_BUILD...

RESULTS_DIR holds cg.<case>.plugin and cg.<case>.floor callgrind outputs
(made with --separate-callers) with a .runs file beside each, calls.<selected> host-call counts,
time.<build>.<N>.<module>.<k> send timings, pairs.<build>.<case> wall-time
pairs (as `fenwarp_timing pairs` prints them) and module.<build>, the Windows
modules."""
import collections
from fractions import Fraction
import glob
import math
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
# The shipped module's wall time may pass the floor's by this much: the
# median of the per-pair ratios. The bench fails only when the interval that
# holds the true median with this confidence lies wholly above the limit.
WALL_LIMIT = 1.02
WALL_GATED = "win32"
CONFIDENCE = 0.95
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
    """The wall-time table; answers the gated build's messages shown to pass
    WALL_LIMIT (see over_limit)."""
    print("### Wall time of the message against the floor, in pairs")
    print()
    print(f"| build | message | ratio (median) | {CONFIDENCE:.0%} interval of the median | 10th–90th percentile | "
          "median, plug-in first / floor first | plug-in (ms, median) | floor (ms, median) | pairs |")
    print("|---|---|---:|---:|---:|---:|---:|---:|---:|")
    over = []
    for build in builds:
        for case, label in PAIRED:
            path = os.path.join(results, f"pairs.{build}.{case}")
            if not os.path.exists(path):
                if build == WALL_GATED:
                    over.append(f"{build} {label}: not measured")
                continue
            w = wall_time(read_pairs(path))
            interval = "too few pairs" if w["interval"] is None else f"{w['interval'][0]:.3f}–{w['interval'][1]:.3f}"
            if build == WALL_GATED and w["interval"] is None:
                over.append(f"{build} {label}: too few pairs to judge")
            elif build == WALL_GATED and over_limit(w):
                over.append(f"{build} {label}: median {w['median']:.3f}, interval {interval}")
            print(f"| {build} | {label} | {w['median']:.3f} | {interval} | {w['p10']:.3f}–{w['p90']:.3f} | "
                  f"{w['module_first']:.3f} / {w['floor_first']:.3f} | {w['module_ms']:.2f} | {w['floor_ms']:.2f} | "
                  f"{w['pairs']} |")
    print()
    return over


def read_pairs(path):
    """The pairs of one `fenwarp_timing pairs` output: (plug-in ms, floor ms,
    whether the plug-in ran first) each."""
    with open(path) as f:
        lines = f.read().splitlines()
    head = lines[0].split() if lines else []
    if len(head) != 3 or head[0] != "pairs" or len(lines) - 1 != int(head[2]):
        sys.exit(f"report: {path} holds no complete set of pairs")
    pairs = []
    for line in lines[1:]:
        module_ms, floor_ms, first = line.split()
        pairs.append((float(module_ms), float(floor_ms), first == "module"))
    return pairs


def quantile(values, q):
    ordered = sorted(values)
    return ordered[int(q * (len(ordered) - 1) + 0.5)]


def median_interval(values, confidence=CONFIDENCE):
    """The distribution-free interval of the median: the k-th smallest and the
    k-th largest value, k the largest rank for which fewer than k of the
    values fall below the median with probability at most (1 - confidence) / 2
    (the binomial with p = 1/2), so that the interval holds the true median
    with at least `confidence` whatever the values' distribution, provided
    the values are independent. None with too few values for any interval."""
    ordered = sorted(values)
    n = len(ordered)
    # In counts of the 2**n equally likely outcomes, exactly: 2**n is no float.
    tail = Fraction(round((1 - confidence) * 10**6), 2 * 10**6) * 2**n
    below = 0  # how many outcomes have fewer than k values below the median
    k = 0
    while k < n // 2 and below + math.comb(n, k) <= tail:
        below += math.comb(n, k)
        k += 1
    if k == 0:
        return None
    return ordered[k - 1], ordered[n - k]


def wall_time(pairs):
    """The figures of one set of pairs, the ratio being the plug-in's time
    over the floor's in each pair."""
    ratios = [m / f for m, f, _ in pairs]
    return {
        "median": statistics.median(ratios),
        "interval": median_interval(ratios),
        "p10": quantile(ratios, 0.1),
        "p90": quantile(ratios, 0.9),
        "module_first": statistics.median(m / f for m, f, first in pairs if first),
        "floor_first": statistics.median(m / f for m, f, first in pairs if not first),
        "module_ms": statistics.median(m for m, _, _ in pairs),
        "floor_ms": statistics.median(f for _, f, _ in pairs),
        "pairs": len(pairs),
    }


def over_limit(figures):
    """Whether the figures show the plug-in more than WALL_LIMIT above the
    floor: the whole interval of the median above it."""
    return figures["interval"] is not None and figures["interval"][0] > WALL_LIMIT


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
        print(f"FAILED: {WALL_GATED} wall time more than {WALL_LIMIT - 1:.0%} above the floor's (the {CONFIDENCE:.0%} "
              "interval of the median wholly above the limit): " + "; ".join(over))
        failed = True
    if failed:
        return 1
    print(f"Own-code ratios within 10 % of those recorded; no {CONFIDENCE:.0%} interval of the shipped {WALL_GATED} "
          f"module's median wall-time ratio lies wholly above {WALL_LIMIT:.2f}.")
    return 0


if __name__ == "__main__":
    sys.exit(main())
