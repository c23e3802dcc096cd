#!/usr/bin/env python3
"""The benchmark's figures: one run's, gathered, and the document made from several runs.

  bench_report.py collect --driver FILE --format-bench FILE --exe FILE ... --out RESULTS
      reads the driver's "MQBENCH <row> <program> <value> <samples>" lines, Google Benchmark's
      JSON, the executables, the link map of marrowquill.exe's second link and the run's
      machine, writes them as one JSON file and prints that run's table.
  bench_report.py doc --template FILE --doc FILE RESULTS...
      makes the whole document from the template and the runs' figures, one section a run.
"""
import argparse
import datetime
import json
import os
import platform
import re
import subprocess
import sys

GOAL_RATIO = 1.2
SIZE_AIM = 64 * 1024

# Output sections that take bytes in the file; .bss and the debug sections take none.
FILE_SECTIONS = {".text", ".data", ".rdata", ".eh_frame", ".pdata", ".xdata", ".idata",
                 ".CRT", ".tls", ".rsrc", ".reloc", ".edata"}

RUNTIME_PARTS = {"libstdc++ (C++ runtime)", "libgcc, libgcc_eh (unwinder, helpers)",
                 "winpthreads", "mingwex, mingw32, crt start-up"}

# The host micro-benchmarks, each beside the snprintf one doing the same work.
BENCHMARK_PAIRS = (("FormatToBufferHex", "SnprintfHex"),
                   ("FormatTextHex", "SnprintfTextHex"),
                   ("EncodeQueryExpression", "SnprintfEncodeExpression"))

PLACEHOLDERS = ("@SUMMARY@", "@RUNS@")


# ---------------------------------------------------------------------------------------------
# Reading one run


def read_driver(path):
    rows = []
    errors = []
    with open(path, encoding="utf-8", errors="replace") as f:
        for line in f:
            parts = line.split()
            if parts[:1] == ["MQBENCH"] and len(parts) == 5:
                rows.append([parts[1], parts[2], float(parts[3]), int(parts[4])])
            elif parts[:1] == ["MQBENCH-ERROR"]:
                errors.append(line.strip())
    return rows, errors


def read_format_bench(path):
    with open(path, encoding="utf-8") as f:
        data = json.load(f)
    medians = {}
    for b in data["benchmarks"]:
        if b.get("aggregate_name") == "median" and b.get("time_unit") == "ns":
            medians[b["run_name"]] = b["real_time"]
    return medians, data.get("context", {}).get("library_build_type", "")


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
    """Bytes per category (and per output section in it) and per archive member."""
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
    return {"categories": per_category, "sections": per_section, "members": per_member}


def read_imports(exe, objdump):
    """The DLLs named in the exe's import table, in its order."""
    text = subprocess.run([objdump, "-p", exe], check=True, capture_output=True,
                          text=True).stdout
    return re.findall(r"^\s*DLL Name: (\S+)", text, re.MULTILINE)


def read_text(path):
    try:
        with open(path, encoding="utf-8") as f:
            return f.read().strip()
    except OSError:
        return ""


def load_of(path):
    """The 1-minute load average in a copy of /proc/loadavg, or None."""
    fields = read_text(path).split()
    return float(fields[0]) if fields else None


def os_release():
    fields = {}
    for line in read_text("/etc/os-release").splitlines():
        if "=" in line:
            key, value = line.split("=", 1)
            fields[key.strip()] = value.strip().strip('"')
    return fields


def system_names():
    """The system's full name and a short one ("Debian 12")."""
    fields = os_release()
    full = fields.get("PRETTY_NAME", platform.system())
    short = " ".join(part for part in (fields.get("NAME", "").split(" ")[0],
                                       fields.get("VERSION_ID", "")) if part)
    return full, short or full


def cpu_model():
    for line in read_text("/proc/cpuinfo").splitlines():
        if line.startswith("model name"):
            return line.split(":", 1)[1].strip()
    return ""


def commit_of(tree):
    """The checked-out commit and whether tracked files other than the document (which the
    build does not read) differ from it."""
    def git(*args):
        return subprocess.run(["git", "-C", tree, *args], capture_output=True, text=True)
    try:
        head = git("rev-parse", "HEAD")
        status = git("status", "--porcelain", "--untracked-files=no", "--", ".",
                     ":!docs/performance.md")
    except OSError:
        return "", False
    if head.returncode != 0 or status.returncode != 0:
        return "", False
    return head.stdout.strip(), status.stdout.strip() != ""


def collect(args):
    rows, errors = read_driver(args.driver)
    medians, benchmark_build = read_format_bench(args.format_bench)
    commit, changed = commit_of(args.tree)
    now = datetime.datetime.now(datetime.timezone.utc)
    system, system_short = system_names()
    return {
        "date": now.strftime("%Y-%m-%d"),
        "time": now.strftime("%H:%M UTC"),
        "system": system,
        "system_short": system_short,
        "kernel": f"{platform.system()} {platform.release()}",
        "cores": os.cpu_count(),
        "cpu": cpu_model(),
        "load": [load_of(args.load_before), load_of(args.load_after)],
        "wine": read_text(args.wine_version),
        "commit": commit,
        "changed": changed,
        "driver": rows,
        "errors": errors,
        "format_bench": medians,
        "benchmark_library_build": benchmark_build,
        "exe_size": os.path.getsize(args.exe),
        "floor_size": os.path.getsize(args.floor_exe),
        "mapped_size": os.path.getsize(args.mapped_exe),
        "map": read_map(args.map),
        "imports": read_imports(args.exe, args.objdump),
    }


# ---------------------------------------------------------------------------------------------
# One run's table


def ratio(value, floor):
    if floor is None or value is None or floor == 0:
        return None
    return value / floor


def fmt_ratio(r):
    return "-" if r is None else f"{r:.2f}"


def kib(value):
    return f"{value / 1024:.0f} KiB"


def goals(run):
    """Each goal of the run: (figure, the goal, its ratio or value as shown, met)."""
    rows = {(row, program): (value, samples) for row, program, value, samples in run["driver"]}
    out = []

    def against_floor(name, key):
        m, f = rows.get((key, "marrowquill")), rows.get((key, "floor"))
        r = ratio(m[0], f[0]) if m and f else None
        out.append((name, f"<= {GOAL_RATIO} x floor", f"{fmt_ratio(r)} x floor",
                    r is not None and r <= GOAL_RATIO))

    against_floor("start-up", "startup_ms")
    against_floor("response", "response_ms")
    against_floor("action", "action_ms")
    against_floor("private bytes after start", "private_start")
    against_floor("working set after start", "working_set_start")
    against_floor("private bytes after the dialog cycles", "private_cycles")
    against_floor("working set after the dialog cycles", "working_set_cycles")
    idle = rows.get(("idle_cpu_ms", "marrowquill"))
    out.append(("idle CPU", "0", "missing" if idle is None else f"{idle[0]:.0f} ms",
                idle is not None and idle[0] == 0))
    out.append(("size", f"<= {SIZE_AIM} B", f"{run['exe_size']} B",
                run["exe_size"] <= SIZE_AIM))
    return out


def run_heading(run):
    """"Wine 8.0 on Debian 12", from "wine-8.0 (Debian 8.0~repack-4)" and the system."""
    m = re.match(r"wine-(\S+)", run["wine"])
    wine = f"Wine {m.group(1)}" if m else (run["wine"] or "Wine")
    return f"{wine} on {run['system_short']}"


def run_table(run):
    rows = {(row, program): (value, samples) for row, program, value, samples in run["driver"]}
    met = {name: ok for name, _, _, ok in goals(run)}
    lines = []
    commit = run["commit"][:12] or "unknown"
    if run["changed"]:
        commit += " with uncommitted changes"
    load = run["load"]
    load_text = ("" if None in load else
                 f"; load average {load[0]:.1f} before the driver and {load[1]:.1f} after it")
    lines.append(f"Measured on {run['date']} (the figures gathered at {run['time']}), "
                 f"commit {commit}: "
                 f"{run['cores']} cores{' (' + run['cpu'] + ')' if run['cpu'] else ''}, "
                 f"{run['kernel']}, {run['system']}, {run['wine'] or 'Wine'} on Xvfb "
                 f"1024x768{load_text}.")
    lines.append("")
    lines.append("| figure | Marrowquill | floor | ratio | goal | met |")
    lines.append("| --- | ---: | ---: | ---: | --- | --- |")

    def yes(name):
        return "yes" if met[name] else "no"

    # A time's row names its number of samples.
    def ratio_row(name, key, label, show, median=False):
        m, f = rows.get((key, "marrowquill")), rows.get((key, "floor"))
        if not m or not f:
            lines.append(f"| {label} | missing | missing | - | <= {GOAL_RATIO} x floor | no |")
            return
        if median:
            label = f"{label}, median of {m[1]}"
        lines.append(f"| {label} | {show(m[0])} | {show(f[0])} | "
                     f"{fmt_ratio(ratio(m[0], f[0]))} | <= {GOAL_RATIO} x floor | {yes(name)} |")

    def ms(value):
        return f"{value:.1f} ms"

    def time_row(name, key, label):
        ratio_row(name, key, label, ms, median=True)

    time_row("start-up", "startup_ms", "start-up: CreateProcess to icon")
    time_row("response", "response_ms", "response: Ctrl+Shift+R to focused field")
    time_row("action", "action_ms", "action: button release to browser")
    cycles = rows.get(("private_cycles", "marrowquill"), (0, 0))[1]
    ratio_row("private bytes after start", "private_start", "private bytes after start", kib)
    ratio_row("working set after start", "working_set_start", "working set after start", kib)
    ratio_row("private bytes after the dialog cycles", "private_cycles",
              f"private bytes after {cycles} dialog cycles", kib)
    ratio_row("working set after the dialog cycles", "working_set_cycles",
              f"working set after {cycles} dialog cycles", kib)
    m, f = rows.get(("idle_cpu_ms", "marrowquill")), rows.get(("idle_cpu_ms", "floor"))
    if m and f:
        lines.append(f"| idle: CPU time in {m[1]} s of waiting | {m[0]:.0f} ms | {f[0]:.0f} ms | "
                     f"{fmt_ratio(ratio(m[0], f[0]))} | 0 | {yes('idle CPU')} |")
    else:
        lines.append("| idle: CPU time | missing | missing | - | 0 | no |")
    size, floor_size = run["exe_size"], run["floor_size"]
    lines.append(f"| size: marrowquill.exe | {size} B | {floor_size} B | "
                 f"{fmt_ratio(ratio(size, floor_size))} | <= {SIZE_AIM} B | {yes('size')} |")
    categories = run["map"]["categories"]
    runtime = sum(total for cat, total in categories.items() if cat in RUNTIME_PARTS)
    lines.append(f"| size: of which the statically linked runtime | {runtime} B | | | | |")
    lines.append("")
    lines.append("DLLs that marrowquill.exe imports: " +
                 (", ".join(run["imports"]) if run["imports"] else "none") + ".")

    lines.append("")
    build = run["benchmark_library_build"]
    build_text = f"; the benchmark library reports itself as a {build} build" if build else ""
    lines.append("Host micro-benchmarks (Release build, median of 5 repetitions; the floor is "
                 f"snprintf doing the same work{build_text}):")
    lines.append("")
    lines.append("| benchmark | ours | snprintf | ratio |")
    lines.append("| --- | ---: | ---: | ---: |")
    medians = run["format_bench"]
    for ours, theirs in BENCHMARK_PAIRS:
        a, b = medians.get(ours), medians.get(theirs)
        if a is None or b is None:
            lines.append(f"| {ours} vs {theirs} | missing | missing | - |")
            continue
        lines.append(f"| {ours} vs {theirs} | {a:.1f} ns | {b:.1f} ns | {a / b:.2f} |")

    lines.append("")
    same = ("the same size as" if run["mapped_size"] == size
            else f"{run['mapped_size']} B, not the size of")
    lines.append(f"Where marrowquill.exe's {size} bytes go (input sections of the link map of a "
                 f"second link with the same objects and options, {same} the shipped exe):")
    lines.append("")
    lines.append("| part | bytes | share | of which |")
    lines.append("| --- | ---: | ---: | --- |")
    counted = 0
    sections = run["map"]["sections"]
    for cat, total in sorted(categories.items(), key=lambda kv: (-kv[1], kv[0])):
        counted += total
        parts = ", ".join(f"{sec} {n}" for sec, n in
                          sorted(sections[cat].items(), key=lambda kv: (-kv[1], kv[0])))
        lines.append(f"| {cat} | {total} | {100.0 * total / size:.1f} % | {parts} |")
    rest = size - counted
    lines.append(f"| headers and section padding | {rest} | {100.0 * rest / size:.1f} % | |")
    lines.append("")
    lines.append("Largest archive members:")
    lines.append("")
    lines.append("| member | bytes |")
    lines.append("| --- | ---: |")
    members = run["map"]["members"]
    for name, total in sorted(members.items(), key=lambda kv: (-kv[1], kv[0]))[:12]:
        lines.append(f"| {name} | {total} |")
    if run["errors"]:
        lines.append("")
        lines.append("Errors:")
        lines.append("")
        lines.extend(f"- {e}" for e in run["errors"])
    return "\n".join(lines)


# ---------------------------------------------------------------------------------------------
# The document


def summary(runs):
    """Each goal's figure on each Wine, then, for each Wine, the goals it missed."""
    lines = ["| figure | goal | " + " | ".join(run_heading(run) for run in runs) + " |",
             "| --- | --- |" + " ---: |" * len(runs)]
    per_run = [goals(run) for run in runs]
    for i, (name, goal, _, _) in enumerate(per_run[0]):
        cells = [f"{g[i][2]}, {'met' if g[i][3] else 'missed'}" for g in per_run]
        lines.append(f"| {name} | {goal} | " + " | ".join(cells) + " |")
    lines.append("")
    for run, run_goals in zip(runs, per_run):
        missed = [f"{name} ({shown})" for name, _, shown, ok in run_goals if not ok]
        errors = f"; the driver reported {len(run['errors'])} errors" if run["errors"] else ""
        lines.append(f"- {run_heading(run)}: " +
                     ("every goal met" if not missed else "missed " + ", ".join(missed)) +
                     errors + ".")
    return "\n".join(lines)


def make_doc(template, runs):
    for placeholder in PLACEHOLDERS:
        if template.count(placeholder) != 1:
            raise ValueError(f"the template must hold {placeholder} once")
    sections = "\n\n".join(f"## {run_heading(run)}\n\n{run_table(run)}" for run in runs)
    text = template.replace("@SUMMARY@", summary(runs)).replace("@RUNS@", sections)
    left = re.findall(r"@[A-Z_]+@", text)
    if left:
        raise ValueError("the template holds unknown placeholders: " + ", ".join(left))
    return text


def main():
    parser = argparse.ArgumentParser()
    commands = parser.add_subparsers(dest="command", required=True)
    c = commands.add_parser("collect")
    c.add_argument("--driver", required=True)
    c.add_argument("--format-bench", required=True)
    c.add_argument("--exe", required=True)
    c.add_argument("--floor-exe", required=True)
    c.add_argument("--mapped-exe", required=True)
    c.add_argument("--map", required=True)
    c.add_argument("--wine-version", required=True)
    c.add_argument("--load-before", required=True)
    c.add_argument("--load-after", required=True)
    c.add_argument("--objdump", default="i686-w64-mingw32-objdump")
    c.add_argument("--tree", default=".")
    c.add_argument("--out", required=True)
    d = commands.add_parser("doc")
    d.add_argument("--template", required=True)
    d.add_argument("--doc", required=True)
    d.add_argument("results", nargs="+")
    args = parser.parse_args()

    if args.command == "collect":
        run = collect(args)
        with open(args.out, "w", encoding="utf-8") as f:
            json.dump(run, f, indent=1, sort_keys=True)
            f.write("\n")
        print(f"{run_heading(run)}\n\n{run_table(run)}\n")
        missed = [name for name, _, _, ok in goals(run) if not ok]
        print("Missed goals: " + (", ".join(missed) if missed else "none"))
        return 1 if run["errors"] else 0

    runs = []
    for path in args.results:
        with open(path, encoding="utf-8") as f:
            runs.append(json.load(f))
    with open(args.template, encoding="utf-8") as f:
        template = f.read()
    text = make_doc(template, runs)
    with open(args.doc, "w", encoding="utf-8") as f:
        f.write(text)
    print(f"Wrote {args.doc} from {args.template} and {len(runs)} runs")
    return 1 if any(run["errors"] for run in runs) else 0


if __name__ == "__main__":
    sys.exit(main())
