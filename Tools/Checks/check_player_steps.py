#!/usr/bin/env python3
"""The wiring check: no built step of the player is left empty.

usage: check_player_steps.py (--player BIN [ARG...] | --steps-file FILE)
                             (--archive LIB.a ... | --symbols-file FILE)

The step table comes from `BIN --steps ARG...` (or a file holding that
output): one line per step and per service, each naming its owner library,
who filled it ("filled by <library>" or "empty") and the function that does
its work. The functions that exist come from the archives the player links
(`nm -C --defined-only`), or from a file with one qualified name a line.
Fails, listing every case, when
  - a step or service is empty although its function is defined in one of
    the archives: it is built but the player never calls it;
  - a step or service was filled by a library other than its owner.
A step without an owner (a call point no module fills) may stay empty.
"""
import re
import subprocess
import sys

LINE = re.compile(r"^(step|service)\s+(\d+)\s+(?:(frame|clean-up)\s+)?(\S+)\s+owner\s+(\S+)\s+"
                  r"(?:filled by (\S+)|(empty))\s+(\S+)\s*$")


def parse_steps(text):
    entries = []
    for line in text.splitlines():
        match = LINE.match(line)
        if not match:
            continue
        kind, index, _, name, owner, filled_by, _, function = match.groups()
        entries.append({"kind": kind, "index": int(index), "name": name, "owner": owner,
                        "filled_by": filled_by, "function": None if function == "-" else function})
    return entries


def strip_parameters(symbol):
    """'Texture2D::ProcessPendingUploads()' -> 'Texture2D::ProcessPendingUploads'."""
    depth = 0
    for i, c in enumerate(symbol):
        if c == "<":
            depth += 1
        elif c == ">":
            depth -= 1
        elif c == "(" and depth == 0 and i > 0:
            return symbol[:i]
    return symbol


def archive_functions(archives):
    names = set()
    for archive in archives:
        out = subprocess.run(["nm", "-C", "--defined-only", archive], check=True, capture_output=True,
                             text=True).stdout
        for line in out.splitlines():
            parts = line.split(" ", 2)
            if len(parts) == 3 and parts[1] in "TtWw":
                names.add(strip_parameters(parts[2]))
    return names


def problems(entries, functions):
    found = []
    for entry in entries:
        label = f"{entry['kind']} {entry['index']} {entry['name']}"
        if entry["filled_by"] is None:
            if entry["function"] is not None and entry["function"] in functions:
                found.append(f"{label} is empty, but {entry['function']} is built: {entry['owner']} must fill it")
        elif entry["owner"] != "none" and entry["filled_by"] != entry["owner"]:
            found.append(f"{label} was filled by {entry['filled_by']}, not by its owner {entry['owner']}")
    return found


def main(argv):
    steps_text = None
    functions = None
    i = 0
    while i < len(argv):
        if argv[i] == "--player":
            rest = []
            i += 1
            while i < len(argv) and not argv[i].startswith("--archive") and argv[i] != "--symbols-file":
                rest.append(argv[i])
                i += 1
            result = subprocess.run([rest[0], "--steps"] + rest[1:], capture_output=True, text=True)
            if result.returncode != 0:
                print(f"check_player_steps: {rest[0]} --steps failed ({result.returncode})\n{result.stdout}{result.stderr}")
                return 2
            steps_text = result.stdout
            continue
        if argv[i] == "--steps-file":
            with open(argv[i + 1]) as f:
                steps_text = f.read()
            i += 2
            continue
        if argv[i] == "--archive":
            archives = []
            i += 1
            while i < len(argv) and not argv[i].startswith("--"):
                archives.append(argv[i])
                i += 1
            functions = archive_functions(archives)
            continue
        if argv[i] == "--symbols-file":
            with open(argv[i + 1]) as f:
                functions = {line.strip() for line in f if line.strip()}
            i += 2
            continue
        print(__doc__)
        return 2
    if steps_text is None or functions is None:
        print(__doc__)
        return 2
    entries = parse_steps(steps_text)
    if not entries:
        print("check_player_steps: the player printed no step table")
        return 1
    found = problems(entries, functions)
    for line in found:
        print(line)
    filled = sum(1 for e in entries if e["filled_by"] is not None)
    print(f"check_player_steps: {len(entries)} steps and services, {filled} filled, {len(found)} problems")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
