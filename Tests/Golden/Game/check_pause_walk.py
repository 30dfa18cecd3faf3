#!/usr/bin/env python3
"""The game on its shipped content, headless, paused in the middle of a run.

usage: check_pause_walk.py --player P --compiler C --source Content/game --golden-dir D --work DIR

Copies the source tree with its replay extended by the system taking the
game away (frame 300, three seconds into the run) and giving it back (frame
310), compiles it with C and runs P on it for 600 frames on the null device.
The controller pauses the run into the pause screen, opened by name from the
shipped screen list (no touch reaches it: the shipped interface has no UI
camera). Checks:
  - exit status 0, no exception, no missing script, no corrupted read;
  - the UI log shows the run begun, then the pause screen (the suppress key
    set: the system's pause counts no pause and tries no advert);
  - every game second after the pause holds the runner where it stopped;
  - the player's and the game's second lines equal D/pause_walk.txt
    (ORVEX_UPDATE_GOLDEN=1 rewrites it), and a second run gives the same.
"""
import argparse
import os
import re
import shutil
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import check_game_run as run  # noqa: E402  (the compile, the player and the trace)

FRAMES = 600
PAUSE_LINES = "300 willResignActive\n310 didBecomeActive\n"
DISTANCE = re.compile(r"distance ([0-9.]+)")
SECOND = re.compile(r"^(?:Game s|S)econd (\d+):")


def first_state_second(trace):
    """The first game second that has a state (the title or a run)."""
    for line in trace:
        match = SECOND.match(line)
        if match and line.startswith("Game second ") and "state None" not in line:
            return int(match.group(1))
    return 1


def from_second(trace, second):
    return [line for line in trace if not SECOND.match(line) or int(SECOND.match(line).group(1)) >= second]


def same_from_state(a, b):
    """Both traces from the later of their first seconds with a state. The
    region's bundles load on the web-request worker, which keeps wall time:
    on a busy machine the first second can come before the game has a state;
    every second after it is the same."""
    second = max(first_state_second(a), first_state_second(b))
    return from_second(a, second), from_second(b, second)


def walk_tree(args):
    source = os.path.join(args.work, "source-pause")
    shutil.rmtree(source, ignore_errors=True)
    shutil.copytree(args.source, source)
    with open(os.path.join(source, "files", "replay.txt"), "a") as replay:
        replay.write("# The system takes the game away mid-run and gives it back.\n" + PAUSE_LINES)
    return source


def check_walk(trace, log):
    check = run.check
    lines = log.splitlines()
    check(not any("Unhandled exception" in line or "NullReferenceException" in line for line in lines),
          "the walk raised:\n" + "\n".join(line for line in lines if "xception" in line)[:2000])
    check(not any("script on this Behaviour is missing" in line for line in lines), "a behaviour lost its script")
    check(not any("is corrupted" in line for line in lines), "a read went past the end of its data")
    ui = run.ui_lines(log)
    play = [i for i, line in enumerate(ui) if line.endswith("GameUIManager.Play")]
    pause = [i for i, line in enumerate(ui) if line.endswith("GameUIManager.ShowPauseScreen true")]
    check(bool(play), "the UI log shows no run begun")
    check(len(pause) == 1, f"the UI log shows {len(pause)} pause screens, 1 expected")
    if play and pause:
        check(play[0] < pause[0], "the pause screen came before the run")
    seconds = [line for line in trace if line.startswith("Game second ")]
    held = [DISTANCE.search(line).group(1) for line in seconds[5:] if DISTANCE.search(line)]
    check(len(held) >= 3 and len(set(held)) == 1, f"the runner moved while paused: {held}")
    check(all("state Running" in line for line in seconds[5:]), "a paused second left the run")


def main(argv):
    parser = argparse.ArgumentParser()
    for name in ("--player", "--compiler", "--source", "--golden-dir", "--work"):
        parser.add_argument(name, required=True)
    args = parser.parse_args(argv[1:])
    os.makedirs(args.work, exist_ok=True)
    data = os.path.join(args.work, "Data-pause")
    if not run.compile_tree(args, walk_tree(args), data):
        print("FAIL:", run.failures[0])
        return 1
    status, stdout, stderr, _ = run.play(args, data, "pause", renderer="null", frames=FRAMES, capture=False)
    run.check(status == 0, f"the player's exit status is {status}\n{(stdout + stderr)[-3000:]}")
    trace = run.trace_of(stdout)
    golden = os.path.join(args.golden_dir, "pause_walk.txt")
    if os.environ.get("ORVEX_UPDATE_GOLDEN") == "1":
        with open(golden, "w") as f:
            f.write("\n".join(trace) + "\n")
        print(f"updated {golden}")
    elif run.check(os.path.exists(golden), f"no golden trace {golden} (ORVEX_UPDATE_GOLDEN=1 makes it)"):
        with open(golden) as f:
            expected = f.read().splitlines()
        got, expected = same_from_state(trace, expected)
        if got != expected:
            first = next((i for i, (a, b) in enumerate(zip(got, expected)) if a != b), min(len(got), len(expected)))
            run.check(False, f"the trace differs from {golden} at line {first + 1}:\n"
                      f"  got      {got[first] if first < len(got) else '<end>'}\n"
                      f"  expected {expected[first] if first < len(expected) else '<end>'}")
    check_walk(trace, stdout + stderr)

    status, again, _, _ = run.play(args, data, "pause-again", renderer="null", frames=FRAMES, capture=False)
    first_walk, second_walk = same_from_state(trace, run.trace_of(again))
    run.check(status == 0 and second_walk == first_walk, "the second walk's trace differs from the first's")
    for failure in run.failures:
        print("FAIL:", failure)
    if not run.failures:
        print("the game paused mid-run into the pause screen and held the runner there")
    return 1 if run.failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
