#!/usr/bin/env python3
"""Tests of scripts/bench_table.py (what ./orvex bench --table runs): over a
real benchmark program, whose printed ratio must be the one its JSON output
gives, and over stand-in programs that write a given output."""
import json
import os
import re
import stat
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPT = os.path.join(HERE, "..", "..", "..", "scripts", "bench_table.py")
FIXTURE = os.path.join(HERE, "fixtures", "bench_table", "table.json")
PROGRAMS = None


def run_table(table, programs, json_folder, *extra):
    result = subprocess.run([sys.executable, SCRIPT, "--table", table, "--programs", programs, "--json", json_folder]
                            + list(extra), capture_output=True, text=True)
    return result.returncode, result.stdout, result.stderr


def figure_cells(stdout):
    """Printed rows: workload -> (target, figure, mark)."""
    rows = {}
    for line in stdout.splitlines():
        cells = [cell.strip() for cell in line.strip().strip("|").split("|")]
        if len(cells) == 4 and cells[0] not in ("Workload", "---"):
            rows[cells[0]] = tuple(cells[1:])
    return rows


class RealProgramTest(unittest.TestCase):
    def test_the_printed_ratio_is_the_one_of_the_medians_in_the_programs_json_output(self):
        with tempfile.TemporaryDirectory() as folder:
            status, stdout, stderr = run_table(FIXTURE, PROGRAMS, folder)
            self.assertEqual(status, 0, stdout + stderr)
            outputs = [name for name in os.listdir(folder) if name.endswith(".json")]
            self.assertEqual(len(outputs), 1, "one program run for the two figures of one row")
            with open(os.path.join(folder, outputs[0]), encoding="utf-8") as file:
                output = json.load(file)
        medians = {entry["run_name"]: entry["real_time"] for entry in output["benchmarks"]
                   if entry.get("aggregate_name") == "median"}
        repetitions = {entry["repetitions"] for entry in output["benchmarks"]}
        self.assertEqual(repetitions, {5})
        expected = medians["BM_SheetFindOffset"] / medians["BM_PlainIntArrayScan"]
        rows = figure_cells(stdout)
        target, figure, mark = rows["FindOffset beside a plain scan"]
        self.assertEqual(target, "never missed")
        self.assertEqual(mark, "")
        printed = float(re.match(r"([0-9.]+)x \(", figure).group(1))
        self.assertAlmostEqual(printed, expected, delta=0.005)
        self.assertEqual(rows["FindOffset beside a plain scan [always missed]"][2], "over target")
        self.assertIn("1 figure(s) over target", stdout)


STAND_IN = """#!/bin/sh
# Writes the canned output where it is asked to and records its arguments.
for argument in "$@"; do
  case "$argument" in
    --benchmark_out=*) out="${argument#--benchmark_out=}" ;;
  esac
done
echo "$@" >> "$(dirname "$0")/arguments"
cp "$(dirname "$0")/$(basename "$0").json" "$out"
"""


def median(name, real_time, unit="ns", **counters):
    return dict({"name": name + "_median", "run_name": name, "run_type": "aggregate", "aggregate_name": "median",
                 "repetitions": 5, "real_time": real_time, "cpu_time": real_time * 2, "time_unit": unit}, **counters)


class TableAndReadmeTest(unittest.TestCase):
    def test_every_command_of_the_readme_is_a_row_of_the_table_in_the_same_order(self):
        root = os.path.join(HERE, "..", "..", "..")
        with open(os.path.join(root, "Benchmarks", "README.md"), encoding="utf-8") as file:
            readme = file.read()
        with open(os.path.join(root, "Benchmarks", "table.json"), encoding="utf-8") as file:
            table = json.load(file)
        commands = re.findall(r"`taskset -c (\S+) build/Benchmarks/(bench_\w+)(?: --benchmark_filter='([^']*)')?"
                              r" --benchmark_repetitions=(\d+) --benchmark_report_aggregates_only=true`", readme)
        rows = [(str(row.get("cpus", table.get("cpus", ""))), row["program"], row.get("filter", ""),
                 str(row.get("repetitions", table.get("repetitions", 5)))) for row in table["rows"]]
        self.assertEqual(commands, rows)
        self.assertEqual(readme.count("build/Benchmarks/bench_"), len(rows), "a command not in the table's form")
        self.assertNotIn("\\|", readme)


class StandInProgramTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="bench-table-test-")
        self.programs = os.path.join(self.folder, "programs")
        os.makedirs(self.programs)

    def program(self, name, benchmarks):
        path = os.path.join(self.programs, name)
        with open(path, "w", encoding="utf-8") as file:
            file.write(STAND_IN)
        os.chmod(path, os.stat(path).st_mode | stat.S_IXUSR)
        with open(path + ".json", "w", encoding="utf-8") as file:
            json.dump({"benchmarks": benchmarks}, file)

    def table(self, rows):
        path = os.path.join(self.folder, "table.json")
        with open(path, "w", encoding="utf-8") as file:
            json.dump({"rows": rows}, file)
        return path

    def test_counters_units_and_names_with_colons_each_give_their_figure(self):
        self.program("bench_a", [
            median("Pair/Engine/min_time:0.300/manual_time", 3.0, "us", vs_lib=1.25, engine_us=9.0, plain_us=4.5),
            median("Pair/Reference/real_time", 1500.0, "ns"),
        ])
        table = self.table([{
            "workload": "A", "program": "bench_a", "filter": "^Pair/", "target": {"le": 1.5},
            "figures": [
                {"label": "counter", "ratio": "Pair/Engine/min_time:0.300/manual_time::vs_lib"},
                {"label": "quotient", "engine": "Pair/Engine/min_time:0.300/manual_time::engine_us",
                 "reference": "Pair/Engine/min_time:0.300/manual_time::plain_us"},
                {"label": "times", "engine": "Pair/Engine/min_time:0.300/manual_time", "reference": "Pair/Reference"},
                {"label": "cpu", "engine": "Pair/Engine/min_time:0.300", "reference": "Pair/Reference", "time": "cpu_time"},
            ]}])
        status, stdout, stderr = run_table(table, self.programs, self.folder)
        self.assertEqual(status, 0, stdout + stderr)
        rows = figure_cells(stdout)
        self.assertEqual(rows["A [counter]"], ("≤ 1.5x", "1.25x", ""))
        self.assertEqual(rows["A [quotient]"], ("≤ 1.5x", "2.00x (9 vs 4.5)", "over target"))
        # Microseconds over nanoseconds: 3 µs against 1.5 µs.
        self.assertEqual(rows["A [times]"][1:], ("2.00x (3 µs vs 1.5 µs)", "over target"))
        self.assertEqual(rows["A [cpu]"][1], "2.00x (6 µs vs 3 µs)")
        with open(os.path.join(self.programs, "arguments"), encoding="utf-8") as file:
            arguments = file.read().split()
        self.assertIn("--benchmark_repetitions=5", arguments)
        self.assertIn("--benchmark_report_aggregates_only=true", arguments)
        self.assertIn("--benchmark_filter=^Pair/", arguments)

    def test_a_missing_or_failed_benchmark_is_a_row_without_a_figure_and_fails_the_run(self):
        failed = median("Broken", 1.0)
        failed.update(error_occurred=True, error_message="a frame was not written")
        self.program("bench_b", [median("Present", 1.0), failed])
        table = self.table([
            {"workload": "missing", "program": "bench_b", "figures": [{"engine": "Absent", "reference": "Present"}]},
            {"workload": "failed", "program": "bench_b", "figures": [{"ratio": "Broken::ratio"}]},
            {"workload": "not built", "program": "bench_c", "figures": [{"ratio": "X::ratio"}]},
        ])
        status, stdout, _ = run_table(table, self.programs, self.folder)
        self.assertEqual(status, 1)
        rows = figure_cells(stdout)
        self.assertEqual(rows["missing"][1:], ("no figure: no benchmark 'Absent' in the output", "failed"))
        self.assertEqual(rows["failed"][1:], ("no figure: 'Broken': a frame was not written", "failed"))
        self.assertRegex(rows["not built"][1], r"^no figure: .*bench_c is not built$")
        with open(os.path.join(self.programs, "arguments"), encoding="utf-8") as file:
            self.assertEqual(len(file.read().splitlines()), 1, "rows of one program and filter share one run")

    def test_the_filter_keeps_the_rows_it_matches_and_lists_their_programs(self):
        table = self.table([
            {"workload": "Camera culling", "program": "bench_camera", "figures": [{"ratio": "Cull/1::r"}]},
            {"workload": "Sprites", "program": "bench_meshes", "figures": [{"ratio": "SpriteFrame::r"}]},
        ])
        for pattern, programs in (("Cull", "bench_camera"), ("bench_meshes", "bench_meshes"), ("", "bench_camera bench_meshes")):
            result = subprocess.run([sys.executable, SCRIPT, "--table", table, "--list-programs"] + ([pattern] if pattern else []),
                                    capture_output=True, text=True)
            self.assertEqual(result.stdout.strip(), programs, pattern)
        status, _, stderr = run_table(table, self.programs, self.folder, "nothing matches this")
        self.assertEqual(status, 2)
        self.assertIn("no row matches", stderr)

    def test_a_table_with_a_malformed_figure_is_refused(self):
        table = self.table([{"workload": "x", "program": "bench_x", "figures": [{"engine": "only the engine"}]}])
        status, _, stderr = run_table(table, self.programs, self.folder)
        self.assertEqual(status, 2)
        self.assertIn("row 1", stderr)


if __name__ == "__main__":
    if len(sys.argv) < 2:
        print("usage: bench_table_test.py <folder of the benchmark programs>", file=sys.stderr)
        sys.exit(2)
    PROGRAMS = sys.argv.pop(1)
    unittest.main()
