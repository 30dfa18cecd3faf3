#!/usr/bin/env python3
"""Every Tests/Fuzz/<Name>Fuzz.cpp is declared for both builds and starts.

Reads harnesses.txt, which orvex_fuzz_harness (CMakeLists.txt) writes for
every target it declares: fuzz_<Name> of the ordinary build and libfuzz_<Name>
of the clang build, with what each links beyond the engine libraries. Checks
that each harness source has both, that the two link the same, that no
declaration lacks its source, and that the ordinary program runs its seeds
(and recorded findings) with no mutation.

usage: check_harnesses.py <Tests/Fuzz source folder> <its build folder>
"""
import os
import re
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

BUILDS = ("fuzz", "libfuzz")


def read_declarations(path):
    """{name: {build: {field: value}}} from the lines name, target, fields."""
    declared = {}
    with open(path, encoding="utf-8") as lines:
        for line in lines:
            line = line.rstrip("\n")
            if not line:
                continue
            name, target, *fields = line.split("\t")
            build = target[: -len(name) - 1] if target.endswith("_" + name) else ""
            if build not in BUILDS:
                raise SystemExit(f"harnesses.txt: {target} is not a harness target of {name}")
            declared.setdefault(name, {})[build] = dict(field.split("=", 1) for field in fields)
    return declared


def problems_of_declarations(names, declared):
    problems = []
    for name in sorted(names):
        builds = declared.get(name, {})
        for build in BUILDS:
            if build not in builds:
                problems.append(f"{name}: {build}_{name} is not declared")
        if all(build in builds for build in BUILDS):
            ordinary, clang = ({k: v for k, v in builds[b].items() if k != "built"} for b in BUILDS)
            if ordinary != clang:
                problems.append(f"{name}: fuzz_{name} links {ordinary}, libfuzz_{name} links {clang}")
            if builds["fuzz"].get("built") != "ON":
                problems.append(f"{name}: fuzz_{name} is not built by the ordinary build")
    for name in sorted(set(declared) - set(names)):
        problems.append(f"{name}: declared, but {name}Fuzz.cpp does not exist")
    return problems


def start(build_dir, name):
    """None if fuzz_<name> runs at least one seed with no failure, else why not."""
    program = os.path.join(build_dir, f"fuzz_{name}")
    if not os.access(program, os.X_OK):
        return f"{name}: {program} was not built"
    with tempfile.TemporaryDirectory(prefix=f"fuzz-{name}-") as work:
        try:
            run = subprocess.run([program, "--mutations", "0"], cwd=work, capture_output=True, text=True,
                                 errors="replace", timeout=600)
        except subprocess.TimeoutExpired:
            return f"{name}: fuzz_{name} did not finish its seeds"
    found = re.search(r"^" + re.escape(name) + r": (\d+) inputs, no failure$", run.stdout, re.M)
    if run.returncode != 0 or not found:
        tail = (run.stdout + run.stderr).strip().splitlines()[-5:]
        return f"{name}: fuzz_{name} --mutations 0 exited {run.returncode}: " + " | ".join(tail)
    if int(found.group(1)) == 0:
        return f"{name}: fuzz_{name} has no seed"
    return None


def main():
    source_dir, build_dir = sys.argv[1], sys.argv[2]
    names = sorted(file[: -len("Fuzz.cpp")] for file in os.listdir(source_dir)
                   if file.endswith("Fuzz.cpp") and len(file) > len("Fuzz.cpp"))
    if not names:
        raise SystemExit(f"no harness in {source_dir}")
    declared = read_declarations(os.path.join(build_dir, "harnesses.txt"))
    problems = problems_of_declarations(names, declared)
    with ThreadPoolExecutor(max_workers=2) as pool:
        problems += [p for p in pool.map(lambda name: start(build_dir, name), names) if p]
    for problem in problems:
        print(problem)
    print(f"{len(names)} harnesses, {len(problems)} problems")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
