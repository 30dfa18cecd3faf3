#!/usr/bin/env python3
"""One flow on two very different machines, as far as the player can tell.

usage: check_two_hosts.py --flow NAME --flows-dir D --player P --compiler C
                          --source Content/game --work DIR

Plays the flow D/NAME (check_game_flow.py) pinned to the shared device
profile and start time twice: on this machine, and on a stand-in for a
small handset forty days later in another time zone and language
(ORVEX_HOST_* for its memory, processors, storage and clock, TZ and LANG).
Checks:
  - both runs give the same trace, frames and save, byte for byte;
  - without the pins the stand-in does reach the game: the save holds the
    small machine's memory and dates forty days on from the pinned run's;
  - a profile or start time that cannot be read is refused with exit
    status 2 and the usage line, before anything runs.
"""
import argparse
import datetime
import json
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import check_game_flow as flows  # noqa: E402
import check_game_run as run  # noqa: E402

check = run.check
LATER = datetime.datetime.now(datetime.timezone.utc).replace(microsecond=0) + datetime.timedelta(days=40)
SMALL_HOST = {
    "ORVEX_HOST_MEMORY_MB": "512",
    "ORVEX_HOST_PROCESSORS": "1",
    "ORVEX_HOST_STORAGE_TOTAL_MB": "7800",
    "ORVEX_HOST_STORAGE_FREE_MB": "310",
    "ORVEX_HOST_TIME": LATER.strftime("%Y-%m-%dT%H:%M:%SZ"),
    "TZ": "XST+09:30",
    "LANG": "de_AT.UTF-8",
}
SAVE = "Documents/save.json"


def saved(save_text):
    return json.loads(save_text).get(SAVE, {}).get("data", {})


def saved_at(save_text):
    """When the game saved last (Unix seconds), or None."""
    value = saved(save_text).get("savedAt")
    return value if isinstance(value, (int, float)) else None


def check_refused(args, data):
    bad = os.path.join(args.work, "bad_profile.json")
    with open(bad, "w") as f:
        f.write('{"systemMemoryMB": 512, "ram": 1}')
    for options in (["--device-profile", bad], ["--device-profile", bad + ".none"], ["--start-time", "2026-12-21"]):
        result = subprocess.run([args.player, "--data", data, "--frames", "1", "--renderer", "null"] + options,
                                capture_output=True, text=True, env=run.check_frames.environment())
        check(result.returncode == 2 and "usage: orvex_player" in result.stderr,
              f"{' '.join(options)}: exit status {result.returncode}, {result.stderr[-300:]!r}")


def main(argv):
    parser = argparse.ArgumentParser()
    for name in ("--flow", "--flows-dir", "--player", "--compiler", "--source", "--work"):
        parser.add_argument(name, required=True)
    args = parser.parse_args(argv[1:])
    args.flow_dir = os.path.join(args.flows_dir, args.flow)
    args.work = os.path.join(args.work, args.flow)
    os.makedirs(args.work, exist_ok=True)
    flow = flows.load_flow(args.flow_dir)
    data = os.path.join(args.work, "Data")
    if not run.compile_tree(args, args.source, data):
        print("FAIL:", run.failures[0])
        return 1
    check_refused(args, data)

    status, here, _, here_frames, here_save = flows.play_flow(args, flow, data, "here")
    check(status == 0, f"the run on this machine: exit status {status}\n{here[-2000:]}")
    status, there, _, there_frames, there_save = flows.play_flow(args, flow, data, "there", host=SMALL_HOST)
    check(status == 0, f"the run on the small machine: exit status {status}\n{there[-2000:]}")
    check(run.trace_of(there) == run.trace_of(here), "the pinned runs' traces differ between the machines")
    check(there_save == here_save, "the pinned runs' saves differ between the machines")
    flows.compare_frames(args, flow, there_frames, reference=here_frames)

    status, loose, _, _, loose_save = flows.play_flow(args, flow, data, "unpinned", host=SMALL_HOST, pins=[])
    check(status == 0, f"the unpinned run: exit status {status}\n{loose[-2000:]}")
    check(saved(loose_save).get("systemMemorySize") == 512,
          f"the unpinned run's save holds memory {saved(loose_save).get('systemMemorySize')}, not the machine's 512")
    pinned, unpinned = saved_at(here_save), saved_at(loose_save)
    start = datetime.datetime.strptime(run.START_TIME, "%Y-%m-%dT%H:%M:%SZ").replace(tzinfo=datetime.timezone.utc)
    # The same frames after either start: the saves lie as far apart as the starts.
    apart = (LATER - start).total_seconds()
    check(pinned is not None and unpinned is not None and abs(unpinned - pinned - apart) < 1,
          f"the unpinned run saved at {unpinned}, the pinned one at {pinned}: not {apart} s apart")
    return run.report(f"flow {args.flow}: the same trace, frames and save on both machines")


if __name__ == "__main__":
    sys.exit(main(sys.argv))
