#!/usr/bin/env python3
"""Refreshes the region and zone bundles of Content/game from its resources.

Each bundles/region*.json and bundles/zone*.json holds its main asset (a
region or zone prefab) and every resource that prefab reaches (pieces, props,
materials, meshes), copied from resources/<path>.json. After a change to one
of those resources, run this from the repository root; the test
EveryRegionAndZoneBundleMemberIsTheResourceOfItsPath fails until then. A main
asset without a resource (the downloadable pack's prefabs) is kept as the
bundle has it.

It also seals bundles/packcatalogue.json again: its text is an envelope
whose hash is the digest of its data as the game writes it (compact JSON
with a fixed suffix), so an edit of the parts or packs needs a new hash; the
test TheContentServerHandsOutThePackCatalogueAndTheContentIndexTheGameAsksFor
fails until then.
"""
import hashlib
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


# The game's digest suffix for sealed documents (the save's as well).
DIGEST_SUFFIX = "#quenmoor-save-7c41"


def seal(path):
    comment, bundle = parse(path)
    text = bundle["members"][bundle["mainAsset"]]
    data = json.loads(text["m_Script"])["data"]
    # The game's compact writer: Python's for ints, texts, flags and lists.
    payload = json.dumps(data, separators=(",", ":"), ensure_ascii=False)
    digest = hashlib.md5((payload + DIGEST_SUFFIX).encode("utf-8")).hexdigest()
    text["m_Script"] = '{"hash":"' + digest + '","data":' + payload + "}"
    with open(path, "w") as f:
        f.write("\n".join(comment) + "\n" + json.dumps(bundle, indent=1, ensure_ascii=False) + "\n")


def main():
    folder = os.path.join(TREE, "bundles")
    if not os.path.isdir(folder):
        sys.exit("run from the repository root")
    for name in sorted(os.listdir(folder)):
        if name.endswith(".json") and (name.startswith("region") or name.startswith("zone")):
            refresh(os.path.join(folder, name))
    seal(os.path.join(folder, "packcatalogue.json"))


if __name__ == "__main__":
    main()
