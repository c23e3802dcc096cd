#!/usr/bin/env python3
"""Turns the benchmark's raw figures into one table with ratios to the floor.

Reads the driver's "MQBENCH <row> <program> <value> <samples>" lines, Google Benchmark's JSON,
the executables and the link map of marrowquill.exe's second link, prints the table and, with
--write-doc, puts it into docs/performance.md between its markers.
"""
import argparse
import datetime
import json
import os
import platform
import re
import sys

BEGIN = "<!-- bench:begin -->"
END = "<!-- bench:end -->"
GOAL_RATIO = 1.2
SIZE_AIM = 64 * 1024

# Output sections that take bytes in the file; .bss and the debug sections take none.
RUNTIME_PARTS = {"libstdc++ (C++ runtime)", "libgcc, libgcc_eh (unwinder, helpers)",
                 "winpthreads", "mingwex, mingw32, crt start-up"}

FILE_SECTIONS = {".text", ".data", ".rdata", ".eh_frame", ".pdata", ".xdata", ".idata",
                 ".CRT", ".tls", ".rsrc", ".reloc", ".edata"}


def read_driver(path):
    rows = {}
    errors = []
    with open(path, encoding="utf-8", errors="replace") as f:
        for line in f:
            parts = line.split()
            if parts[:1] == ["MQBENCH"] and len(parts) == 5:
                rows[(parts[1], parts[2])] = (float(parts[3]), int(parts[4]))
            elif parts[:1] == ["MQBENCH-ERROR"]:
                errors.append(line.strip())
    return rows, errors


def read_format_bench(path):
    with open(path, encoding="utf-8") as f:
        data = json.load(f)
    medians = {}
    for b in data["benchmarks"]:
        if b.get("aggregate_name") == "median":
            medians[b["run_name"]] = b["real_time"] if b["time_unit"] == "ns" else None
    return medians


def category(source):
    """Which part of the build an input section came from."""
    if "libstdc++.a" in source or "libsupc++.a" in source:
        return "libstdc++ (C++ runtime)"
    if "libgcc.a" in source or "libgcc_eh.a" in source:
        return "libgcc, libgcc_eh (unwinder, helpers)"
    if "libwinpthread.a" in source or "libpthread.a" in source:
        return "winpthreads"
    if "libmingwex.a" in source or "libmingw32.a" in source or re.search(
            r"/crt[^/]*\.o$", source):
        return "mingwex, mingw32, crt start-up"
    if "CMakeFiles/marrowquill.dir" in source and source.endswith(".res"):
        return "resources (icon, version)"
    if "CMakeFiles/marrowquill.dir" in source or "libmq_core.a" in source:
        return "program's own objects"
    if ".a(" in source:
        return "import tables and thunks (system DLLs)"
    if source.startswith("dll stuff"):
        return "base relocations"
    return "linker-made (other)"


def member(source):
    m = re.search(r"/([^/]+\.a)\(([^)]+)\)$", source)
    return f"{m.group(1)}({m.group(2)})" if m else os.path.basename(source)


def read_map(path):
    """Bytes per category and per archive member, from the input sections of the map."""
    per_category = {}
    per_member = {}
    per_section = {}
    output = None
    pending = None
    line_re = re.compile(r"^\s+0x([0-9a-f]+)\s+0x([0-9a-f]+)\s+(\S.*)$")
    with open(path, encoding="utf-8", errors="replace") as f:
        for raw in f:
            line = raw.rstrip("\n")
            top = re.match(r"^(\S+)", line)
            if top and not line.startswith(" "):
                output = top.group(1)
                pending = None
                continue
            if output not in FILE_SECTIONS:
                continue
            m = re.match(r"^ (\.\S+|COMMON)\s+0x([0-9a-f]+)\s+0x([0-9a-f]+)\s+(\S.*)$", line)
            if m:
                size, source = int(m.group(3), 16), m.group(4)
            elif re.match(r"^ (\.\S+|COMMON)$", line):
                pending = line.strip()
                continue
            elif pending and line_re.match(line):
                m = line_re.match(line)
                size, source = int(m.group(2), 16), m.group(3)
                pending = None
            else:
                continue
            if size == 0:
                continue
            cat = category(source)
            per_category[cat] = per_category.get(cat, 0) + size
            per_section.setdefault(cat, {})
            per_section[cat][output] = per_section[cat].get(output, 0) + size
            if ".a(" in source:
                key = member(source)
                per_member[key] = per_member.get(key, 0) + size
    return per_category, per_section, per_member


def ratio(value, floor):
    if floor is None or value is None:
        return None
    if floor == 0:
        return None
    return value / floor


def fmt_ratio(r):
    return "-" if r is None else f"{r:.2f}"


def kib(value):
    return f"{value / 1024:.0f} KiB"


def build_tables(rows, medians, exe, floor_exe, mapped_exe, map_path):
    def pair(key):
        m = rows.get((key, "marrowquill"))
        f = rows.get((key, "floor"))
        return m, f

    lines = []
    lines.append("| figure | Marrowquill | floor | ratio | goal | met |")
    lines.append("| --- | ---: | ---: | ---: | --- | --- |")
    misses = []

    # One row against the floor; cells(m, f) gives the row's name and the two figures as shown.
    def ratio_row(label, key, cells):
        m, f = pair(key)
        if not m or not f:
            lines.append(f"| {label} | missing | missing | - | <= {GOAL_RATIO} x floor | no |")
            misses.append(label)
            return
        r = ratio(m[0], f[0])
        met = r is not None and r <= GOAL_RATIO
        if not met:
            misses.append(label)
        name, mine, floor = cells(m, f)
        lines.append(f"| {name} | {mine} | {floor} | {fmt_ratio(r)} | "
                     f"<= {GOAL_RATIO} x floor | {'yes' if met else 'no'} |")

    def time_row(label, key):
        ratio_row(label, key, lambda m, f: (f"{label}, median of {m[1]}", f"{m[0]:.1f} ms",
                                            f"{f[0]:.1f} ms"))

    def memory_row(label, key):
        ratio_row(label, key, lambda m, f: (label, kib(m[0]), kib(f[0])))

    time_row("start-up: CreateProcess to icon", "startup_ms")
    time_row("response: Ctrl+Shift+R to focused field", "response_ms")
    time_row("action: button release to browser", "action_ms")
    cycles = rows.get(("private_cycles", "marrowquill"), (0, 0))[1]
    memory_row("private bytes after start", "private_start")
    memory_row("working set after start", "working_set_start")
    memory_row(f"private bytes after {cycles} dialog cycles", "private_cycles")
    memory_row(f"working set after {cycles} dialog cycles", "working_set_cycles")
    m, f = pair("idle_cpu_ms")
    if m and f:
        met = m[0] == 0
        if not met:
            misses.append("idle CPU")
        lines.append(f"| idle: CPU time in {m[1]} s of waiting | {m[0]:.0f} ms | {f[0]:.0f} ms | "
                     f"{fmt_ratio(ratio(m[0], f[0]))} | 0 | {'yes' if met else 'no'} |")
    else:
        lines.append("| idle: CPU time | missing | missing | - | 0 | no |")
        misses.append("idle CPU")
    size = os.path.getsize(exe)
    floor_size = os.path.getsize(floor_exe)
    met = size <= SIZE_AIM
    if not met:
        misses.append("size")
    lines.append(f"| size: marrowquill.exe | {size} B | {floor_size} B | "
                 f"{fmt_ratio(ratio(size, floor_size))} | <= {SIZE_AIM} B | "
                 f"{'yes' if met else 'no'} |")

    runtime = sum(total for cat, total in read_map(map_path)[0].items() if cat in RUNTIME_PARTS)
    lines.append(f"| size: of which the statically linked runtime | {runtime} B | | | | |")

    lines.append("")
    lines.append("Host micro-benchmarks (Release build, median of 5 repetitions; the floor is "
                 "snprintf doing the same work):")
    lines.append("")
    lines.append("| benchmark | ours | snprintf | ratio |")
    lines.append("| --- | ---: | ---: | ---: |")
    for ours, theirs in (("FormatToBufferHex", "SnprintfHex"),
                         ("FormatTextHex", "SnprintfTextHex"),
                         ("EncodeQueryExpression", "SnprintfEncodeExpression")):
        a, b = medians.get(ours), medians.get(theirs)
        if a is None or b is None:
            lines.append(f"| {ours} | missing | missing | - |")
            continue
        lines.append(f"| {ours} vs {theirs} | {a:.1f} ns | {b:.1f} ns | {a / b:.2f} |")

    per_category, per_section, per_member = read_map(map_path)
    mapped_size = os.path.getsize(mapped_exe)
    lines.append("")
    same = "the same size as" if mapped_size == size else f"{mapped_size} B, not the size of"
    lines.append(f"Where marrowquill.exe's {size} bytes go (input sections of the link map of a "
                 f"second link with the same objects and options, {same} the shipped exe):")
    lines.append("")
    lines.append("| part | bytes | share | of which |")
    lines.append("| --- | ---: | ---: | --- |")
    counted = 0
    for cat, total in sorted(per_category.items(), key=lambda kv: -kv[1]):
        counted += total
        parts = ", ".join(f"{sec} {n}" for sec, n in
                          sorted(per_section[cat].items(), key=lambda kv: -kv[1]))
        lines.append(f"| {cat} | {total} | {100.0 * total / size:.1f} % | {parts} |")
    rest = size - counted
    lines.append(f"| headers and section padding | {rest} | {100.0 * rest / size:.1f} % | |")
    lines.append("")
    lines.append("Largest archive members:")
    lines.append("")
    lines.append("| member | bytes |")
    lines.append("| --- | ---: |")
    for name, total in sorted(per_member.items(), key=lambda kv: -kv[1])[:12]:
        lines.append(f"| {name} | {total} |")
    return "\n".join(lines), misses


def machine_line(wine_version_path):
    cores = os.cpu_count()
    model = ""
    try:
        with open("/proc/cpuinfo", encoding="utf-8") as f:
            for line in f:
                if line.startswith("model name"):
                    model = line.split(":", 1)[1].strip()
                    break
    except OSError:
        pass
    wine = ""
    try:
        with open(wine_version_path, encoding="utf-8") as f:
            wine = f.read().strip()
    except OSError:
        pass
    return (f"Measured on {datetime.date.today().isoformat()}, {cores} cores"
            f"{' (' + model + ')' if model else ''}, {platform.system()} {platform.release()}, "
            f"{wine or 'Wine'} on Xvfb 1024x768.")


def write_doc(path, block):
    text = ""
    if os.path.exists(path):
        with open(path, encoding="utf-8") as f:
            text = f.read()
    if BEGIN in text and END in text:
        head, rest = text.split(BEGIN, 1)
        _, tail = rest.split(END, 1)
        text = head + BEGIN + "\n" + block + "\n" + END + tail
    else:
        text = ("# Performance\n\n" + BEGIN + "\n" + block + "\n" + END + "\n")
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--driver", required=True)
    parser.add_argument("--format-bench", required=True)
    parser.add_argument("--exe", required=True)
    parser.add_argument("--floor-exe", required=True)
    parser.add_argument("--mapped-exe", required=True)
    parser.add_argument("--map", required=True)
    parser.add_argument("--wine-version", default="")
    parser.add_argument("--doc", required=True)
    parser.add_argument("--write-doc", action="store_true")
    args = parser.parse_args()

    rows, errors = read_driver(args.driver)
    medians = read_format_bench(args.format_bench)
    table, misses = build_tables(rows, medians, args.exe, args.floor_exe, args.mapped_exe,
                                 args.map)
    block = machine_line(args.wine_version) + "\n\n" + table
    if errors:
        block += "\n\nErrors:\n\n" + "\n".join(f"- {e}" for e in errors)
    print(block)
    print()
    print("Missed goals: " + (", ".join(misses) if misses else "none"))
    if args.write_doc:
        write_doc(args.doc, block)
        print(f"Wrote the table into {args.doc}")
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
