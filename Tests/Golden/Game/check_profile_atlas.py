#!/usr/bin/env python3
"""The game reacts to the device profile's memory where its screen allows it.

usage: check_profile_atlas.py --player P --compiler C --source Content/game --work DIR

Runs the game (a returning player's save, no input) to its main menu on
devices that differ only in the profile's memory, and captures frame 88.
The interface's atlas requirement (Content/game/resources/Services/
Interface.json: a screen at least 1080 high and more than 1024 MB) picks
the high-resolution atlas (one texture more on the device after frame 1)
or the standard one; the graphics memory, a quarter of the system's
rounded up to a power of two, sizes the shadow maps. Checks, on
1920 x 1080:
  - the shared profile (1995 MB) and 1025 MB load the high-resolution
    atlas and draw the same frame;
  - 512 MB and exactly 1024 MB load the standard one and draw the same
    frame, which differs from the first;
and on 320 x 180 (too low a screen for the high-resolution atlas whatever
the memory) 512 MB and 1995 MB load the same textures.
"""
import argparse
import hashlib
import json
import os
import re
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import check_game_run as run  # noqa: E402

check = run.check
FRAME = 88


def profile_with(args, megabytes):
    with open(run.DEVICE_PROFILE) as f:
        profile = json.load(f)
    profile["systemMemoryMB"] = megabytes
    path = os.path.join(args.work, f"profile-{megabytes}.json")
    with open(path, "w") as f:
        json.dump(profile, f)
    return path


def play(args, data, megabytes, size):
    """(the digest of frame 88, the textures on the device after frame 1), or (None, None)."""
    name = f"atlas-{size}-{megabytes}"
    folder = os.path.join(args.work, f"{name}-frames")
    replay = os.path.join(args.work, "no_input.txt")
    with open(replay, "w") as f:
        f.write("# no input: the main menu as it opens\n")
    command = [args.player, "--data", data, "--frames", str(FRAME), "--renderer", "gles3", "--replay", replay,
               "--size", size, "--capture", folder, "--device-profile", profile_with(args, megabytes),
               "--start-time", run.START_TIME]
    env = run.check_frames.environment(run.fresh_data_root(args, name, run.START_SAVE))
    result = subprocess.run(command, capture_output=True, text=True, env=env)
    path = os.path.join(folder, f"frame-{FRAME:04d}.png")
    textures = re.search(r"^After frame 1: textures (\d+) uploaded", result.stdout + result.stderr, re.M)
    if not check(result.returncode == 0 and os.path.exists(path) and textures,
                 f"{name}: exit status {result.returncode}\n{(result.stdout + result.stderr)[-2000:]}"):
        return None, None
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest(), int(textures.group(1))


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
    large = {mb: play(args, data, mb, "1920x1080") for mb in (1995, 1025, 1024, 512)}
    check(large[1995] == large[1025], f"1025 MB does not load and draw as 1995 MB: {large[1025]} {large[1995]}")
    check(large[512] == large[1024], f"exactly 1024 MB does not load and draw as 512 MB: {large[1024]} {large[512]}")
    check(large[1995][1] is not None and large[512][1] is not None and large[1995][1] == large[512][1] + 1,
          f"1995 MB has {large[1995][1]} textures, not the one more of the high-resolution atlas than {large[512][1]}")
    check(large[1995][0] != large[512][0], "the large and the small device draw the same frame")
    small = {mb: play(args, data, mb, "320x180") for mb in (1995, 512)}
    check(small[1995][1] == small[512][1], f"on 320 x 180 the memory changes the textures: {small}")
    return run.report("the atlas follows the profile's memory where the screen allows it")


if __name__ == "__main__":
    sys.exit(main(sys.argv))
