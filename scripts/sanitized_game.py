#!/usr/bin/env python3
"""The game under the sanitizers: its shipped replay and its flows, played by
a sanitized build's player on the null device, each run in a fresh data root
of its own, and any report or unclean exit a failure.

usage: sanitized_game.py --build DIR --check
       sanitized_game.py --build DIR --stress [N] [M]

DIR is a build with the sanitizers (build-fuzz/): its player
(Classes/orvex_player) and the game's compiled content (GameData/, the
target game_content). The sanitizer options come from the environment
(./orvex sets them).

--check: the shipped replay (GameData/replay.txt) for 720 frames at the
default size, then the flows CHECKED_FLOWS; for ./orvex test.
--stress: every flow of Tests/Golden/Game/Flows N times (default 8), M at
once (default 8), in the order flow 1 .. flow K, N rounds; each round also
plays the shipped replay from a returning player's save damaged as
check_damaged_saves.py damages it (cuts, and bit flips seeded by the round).

Each failure is printed with its first report lines; the status is 1 when
any run failed. Only the goldens' preparation of a run is shared with
check_game_flow.py (start save, preferences, server, replay, size); nothing
is compared: what these runs look for is a clean exit without a report.
"""
import argparse
import concurrent.futures
import os
import re
import shutil
import sys
import threading
import time
import types

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FLOWS = os.path.join(ROOT, "Tests", "Golden", "Game", "Flows")
sys.path.insert(0, os.path.join(ROOT, "Tests", "Golden", "Game"))
import check_game_flow as flows  # noqa: E402  (a flow's data root, server and command)
import check_damaged_saves as damaged_saves  # noqa: E402  (the damages of a save)

# A flow with the store (its scripted purchase) and one with a video (the
# ad layer's stand-in network), and one with pause and resume.
CHECKED_FLOWS = ("store", "rewarded_video", "pause_resume")
REPLAY_FRAMES = 720
# The lines a sanitizer, the script runtime's fatal-signal handler or the
# C++ run-time begin a report with.
REPORT = re.compile(r"ERROR: [A-Za-z]+Sanitizer|runtime error:|SUMMARY: [A-Za-z]+Sanitizer|Fatal |"
                    r"terminate called|Segmentation fault|Aborted")
REPORT_LINES = 24


def report_of(log):
    """The report's first lines, or the log's last ones when it has none."""
    lines = log.splitlines()
    first = next((i for i, line in enumerate(lines) if REPORT.search(line)), None)
    if first is None:
        return lines[-REPORT_LINES:]
    return lines[first:first + REPORT_LINES]


def failed(status, log):
    return status != 0 or any(REPORT.search(line) for line in log.splitlines())


_flow_environment = flows.frames_lib.environment


def environment_with_home(extra=None):
    """A run's environment with HOME in its data root too, so that nothing of
    the user's is read or written whatever the player looks up."""
    env = _flow_environment(extra)
    if extra and "ORVEX_DATA_ROOT" in extra:
        env["HOME"] = extra["ORVEX_DATA_ROOT"]
    return env


flows.frames_lib.environment = environment_with_home


def environment(root):
    return environment_with_home({"ORVEX_DATA_ROOT": root, "XDG_DATA_HOME": os.path.join(root, "xdg")})


def play_replay(build, work, run_name="replay", save=None):
    """The shipped replay from a first launch, or from save (the bytes of
    Documents/save.json); (status, log)."""
    root = os.path.join(work, f"{run_name}-root")
    shutil.rmtree(root, ignore_errors=True)
    os.makedirs(root)
    if save is not None:
        os.makedirs(os.path.join(root, "Documents"))
        with open(os.path.join(root, "Documents", "save.json"), "wb") as f:
            f.write(save)
    out_path = os.path.join(work, f"{run_name}.out")
    command = [os.path.join(build, "Classes", "orvex_player"), "--data", os.path.join(build, "GameData"),
               "--frames", str(REPLAY_FRAMES), "--renderer", "null"]
    with open(out_path, "w") as out:
        status = flows.subprocess.run(command, stdout=out, stderr=flows.subprocess.STDOUT,
                                      env=environment(root)).returncode
    with open(out_path, errors="replace") as f:
        return status, f.read()


def play_flow(build, work, name, run_name):
    """One flow on the null device, without frames; (status, log)."""
    folder = os.path.join(FLOWS, name)
    flow = flows.load_flow(folder)
    flow["renderer"] = "null"
    flow["capture"] = {}
    if flow["restart"]:
        flow["restart"]["capture"] = {}
    args = types.SimpleNamespace(player=os.path.join(build, "Classes", "orvex_player"), work=work,
                                 flow_dir=folder)
    status, log, _, _, _ = flows.play_flow(args, flow, os.path.join(build, "GameData"), run_name)
    return status, log


def every_flow():
    return sorted(name for name in os.listdir(FLOWS) if os.path.isfile(os.path.join(FLOWS, name, "flow.json"))
                  and "heldOut" not in flows.load_flow(os.path.join(FLOWS, name)))


def print_failure(what, status, log, seconds):
    print(f"FAIL {what}: exit status {status} after {seconds:.0f} s; its first report lines:", flush=True)
    for line in report_of(log):
        print(f"  {line}")
    sys.stdout.flush()


def check(build, work):
    failures = 0
    runs = [("the shipped replay", lambda: play_replay(build, work))]
    runs += [(f"the flow {name}", lambda name=name: play_flow(build, work, name, name)) for name in CHECKED_FLOWS]
    for what, run in runs:
        start = time.monotonic()
        status, log = run()
        seconds = time.monotonic() - start
        if failed(status, log):
            failures += 1
            print_failure(what, status, log, seconds)
        else:
            print(f"orvex: {what} ran to a clean exit under the sanitizers ({seconds:.0f} s)", flush=True)
    return failures


def start_save_bytes(work):
    """Documents/save.json of a returning player, as the game seals it."""
    root = os.path.join(work, "start-save")
    damaged_saves.run.write_start_save(root, damaged_saves.run.START_SAVE)
    with open(os.path.join(root, "Documents", "save.json"), "rb") as f:
        return f.read()


def stress(build, work, rounds, jobs):
    names = every_flow()
    save = start_save_bytes(work)
    plan = []
    for n in range(rounds):
        plan += [(n, name, None) for name in names]
        plan += [(n, f"save-{damage}", data) for damage, data in damaged_saves.damages(save, damaged_saves.SEED + n)]
    lock = threading.Lock()
    counts = {"runs": 0, "failures": 0}

    def one(item):
        n, name, damaged = item
        run_name = f"{name}-{n}"
        start = time.monotonic()
        if damaged is None:
            status, log = play_flow(build, work, name, run_name)
        else:
            status, log = play_replay(build, work, run_name, damaged)
        seconds = time.monotonic() - start
        bad = failed(status, log)
        with lock:
            counts["runs"] += 1
            if bad:
                counts["failures"] += 1
                print_failure(f"{name} (round {n + 1})", status, log, seconds)
            if counts["runs"] % 50 == 0:
                print(f"orvex: stress: {counts['runs']} runs, {counts['failures']} failed", flush=True)
        # A passing run leaves nothing behind; a failing one keeps its log.
        shutil.rmtree(os.path.join(work, f"{run_name}-root"), ignore_errors=True)
        if not bad:
            os.remove(os.path.join(work, f"{run_name}.out"))

    print(f"orvex: stress: {len(names)} flows and {len(plan) // rounds - len(names)} damaged saves x {rounds} rounds,"
          f" {jobs} at once, in {build}", flush=True)
    start = time.monotonic()
    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        for future in [pool.submit(one, item) for item in plan]:
            future.result()
    print(f"orvex: stress: {counts['runs']} runs, {counts['failures']} failed, "
          f"{time.monotonic() - start:.0f} s (failed runs' logs: {work}/*.out)", flush=True)
    return counts["failures"]


def main(argv):
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    mode = parser.add_mutually_exclusive_group(required=True)
    mode.add_argument("--check", action="store_true")
    mode.add_argument("--stress", nargs="*", type=int, metavar="N M")
    args = parser.parse_args(argv[1:])
    build = os.path.abspath(args.build)
    for path in ("Classes/orvex_player", "GameData"):
        if not os.path.exists(os.path.join(build, path)):
            print(f"sanitized_game.py: no {path} in {build}", file=sys.stderr)
            return 2
    if args.check:
        work = os.path.join(build, "sanitized-game")
        shutil.rmtree(work, ignore_errors=True)
        os.makedirs(work)
        return 1 if check(build, work) else 0
    values = list(args.stress) + [8, 8][len(args.stress):]
    if len(values) != 2 or min(values) < 1:
        parser.error("--stress takes at most two counts of 1 or more")
    work = os.path.join(build, "stress")
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    return 1 if stress(build, work, values[0], values[1]) else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
