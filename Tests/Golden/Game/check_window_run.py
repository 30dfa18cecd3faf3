#!/usr/bin/env python3
"""The game in a window (SDL's offscreen driver): the player's mouse and keys save the runner at the first turn.

usage: check_window_run.py --player P --compiler C --source Content/game --golden-dir D --work DIR

Compiles the source tree with C (against its contract) into DIR/Data. The
headless run's golden trace (D/game_run.txt) shows the runner dying at the
first turn; the frame of the death is read from it (the last running second
and the dying second's distance at the run's speed), and half a second
before it the runner is told to turn. Each run replays the compiled Data
folder's own replay.txt (its tilt and its taps begin the run) with window
lines added, in an offscreen window of 320 x 180 on the OpenGL ES 3 device,
so the events go through SDL's queue, each from the same returning
player's save as the headless run:
  - a mouse drag to the left: the runner turns and is still running two
    seconds after the death it had, further along and on a later piece;
  - the replay's finger 0 taps given as mouse clicks, and the left arrow
    key: the click begins the run as the tap did and the key turns;
  - a mouse drag to the right at a turn to the left: the runner dies there
    as it did headless.
Then the flow video_offer_unfilled's start, as clicks: on the resurrection
offer the video button shows the "No video" message popup; Escape is the
back key, which the manager hands the popup, and it closes: the video
button's next click shows the popup again (the UI log says so twice), which
the same clicks without Escape do not (the popup stays over the button).
"""
import argparse
import os
import re
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "Player"))
import check_frames  # noqa: E402  (the test environment)
from check_game_run import PINS, START_SAVE, fresh_data_root  # noqa: E402

WIDTH, HEIGHT = 320, 180
SECOND = re.compile(r"^Game second (\d+): state (\w+), distance ([-\d.]+), speed ([-\d.]+), piece (\d+) (\w+), "
                    r"runner (\w+)")
# Before the death: inside the second the turn stays buffered, and the
# runner is on the turning piece already.
LEAD_FRAMES = 30

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
    return condition


def seconds_of(lines):
    """The "Game second" lines as (second, state, distance, speed, piece, kind, runner)."""
    out = []
    for line in lines:
        m = SECOND.match(line)
        if m:
            out.append((int(m[1]), m[2], float(m[3]), float(m[4]), int(m[5]), m[6], m[7]))
    return out


def death_at_first_turn(golden):
    """(frame of the death, piece index, its distance) from the headless trace; None when it shows none."""
    with open(golden) as f:
        seconds = seconds_of(f.read().splitlines())
    dying = next((i for i, s in enumerate(seconds) if s[1] == "Dying"), None)
    if dying is None or dying == 0:
        return None
    last, dead = seconds[dying - 1], seconds[dying]
    if last[1] != "Running" or dead[3] <= 0 or not dead[5].startswith("Turn"):
        return None
    frame = last[0] * 60 + round((dead[2] - last[2]) / dead[3] * 60)
    return frame, dead[4], dead[2]


def drag(frame, from_x, to_x, y):
    mid = (from_x + to_x) // 2
    return [f"{frame} window mouse down {from_x} {y}", f"{frame + 1} window mouse move {mid} {y}",
            f"{frame + 2} window mouse move {to_x} {y}", f"{frame + 3} window mouse up {to_x} {y}"]


def as_clicks(lines):
    """The replay with finger 0's touches as the left mouse button (moves as pointer moves)."""
    phases = {"began": "down", "moved": "move", "ended": "up"}
    out, clicks = [], 0
    for line in lines:
        words = line.split()
        if len(words) == 6 and words[1] == "touch" and words[2] == "0" and words[3] in phases:
            x, y = (max(0, min(65535, int(float(v)))) for v in words[4:6])
            out.append(f"{words[0]} window mouse {phases[words[3]]} {x} {y}")
            clicks += words[3] == "began"
        else:
            out.append(line)
    return out, clicks


def play(args, data, name, replay, frames):
    return seconds_of(play_log(args, data, name, replay, frames).splitlines())


def play_log(args, data, name, replay, frames):
    path = os.path.join(args.work, f"{name}.replay.txt")
    with open(path, "w") as f:
        f.write("\n".join(replay) + "\n")
    command = [args.player, "--data", data, "--replay", path, "--window", "--renderer", "gles3",
               "--size", f"{WIDTH}x{HEIGHT}", "--frames", str(frames)] + PINS
    out_path = os.path.join(args.work, f"{name}.out")
    with open(out_path, "w") as out:
        result = subprocess.run(command, stdout=out, stderr=subprocess.STDOUT, text=True,
                                env=check_frames.environment({"SDL_VIDEODRIVER": "offscreen", **fresh_data_root(args, name, START_SAVE)}))
    with open(out_path) as f:
        log = f.read()
    check(result.returncode == 0, f"{name}: exit status {result.returncode}\n{log[-2000:]}")
    return log


NO_VIDEO = "GameUIManager.ShowMessagePopup No video: There is no video to watch right now."
BACK_KEY = "GameUIManager.BackKey"


def check_back_key(args, data):
    """Escape closes the offer's "No video" popup; without it the popup stays up."""
    with open(os.path.join(HERE, "Flows", "video_offer_unfilled", "replay.txt")) as f:
        lines = [line for line in f.read().splitlines() if line.strip() and not line.lstrip().startswith("#")]
    # Up to the first video press, and the second video press after it.
    # The view line (its touches' view) stays first.
    first = [line for line in lines if line.split()[0] == "view" or int(line.split()[0]) <= 601]
    again = [line for line in lines if line.split()[0] != "view" and 700 <= int(line.split()[0]) <= 701]
    clicks, _ = as_clicks(first)
    second, _ = as_clicks(again)
    frames = 740

    def ui_lines(name, replay):
        log = play_log(args, data, name, replay, frames)
        return [line.split("[UI]-", 1)[1].strip() for line in log.splitlines() if "[UI]-" in line]

    backed = ui_lines("escape", clicks + ["640 window key escape"] + second)
    shown = [i for i, line in enumerate(backed) if line.endswith(NO_VIDEO)]
    keys = [i for i, line in enumerate(backed) if line.endswith(BACK_KEY)]
    if check(len(shown) == 2 and len(keys) == 1, f"escape: {len(shown)} \"No video\" popups and {len(keys)} back "
             f"keys, 2 and 1 expected:\n" + "\n".join(backed[-12:])):
        check(shown[0] < keys[0] < shown[1], "escape: the back key did not come between the two popups")
    kept = ui_lines("no-escape", clicks + second)
    check(sum(line.endswith(NO_VIDEO) for line in kept) == 1 and not any(line.endswith(BACK_KEY) for line in kept),
          "no-escape: without the back key the popup did not stay over the video button")


def expect_turned(name, seconds, death, frames):
    _, piece, distance = death
    if not check(len(seconds) == frames // 60, f"{name}: {len(seconds)} game seconds, {frames // 60} expected"):
        return
    died = [s for s in seconds if s[1] == "Dying" or s[6] == "Dead"]
    check(not died, f"{name}: the runner died: {died[:1]}")
    last = seconds[-1]
    check(last[1] == "Running" and last[6] == "Running", f"{name}: the last second is no run: {last}")
    check(last[2] > distance + 10 and last[4] > piece,
          f"{name}: the runner is not past the turn (piece {last[4]}, distance {last[2]}; the turn was piece "
          f"{piece} at {distance})")


def main(argv):
    parser = argparse.ArgumentParser()
    parser.add_argument("--player", required=True)
    parser.add_argument("--compiler", required=True)
    parser.add_argument("--source", required=True)
    parser.add_argument("--golden-dir", required=True)
    parser.add_argument("--work", required=True)
    args = parser.parse_args(argv[1:])
    os.makedirs(args.work, exist_ok=True)

    death = death_at_first_turn(os.path.join(args.golden_dir, "game_run.txt"))
    if death is None:
        print("FAIL: the golden trace shows no death at a turn after a run")
        return 1
    frame = death[0] - LEAD_FRAMES
    frames = (death[0] // 60 + 3) * 60

    data = os.path.join(args.work, "Data")
    shutil.rmtree(data, ignore_errors=True)
    command = [args.compiler, args.source, data, "--contract", os.path.join(args.source, "contract.txt")]
    result = subprocess.run(command, capture_output=True, text=True, env=check_frames.environment())
    if result.returncode != 0:
        print(f"FAIL: {' '.join(command)}: exit status {result.returncode}\n{result.stderr[-2000:]}")
        return 1
    with open(os.path.join(data, "replay.txt")) as f:
        shipped = [line for line in f.read().splitlines() if line.strip() and not line.lstrip().startswith("#")]
    # The lines that begin the run; later ones (the offer's answer after the
    # death) belong to a run that dies, which the drag prevents.
    # The view line (its touches' view, this window's size) stays first.
    shipped = [line for line in shipped if line.split()[0] == "view" or int(line.split()[0]) < frame]
    if not check(bool(shipped), f"the shipped replay has no line before frame {frame}, where the drag goes"):
        return 1

    centre_y = HEIGHT // 2
    expect_turned("drag", play(args, data, "drag", shipped + drag(frame, 220, 100, centre_y), frames), death,
                  frames)

    clicked, clicks = as_clicks(shipped)
    check(clicks > 0, "the shipped replay has no tap of finger 0 to give as a click")
    expect_turned("click-key", play(args, data, "click-key", clicked + [f"{frame} window key left"], frames), death,
                  frames)

    wrong = play(args, data, "drag-right", shipped + drag(frame, 100, 220, centre_y), frames)
    check(any(s[1] == "Dying" and s[6] == "Dead" and s[4] == death[1] for s in wrong),
          "drag-right: a drag to the right at a turn to the left did not end the run there")

    check_back_key(args, data)

    for failure in failures:
        print("FAIL:", failure)
    if not failures:
        print(f"the window's drag and arrow key at frame {frame} turned the runner at piece {death[1]}; "
              "a drag the other way did not; Escape closed the offer's popup")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
