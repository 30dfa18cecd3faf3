#!/usr/bin/env python3
"""The shipped game over damaged copies of what it reads back, headless.

usage: check_damaged_saves.py --player P --compiler C --source Content/game --work DIR

Compiles the source tree with C (against its contract) into DIR/Data and runs
P on it once in a fresh data root holding a returning player's save (the
first-launch tutorial finished): every file that run leaves there is a
save file. Then, for each save file and for the data text of the compiled
tree, runs P (null device, 180 frames, the shipped replay) on a copy damaged
by truncation (empty, one byte, a third, all but the last byte) and by seeded
bit flips (one, eight, and one in every sixteen bytes). Each run must exit with
status 0, raise nothing, and reach the title: a game second in the title
state, or the error popup the game shows for unreadable data.

Then sealed saves that read whole but hold what a save may hold besides the
game's own writing: owned items in the record form with a version, in the
form earlier builds wrote (no version, the item under "id", a power-up's
count and upgrade), and a seen-piece group whose piece ids are no list. Each
reaches the title, and the save the game writes back keeps the balances, the
owned items (in the record form with a version) and every other seen-piece
group.
"""
import argparse
import copy
import json
import os
import random
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import check_game_run as run  # noqa: E402  (the compile, the trace, the checks)

check = run.check
FRAMES = 180
DATA_TEXT = os.path.join("Raw", "GameData", "iOS", "data.txt")
RAISED = ("Unhandled exception", "NullReferenceException", "Fatal", "is corrupted")
POPUPS = ("GameUIManager.ShowErrorNotice", "GameUIManager.ShowErrorPopup")
SEED = 200


def damages(data, seed):
    """(name, damaged bytes): truncations, then seeded bit flips."""
    size = len(data)
    cuts = sorted({0, min(1, size), size // 3, max(size - 1, 0)})
    for cut in cuts:
        yield f"cut{cut}", data[:cut]
    rng = random.Random(seed)
    for name, count in (("flip1", 1), ("flip8", 8), ("flipmany", max(1, size // 16))):
        if size == 0:
            break
        damaged = bytearray(data)
        for _ in range(count):
            at = rng.randrange(size)
            damaged[at] ^= 1 << rng.randrange(8)
        yield name, bytes(damaged)


def play(args, data, root, name):
    """The player on data with the data root root; (status, log)."""
    command = [args.player, "--data", data, "--frames", str(FRAMES), "--renderer", "null"] + run.PINS
    out_path = os.path.join(args.work, f"{name}.out")
    env = run.check_frames.environment({"ORVEX_DATA_ROOT": root, "XDG_DATA_HOME": os.path.join(root, "xdg")})
    with open(out_path, "w") as out:
        result = subprocess.run(command, stdout=out, stderr=subprocess.STDOUT, env=env)
    with open(out_path, errors="replace") as f:
        return result.returncode, f.read()


def check_reaches_title(name, status, log):
    lines = log.splitlines()
    check(status == 0, f"{name}: exit status {status}\n{log[-2000:]}")
    for text in RAISED:
        bad = [line for line in lines if text in line]
        check(not bad, f"{name}: the run logged {text!r}:\n" + "\n".join(bad)[:1500])
    titled = any(line.startswith("Game second ") and "state Title" in line for line in lines)
    popup = any(text in line for line in run.ui_lines(log) for text in POPUPS)
    check(titled or popup, f"{name}: no game second shows the title and no error popup came up")


# Owned items as the game writes them, and as earlier builds wrote them;
# both read to the same records.
OWNED_NOW = [
    {"version": 1, "itemId": 0, "variantId": 0, "perkId": 0},
    {"version": 1, "itemId": 2, "variantId": 1, "perkId": 1, "slots": {"PointA": 3}},
]
OWNED_EARLIER = [
    {"id": 0, "count": 0, "level": 0, "upgradeMode": -1, "upgradeAmount": 0, "perkId": 0},
    {"id": 2, "count": 3, "level": 2, "upgradeMode": 1, "upgradeAmount": 0.5, "variantId": 1, "perkId": 1,
     "slots": {"PointA": 3}},
]
FIRST, SECOND = 1234, 56


def crafted_saves():
    """(name, save data, the owned records expected back) over the start save."""
    with open(run.START_SAVE) as f:
        start = json.load(f)

    def variant(owned, seen=None):
        data = copy.deepcopy(start)
        profile = data["profiles"][0]
        profile["firstCurrency"], profile["secondCurrency"] = FIRST, SECOND
        profile["characters"] = owned
        if seen is not None:
            data["seenPieces"] = seen
        return data

    damaged_seen = {"pieceGroups": [{"groupId": 1, "pieceIds": "x"}, {"groupId": 2, "pieceIds": [5]}]}
    return [
        ("owned-now", variant(OWNED_NOW), OWNED_NOW),
        ("owned-earlier", variant(OWNED_EARLIER), OWNED_EARLIER),
        ("seen-damaged", variant(OWNED_NOW, damaged_seen), OWNED_NOW),
    ]


def owned_key(record):
    """What both forms of a record say: item, variant, perk, worn slots."""
    item = record.get("itemId", record.get("id"))
    return item, record.get("variantId", 0), record.get("perkId", -1), record.get("slots", {})


def check_written_back(name, root, owned):
    path = os.path.join(root, "Documents", "save.json")
    try:
        with open(path, encoding="utf-8") as f:
            data = json.load(f)["data"]
    except (OSError, ValueError, KeyError) as error:
        check(False, f"{name}: the save written back does not read: {error}")
        return
    profile = next((p for p in data.get("profiles", []) if p.get("profileId") == 1), None)
    check(profile is not None, f"{name}: the save written back has no profile 1")
    if profile is None:
        return
    check((profile.get("firstCurrency"), profile.get("secondCurrency")) == (FIRST, SECOND),
          f"{name}: the balances came back as {profile.get('firstCurrency')}, {profile.get('secondCurrency')}")
    written = profile.get("characters", [])
    check(all(r.get("version") == 1 and "itemId" in r and "id" not in r for r in written),
          f"{name}: owned items not written in the record form with a version: {written}")
    back = {owned_key(r)[0]: owned_key(r) for r in written}
    for record in owned:
        key = owned_key(record)
        check(back.get(key[0]) == key, f"{name}: owned item {key} came back as {back.get(key[0])}")
    groups = {g.get("groupId"): g.get("pieceIds") for g in data.get("seenPieces", {}).get("pieceGroups", [])}
    if name == "seen-damaged":
        check(5 in (groups.get(2) or []), f"{name}: the sound seen-piece group was lost: {groups}")


def fresh(path):
    shutil.rmtree(path, ignore_errors=True)
    return path


def main(argv):
    parser = argparse.ArgumentParser()
    for name in ("--player", "--compiler", "--source", "--work"):
        parser.add_argument(name, required=True)
    args = parser.parse_args(argv[1:])
    os.makedirs(args.work, exist_ok=True)
    data = os.path.join(args.work, "Data")
    if not run.compile_tree(args, args.source, data):
        print("FAIL:", run.failures[0])
        return 1

    first_root = fresh(os.path.join(args.work, "first-root"))
    os.makedirs(first_root)
    run.write_start_save(first_root, run.START_SAVE)
    status, log = play(args, data, first_root, "first")
    check_reaches_title("the first run", status, log)
    saves = sorted(os.path.relpath(os.path.join(folder, name), first_root)
                   for folder, _, names in os.walk(first_root) for name in names)
    check(bool(saves), "the first run left no file in its data root")

    runs = 0
    for index, save in enumerate(saves):
        with open(os.path.join(first_root, save), "rb") as f:
            original = f.read()
        for damage, damaged in damages(original, SEED + index):
            name = f"{save.replace(os.sep, '_')}-{damage}"
            root = fresh(os.path.join(args.work, "root-" + name))
            shutil.copytree(first_root, root)
            with open(os.path.join(root, save), "wb") as f:
                f.write(damaged)
            check_reaches_title(f"{save} ({damage})", *play(args, data, root, name))
            runs += 1

    # The data text: a copy of the compiled tree (linked, but for that file).
    with open(os.path.join(data, DATA_TEXT), "rb") as f:
        original = f.read()
    for damage, damaged in damages(original, SEED + len(saves)):
        name = f"datatext-{damage}"
        copy = fresh(os.path.join(args.work, "Data-" + name))
        shutil.copytree(data, copy, copy_function=os.link)
        os.remove(os.path.join(copy, DATA_TEXT))
        with open(os.path.join(copy, DATA_TEXT), "wb") as f:
            f.write(damaged)
        root = fresh(os.path.join(args.work, "root-" + name))
        os.makedirs(root)
        run.write_start_save(root, run.START_SAVE)
        check_reaches_title(f"the data text ({damage})", *play(args, copy, root, name))
        shutil.rmtree(copy, ignore_errors=True)
        runs += 1

    for name, save, owned in crafted_saves():
        root = fresh(os.path.join(args.work, "root-" + name))
        os.makedirs(root)
        start_path = os.path.join(args.work, name + ".json")
        with open(start_path, "w", encoding="utf-8") as f:
            json.dump(save, f)
        run.write_start_save(root, start_path)
        check_reaches_title(name, *play(args, data, root, name))
        check_written_back(name, root, owned)

    return run.report(f"{runs} damaged copies of {len(saves)} save files and the data text each reached the title;"
              " the crafted saves came back whole")


if __name__ == "__main__":
    sys.exit(main(sys.argv))
