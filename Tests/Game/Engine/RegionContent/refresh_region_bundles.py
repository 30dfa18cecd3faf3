#!/usr/bin/env python3
"""Refreshes the region and zone bundles of Content/game from its resources.

Each bundles/region*.json and bundles/zone*.json holds its main asset (a
region or zone prefab) and every resource that prefab reaches (pieces, props,
materials, meshes), copied from resources/<path>.json. After a change to one
of those resources, run this from the repository root; the test
EveryRegionAndZoneBundleMemberIsTheResourceOfItsPath fails until then. A main
asset without a resource (the downloadable pack's prefabs) is kept as the
bundle has it.
"""
import json
import os
import sys

TREE = os.path.join("Content", "game")


def parse(path):
    with open(path) as f:
        lines = f.read().split("\n")
    comment = [l for l in lines if l.lstrip().startswith("//")]
    body = [l for l in lines if not l.lstrip().startswith("//")]
    return comment, json.loads("\n".join(body))


def references(value, found):
    if isinstance(value, dict):
        for item in value.values():
            references(item, found)
    elif isinstance(value, list):
        for item in value:
            references(item, found)
    elif isinstance(value, str) and value.startswith("@") and not value.startswith("@builtin:"):
        found.append(value[1:])


def refresh(path):
    comment, bundle = parse(path)
    main = bundle["mainAsset"]
    resource = os.path.join(TREE, "resources", main + ".json")
    members = {main: parse(resource)[1] if os.path.exists(resource) else bundle["members"][main]}
    todo = []
    references(members[main], todo)
    while todo:
        member = todo.pop(0)
        if member in members:
            continue
        members[member] = parse(os.path.join(TREE, "resources", member + ".json"))[1]
        references(members[member], todo)
    bundle["members"] = members
    with open(path, "w") as f:
        f.write("\n".join(comment) + "\n" + json.dumps(bundle, indent=1) + "\n")


def main():
    folder = os.path.join(TREE, "bundles")
    if not os.path.isdir(folder):
        sys.exit("run from the repository root")
    for name in sorted(os.listdir(folder)):
        if name.endswith(".json") and (name.startswith("region") or name.startswith("zone")):
            refresh(os.path.join(folder, name))


if __name__ == "__main__":
    main()
