#!/usr/bin/env python3
"""The shipped challenges' keys and missions' ids never meet.

usage: check_content_ids.py ROOT

A completed challenge's key joins the profile's list of completed ids, the
list a mission's completion reads too: a mission whose id is already there
completes without paying its reward. So no challenge key of
Content/game/text/challenges.json may be a mission id of
Content/game/text/achievements.json, nor a key twice.
"""
import json
import os
import sys


def main(argv):
    if len(argv) != 2:
        print("usage: check_content_ids.py ROOT", file=sys.stderr)
        return 2
    text = os.path.join(argv[1], "Content", "game", "text")
    with open(os.path.join(text, "challenges.json")) as f:
        keys = [c["key"] for c in json.load(f)["challenges"]]
    with open(os.path.join(text, "achievements.json")) as f:
        missions = {m["missionId"] for m in json.load(f)["missions"]}
    faults = [f"challenge key {k} is also a mission id" for k in keys if k in missions]
    faults += [f"challenge key {k} is given {keys.count(k)} times" for k in sorted(set(keys)) if keys.count(k) > 1]
    for fault in faults:
        print(f"check_content_ids: {fault}")
    if not faults:
        print(f"check_content_ids: {len(keys)} challenge keys, {len(missions)} mission ids, none shared")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
