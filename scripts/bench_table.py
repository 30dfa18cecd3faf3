#!/usr/bin/env python3
"""Runs the rows of the benchmark table and prints each row's figure.

The table (Benchmarks/table.json by default) names, per row, the program, its
filter, the target and the figures: each figure the median of an engine
benchmark over the median of its reference, or a ratio the program reports
itself, all read from the program's JSON output. Programs run one at a time,
pinned with taskset where it exists, with the shader cache off.

    bench_table.py [--table FILE] [--programs DIR] [--json DIR] [--list-programs] [filter]

The filter (a regular expression) keeps the rows whose workload, program or
benchmark names it matches. Exit status 1 when a row has no figure.
"""

import argparse
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DEFAULT_REPETITIONS = 5


class TableError(Exception):
    pass


def load_table(path):
    with open(path, encoding="utf-8") as file:
        table = json.load(file)
    rows = table.get("rows")
    if not isinstance(rows, list) or not rows:
        raise TableError(f"{path}: no rows")
    for index, row in enumerate(rows):
        where = f"{path}: row {index + 1}"
        for key in ("workload", "program", "figures"):
            if key not in row:
                raise TableError(f"{where}: no '{key}'")
        if not re.fullmatch(r"bench_[a-z0-9_]+", row["program"]):
            raise TableError(f"{where}: '{row['program']}' is not a benchmark program")
        for figure in row["figures"]:
            kinds = [key for key in ("ratio", "value", "engine") if key in figure]
            if len(kinds) != 1 or ("engine" in figure) != ("reference" in figure):
                raise TableError(f"{where}: a figure is a 'ratio', a 'value' or an 'engine' over a 'reference'")
        for target in [row.get("target")] + [figure.get("target") for figure in row["figures"]]:
            if target is not None and sum(key in target for key in ("le", "lt", "ge")) > 1:
                raise TableError(f"{where}: a target has one bound of 'le', 'lt' or 'ge'")
    return table


def names_of(row):
    names = []
    for figure in row["figures"]:
        for key in ("engine", "reference", "ratio", "value"):
            if key in figure:
                names.append(figure[key].rpartition("::")[0] or figure[key])
    return names


def selected(row, pattern):
    if pattern is None:
        return True
    texts = [row["workload"], row["program"]] + names_of(row)
    return any(pattern.search(text) for text in texts)


def pinning(cpus):
    """taskset's arguments for the cores asked for, or the last core this
    process may use when those are not among them; none without taskset."""
    if not cpus or shutil.which("taskset") is None or not hasattr(os, "sched_getaffinity"):
        return []
    allowed = os.sched_getaffinity(0)
    wanted = set()
    for part in str(cpus).split(","):
        low, _, high = part.partition("-")
        wanted.update(range(int(low), int(high or low) + 1))
    if not wanted <= allowed:
        cpus = str(max(allowed))
    return ["taskset", "-c", str(cpus)]


def run_key(row, table):
    return (row["program"], row.get("filter", ""), str(row.get("cpus", table.get("cpus", ""))),
            int(row.get("repetitions", table.get("repetitions", DEFAULT_REPETITIONS))))


def run_program(programs, key, out_path):
    program, filter_, cpus, repetitions = key
    path = os.path.join(programs, program)
    if not os.access(path, os.X_OK):
        return f"{path} is not built"
    command = pinning(cpus) + [path, f"--benchmark_repetitions={repetitions}",
                               "--benchmark_report_aggregates_only=true",
                               f"--benchmark_out={out_path}", "--benchmark_out_format=json"]
    if filter_:
        command.append(f"--benchmark_filter={filter_}")
    environment = dict(os.environ, MESA_SHADER_CACHE_DISABLE="true")
    print("running: " + " ".join(command), file=sys.stderr, flush=True)
    result = subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True,
                            env=environment, cwd=ROOT)
    if result.returncode != 0:
        return f"{program} exited with status {result.returncode}: {result.stderr.strip()[-300:]}"
    return None


def medians(path):
    """Benchmark name -> its median entry; a name as registered (the
    /real_time or /manual_time suffix dropped) or as reported."""
    with open(path, encoding="utf-8") as file:
        output = json.load(file)
    found = {}
    for entry in output.get("benchmarks", []):
        single = entry.get("run_type") != "aggregate"
        if not single and entry.get("aggregate_name") != "median":
            continue
        name = entry.get("run_name", entry.get("name", ""))
        # A single repetition reports no aggregates: its one run stands in.
        if single and name in found:
            continue
        found[name] = entry
        for suffix in ("/real_time", "/manual_time"):
            if name.endswith(suffix):
                found.setdefault(name[: -len(suffix)], entry)
    return found


def value(results, wanted, time_key):
    """A benchmark's median time, or with "name::counter" its counter's."""
    name, _, counter = wanted.rpartition("::")
    if not name:
        name, counter = counter, ""
    entry = results.get(name)
    if entry is None:
        raise TableError(f"no benchmark '{name}' in the output")
    if entry.get("error_occurred"):
        raise TableError(f"'{name}': {entry.get('error_message', 'error')}")
    key = counter or time_key
    if key not in entry:
        raise TableError(f"'{name}' has no '{key}'")
    return float(entry[key]), (entry.get("time_unit", "ns") if not counter else "")


def format_amount(amount, unit):
    if not unit:
        return f"{amount:.4g}"
    nanoseconds = amount * {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}[unit]
    for scale, name in ((1e9, "s"), (1e6, "ms"), (1e3, "µs"), (1, "ns")):
        if nanoseconds >= scale or scale == 1:
            return f"{nanoseconds / scale:.3g} {name}"
    return ""


def figure_of(results, figure):
    time_key = figure.get("time", "real_time")
    if "ratio" in figure:
        ratio, _ = value(results, figure["ratio"], time_key)
        return ratio, f"{ratio:.2f}x"
    if "value" in figure:
        amount, unit = value(results, figure["value"], time_key)
        return amount, format_amount(amount, unit)
    engine, engine_unit = value(results, figure["engine"], time_key)
    reference, reference_unit = value(results, figure["reference"], time_key)
    if engine_unit != reference_unit and engine_unit and reference_unit:
        scale = {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}
        engine *= scale[engine_unit] / scale[reference_unit]
        engine_unit = reference_unit
    if reference <= 0:
        raise TableError("the reference is zero")
    ratio = engine / reference
    return ratio, f"{ratio:.2f}x ({format_amount(engine, engine_unit)} vs {format_amount(reference, reference_unit)})"


def over_target(ratio, target):
    if target is None:
        return False
    if "le" not in target and "lt" not in target and "ge" not in target:
        return False
    if "le" in target:
        return ratio > target["le"]
    if "lt" in target:
        return ratio >= target["lt"]
    return ratio < target["ge"]


def target_text(target, suffix="x"):
    """The target's own words, or its bound (a ratio's with an x)."""
    if target is None:
        return "none set"
    if "text" in target:
        return target["text"]
    for key, sign in (("le", "≤"), ("lt", "<"), ("ge", "≥")):
        if key in target:
            return f"{sign} {target[key]}{suffix}"
    return "none set"


def main(argv):
    parser = argparse.ArgumentParser(description="Runs the benchmark table's rows and prints their figures.")
    parser.add_argument("filter", nargs="?", help="regular expression over workloads, programs and benchmarks")
    parser.add_argument("--table", default=os.path.join(ROOT, "Benchmarks", "table.json"))
    parser.add_argument("--programs", default=os.path.join(os.environ.get("ORVEX_BUILD_DIR", os.path.join(ROOT, "build")),
                                                          "Benchmarks"))
    parser.add_argument("--json", help="folder the programs' JSON output is kept in")
    parser.add_argument("--list-programs", action="store_true", help="print the programs the selected rows run")
    args = parser.parse_args(argv)

    try:
        table = load_table(args.table)
        pattern = re.compile(args.filter) if args.filter else None
    except (OSError, ValueError, TableError, re.error) as error:
        print(f"bench table: {error}", file=sys.stderr)
        return 2
    rows = [row for row in table["rows"] if selected(row, pattern)]
    if args.list_programs:
        print(" ".join(sorted({row["program"] for row in rows})))
        return 0
    if not rows:
        print("bench table: no row matches", file=sys.stderr)
        return 2

    folder = args.json or tempfile.mkdtemp(prefix="orvex-bench-table-")
    os.makedirs(folder, exist_ok=True)
    outputs = {}
    for row in rows:
        key = run_key(row, table)
        if key in outputs:
            continue
        path = os.path.join(folder, f"run-{len(outputs) + 1:03d}-{key[0]}.json")
        failure = run_program(args.programs, key, path)
        outputs[key] = (path, failure)

    status = 0
    over = 0
    print("| Workload | Target | Figure | |")
    print("|---|---|---|---|")
    for row in rows:
        path, failure = outputs[run_key(row, table)]
        results = None
        if failure is None:
            try:
                results = medians(path)
            except (OSError, ValueError) as error:
                failure = f"unreadable output: {error}"
        for figure in row["figures"]:
            workload = row["workload"] + (f" [{figure['label']}]" if figure.get("label") else "")
            target = figure.get("target", row.get("target"))
            try:
                if failure is not None:
                    raise TableError(failure)
                ratio, text = figure_of(results, figure)
                mark = "over target" if over_target(ratio, target) else ""
                over += 1 if mark else 0
            except TableError as error:
                text, mark, status = f"no figure: {error}", "failed", 1
            suffix = "" if "value" in figure else "x"
            print(f"| {workload} | {target_text(target, suffix)} | {text} | {mark} |")
    print(f"{over} figure(s) over target; the programs' JSON output is in {folder}")
    return status


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
