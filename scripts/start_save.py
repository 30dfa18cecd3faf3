#!/usr/bin/env python3
"""Writes a game save into a data root, sealed with the game's digest.

Usage: start_save.py ROOT SAVE

SAVE holds the save's data (a JSON object); ROOT/Documents/save.json gets
it as the game writes it: {"hash": <digest>, "data": <data>}. The game
checks the digest over its own compact writing of the data, which for ints,
texts, flags and lists is Python's compact form; a float must be written as
the game writes it (shortest form that reads back).
"""
import hashlib
import json
import os
import sys

SAVE_SUFFIX = "#quenmoor-save-7c41"


def write_start_save(root, path):
    with open(path) as f:
        data = json.load(f)
    text = json.dumps(data, separators=(",", ":"), ensure_ascii=False)
    digest = hashlib.md5((text + SAVE_SUFFIX).encode("utf-8")).hexdigest()
    os.makedirs(os.path.join(root, "Documents"), exist_ok=True)
    with open(os.path.join(root, "Documents", "save.json"), "w", encoding="utf-8") as f:
        f.write('{"hash":"' + digest + '","data":' + text + "}")


if __name__ == "__main__":
    if len(sys.argv) != 3:
        print("usage: start_save.py ROOT SAVE", file=sys.stderr)
        sys.exit(2)
    write_start_save(sys.argv[1], sys.argv[2])
