#!/usr/bin/env python3
"""Holds the user's own data folder out of the tests.

usage: check_user_data.py --record FILE | --compare FILE

The folder is the player's default data root's parent as the user has it:
$XDG_DATA_HOME/orvex when XDG_DATA_HOME is an absolute path, else
~/.local/share/orvex. --record writes what it holds (each file's path,
size and modification time; nothing when it does not exist) into FILE;
--compare fails (exit status 1, one line per change) when the folder
differs from FILE now. CTest runs the first before every test and the
second after them all.
"""
import json
import os
import sys


def user_folder():
    xdg = os.environ.get("XDG_DATA_HOME", "")
    if xdg.startswith("/"):
        return os.path.join(xdg, "orvex")
    return os.path.join(os.path.expanduser("~"), ".local", "share", "orvex")


def listing(folder):
    entries = {}
    for root, dirs, files in os.walk(folder):
        for name in dirs + files:
            path = os.path.join(root, name)
            info = os.lstat(path)
            entries[os.path.relpath(path, folder)] = [info.st_size if name in files else -1, info.st_mtime_ns]
    if os.path.isdir(folder):
        entries["."] = [-1, os.lstat(folder).st_mtime_ns]
    return entries


def main(argv):
    if len(argv) != 3 or argv[1] not in ("--record", "--compare"):
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    folder = user_folder()
    now = listing(folder)
    if argv[1] == "--record":
        with open(argv[2], "w") as f:
            json.dump({"folder": folder, "entries": now}, f)
        print(f"{folder}: {len(now)} entries recorded")
        return 0
    with open(argv[2]) as f:
        before = json.load(f)
    if before["folder"] != folder:
        print(f"FAIL: the user's folder was {before['folder']} when recorded, {folder} now")
        return 1
    changed = sorted(set(before["entries"]) ^ set(now) |
                     {p for p in now if p in before["entries"] and before["entries"][p] != now[p]})
    for path in changed:
        print(f"FAIL: a test changed {os.path.join(folder, path)}")
    if not changed:
        print(f"{folder}: untouched ({len(now)} entries)")
    return 1 if changed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
