#!/usr/bin/env python3
"""The game on its shipped content, headless: from the title to the runner's death.

usage: check_game_run.py --player P --compiler C --source Content/game --golden-dir D --work DIR

Compiles the source tree with C (against its contract) into DIR/Data and runs
P on it, from a returning player's save (Saves/tutorial_done.json: the
first-launch tutorial finished), for 720 frames on the OpenGL ES 3 device at 320 x 180, capturing every
frame, with standard output to a file (so the script log goes there, each
line followed by its stack lines). Checks:
  - exit status 0;
  - the player's "Second N:" lines and the game's "Game second N:" lines (stack
    lines dropped) equal D/game_run.txt;
  - second 1 shows the title, seconds 2 and 3 the run, a later second the
    dying state with the runner dead; the UI log shows, in this order, the
    main menu opened, the menus hidden and the HUD set up for the run (the
    replay's tap on the play button), the resurrection offer opened by name
    with 0, and the results opened (the replay's tap on its decline);
  - frames 60 (the title), 88 (the main menu after its slide), 180 (the run,
    its HUD), 320 (the HUD with its pause button), 590 (the resurrection
    offer) and 720 (the results) equal D/frame-NNNN.png within 2/255 per
    channel (ORVEX_UPDATE_GOLDEN=1 rewrites the trace and the frames; look at
    them before committing);
  - a second run gives the same trace and the same frames;
  - the README's command line, `./orvex run --frames 720` (the player with
    --data and --frames alone: its default size, 1280 x 720, and renderer),
    and the same at --size 1920x1080 play the checks above on the UI log and
    the game seconds, and the golden trace's game seconds (the shipped
    replay's view line maps its taps onto each view); `./orvex run` alone
    (300 frames) from a fresh data root shows the title in game second 1 and
    the run in a later one;
  - neither run logs a missing resource (missing_resources below);
  - copies of the tree less one source each run without a crash: no data
    text (popup 1004, no region), no character bundle (popup 1102, no runner,
    the play button keeps the title), no region prefab (no region, no run).
"""
import argparse
import json
import os
import re
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "Player"))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "scripts"))
import check_frames  # noqa: E402  (the PNG reader and the comparison)
from start_save import write_start_save  # noqa: E402,F401  (the save's seal, shared with ./orvex run)

FRAMES = 720
COMPARED = (60, 88, 180, 320, 590, 720)
WIDTH, HEIGHT = 320, 180
TOLERANCE = 2
TRACE = re.compile(r"^(Second \d+:|Game second \d+:)")
SHIPPED_BUNDLE = "Raw/iOS/Orvex4/characters/1/character0/1/character0.bundle"
# The device and the clock every run of the game plays on (device_profile.json).
DEVICE_PROFILE, START_TIME, PINS = check_frames.DEVICE_PROFILE, check_frames.START_TIME, check_frames.PINS
# A returning player's save: a fresh one would play the first-launch tutorial.
START_SAVE = os.path.join(HERE, "Saves", "tutorial_done.json")

failures = []

# The engine's and the game's words for a resource a run looked for and did
# not get: files, assets, clips, prefabs, scripts and pictures that are not
# found, missing, or fail to load, open or read.
MISSING_RESOURCE = re.compile(
    r"not found|\bmissing\b|failed to load|could not be (?:loaded|found|read|decoded|instantiated|played)"
    r"|couldn't be (?:loaded|found)|(?:could not|couldn't|unable to|can't|cannot) (?:find|load|open|read)"
    r"|does not exist|download failed|only custom filters can be played|missingImageName"
    r"|\bno (?:prefab|sound clip|save file|icon|icon model|animation under|game object in the resources)\b"
    # A script class whose registration leaves storage unlisted: a field
    # the collector and the save never see.
    r"|^Registration of \S+: ",
    re.IGNORECASE)
# A run from a fresh data root (no start save) is a first launch: the game
# looks for its save and says it has none.
FIRST_LAUNCH_MISSING = ("No save file at",)
# Lines the game's own design makes expected, each with the line that must
# follow it (its stack line) and why.
EXPECTED_MISSING = [
    # The sound manager adds its fade source and its four loop-channel
    # sources in Start; an added source is enabled at once with play on
    # awake on (its default, switched off only after the add), so the engine
    # plays each without a clip and warns. Their clips come later, from
    # SetFadeClip and SetLoop.
    ("Only custom filters can be played. Please add a custom filter or an audioclip to the audiosource",
     "GameSoundManager:Start()"),
    # The region lightning adds its two thunder sources the same way and gives
    # them the thunder clip right after.
    ("Only custom filters can be played. Please add a custom filter or an audioclip to the audiosource",
     "RegionLightningController:Start()"),
]


# Missing resources found in the shipped content and reported to the areas
# that own them, not mended yet: each is said once per run (a NOTE line)
# instead of failing it. An entry goes when its resource ships.
KNOWN_MISSING = [
]


def missing_resources(log, expected=(), known=None):
    """The log's lines that report a missing resource, less the expected ones:
    EXPECTED_MISSING, and lines holding one of the texts a flow's "log" asks
    for. Lines of KNOWN_MISSING go into `known` (a list) when given."""
    lines = log.splitlines()
    found = []
    for i, line in enumerate(lines):
        if not MISSING_RESOURCE.search(line) or any(text in line for text in expected):
            continue
        following = next((lines[j].strip() for j in range(i + 1, len(lines)) if lines[j].strip()), "")
        if any(line.startswith(text) and following == stack for text, stack in EXPECTED_MISSING):
            continue
        if any(line.startswith(text) for text in KNOWN_MISSING):
            if known is not None:
                known.append(line)
            continue
        found.append(line)
    return found


def check_no_missing_resource(log, expected=(), name="the run"):
    known = []
    found = missing_resources(log, expected, known)
    for line in sorted(set(known)):
        print(f"NOTE: {name} logged a known missing resource: {line}")
    return check(not found, f"{name} logged {len(found)} missing-resource line(s):\n  " + "\n  ".join(found[:40]))


def check(condition, message):
    if not condition:
        failures.append(message)
    return condition


def report(success):
    """Prints every failure, or the success line when there is none; the exit status."""
    for failure in failures:
        print("FAIL:", failure)
    if not failures:
        print(success)
    return 1 if failures else 0


def compile_tree(args, source, data, contract=True):
    shutil.rmtree(data, ignore_errors=True)
    command = [args.compiler, source, data]
    if contract:
        command += ["--contract", os.path.join(source, "contract.txt")]
    result = subprocess.run(command, capture_output=True, text=True, env=check_frames.environment())
    return check(result.returncode == 0, f"{' '.join(command)}: exit status {result.returncode}\n"
                 f"{result.stderr[-2000:]}")


def fresh_data_root(args, name, start_save=None):
    """An empty data root of the run's own: saves and preferences of one run never reach another."""
    root = os.path.join(args.work, f"{name}-root")
    shutil.rmtree(root, ignore_errors=True)
    os.makedirs(root)
    if start_save:
        write_start_save(root, start_save)
    return {"ORVEX_DATA_ROOT": root, "XDG_DATA_HOME": os.path.join(root, "xdg")}


def play(args, data, name, renderer="gles3", frames=FRAMES, capture=True):
    """Runs the player with standard output to a file; (status, stdout, stderr, frames folder)."""
    folder = os.path.join(args.work, f"{name}-frames")
    shutil.rmtree(folder, ignore_errors=True)
    out_path = os.path.join(args.work, f"{name}.out")
    command = [args.player, "--data", data, "--frames", str(frames), "--renderer", renderer] + PINS
    if capture:
        command += ["--size", f"{WIDTH}x{HEIGHT}", "--capture", folder]
    with open(out_path, "w") as out:
        result = subprocess.run(command, stdout=out, stderr=subprocess.PIPE, text=True,
                                env=check_frames.environment(fresh_data_root(args, name, START_SAVE)))
    with open(out_path) as f:
        stdout = f.read()
    return result.returncode, stdout, result.stderr, folder


def play_as_readme(args, data, name, options, start_save=START_SAVE):
    """The player as `./orvex run` starts it: the Data folder and the options
    given, nothing else (the default size, 1280 x 720, and renderer), from
    the returning player's save unless None; (status, both streams in one)."""
    out_path = os.path.join(args.work, f"{name}.out")
    with open(out_path, "w") as out:
        result = subprocess.run([args.player, "--data", data] + list(options), stdout=out, stderr=subprocess.STDOUT,
                                env=check_frames.environment(fresh_data_root(args, name, start_save)))
    with open(out_path, errors="replace") as f:
        return result.returncode, f.read()


def game_seconds(trace):
    return [line for line in trace if line.startswith("Game second ")]


def check_readme_runs(args, data, golden):
    """The shipped replay taps in a 320 x 180 view's points, mapped onto the
    view the player runs on: `./orvex run --frames 720` at the default size,
    and at 1920 x 1080, play the game seconds of the golden trace (the title,
    the run, the death, the results); `./orvex run` alone (300 frames), a
    new user's first command (a fresh data root: the first launch's
    tutorial), leaves the title for the run."""
    for name, options in (("readme", ["--frames", "720"]),
                          ("1920x1080", ["--frames", "720", "--size", "1920x1080"])):
        status, log = play_as_readme(args, data, name, options)
        check(status == 0, f"{name}: exit status {status}\n{log[-2000:]}")
        trace = trace_of(log)
        check_run(trace, log, name)
        got, expected = game_seconds(trace), game_seconds(golden)
        if got != expected:
            first = next((i for i, (a, b) in enumerate(zip(got, expected)) if a != b), min(len(got), len(expected)))
            check(False, f"{name}: the game seconds differ from the golden trace's at their line {first + 1}:\n"
                  f"  got      {got[first] if first < len(got) else '<end>'}\n"
                  f"  expected {expected[first] if first < len(expected) else '<end>'}")
    status, log = play_as_readme(args, data, "readme-300", [], start_save=None)
    check(status == 0, f"readme-300: exit status {status}\n{log[-2000:]}")
    seconds = game_seconds(trace_of(log))
    check(len(seconds) == 5, f"readme-300: {len(seconds)} game seconds, 5 expected")
    check(bool(seconds) and "state Title" in seconds[0], f"readme-300: game second 1 is no title: {seconds[:1]}")
    check(any("state Running" in line for line in seconds[1:]),
          "readme-300: no game second leaves the title for the run:\n  " + "\n  ".join(seconds))


def trace_of(stdout):
    return [line for line in stdout.splitlines() if TRACE.match(line)]


def game_second(trace, n):
    for line in trace:
        if line.startswith(f"Game second {n}:"):
            return line
    return ""


def ui_lines(text):
    return [line for line in text.splitlines() if "[UI]-" in line]


def check_run(trace, log, name="the run"):
    check("state Title" in game_second(trace, 1), f"{name}: game second 1 is no title: {game_second(trace, 1)!r}")
    for n in (2, 3):
        check("state Running" in game_second(trace, n),
              f"{name}: game second {n} is no run: {game_second(trace, n)!r}")
    seconds = [line for line in trace if line.startswith("Game second ")]
    check(any("state Dying" in line and "runner Dead" in line for line in seconds[3:]),
          f"{name}: no later game second shows the dying state with the runner dead")
    ui = ui_lines(log)
    steps = ["GameUIManager.ShowMainMenu 0", "GameUIManager.Opened MainMenu", "GameUIManager.HideMenus",
             "GameUIManager.SetUpForRun", "GameUIManager.ShowPopup ResurrectionOffer 0",
             "GameUIManager.Opened ResurrectionOffer", "GameUIManager.Opened Results"]
    at = 0
    for step in steps:
        found = next((i for i in range(at, len(ui)) if ui[i].endswith(step)), None)
        if not check(found is not None, f"{name}: the UI log shows no {step!r} after the steps before it"):
            break
        at = found + 1
    check(not any("Unhandled exception" in line or "NullReferenceException" in line for line in log.splitlines()),
          f"{name} raised:\n" + "\n".join(line for line in log.splitlines() if "xception" in line)[:2000])
    check_no_missing_resource(log, name=name)
    # The engine sample's own report on its demo's pieces is not the game's.
    sample = [line for line in log.splitlines()
              if line.startswith(("Material SampleMaterial", "Clip Slide", "Avatar SampleAvatar",
                                  "After frame 1: Camera Main Camera"))]
    check(not sample, f"{name} reports the engine sample's pieces:\n  " + "\n  ".join(sample))


def compare_frames(args, folder, reference_folder=None):
    update = os.environ.get("ORVEX_UPDATE_GOLDEN") == "1" and reference_folder is None
    for frame in COMPARED:
        name = f"frame-{frame:04d}.png"
        path = os.path.join(folder, name)
        if not check(os.path.exists(path), f"frame {frame} was not captured in {folder}"):
            continue
        actual = check_frames.read_png(path)
        check(actual[:2] == (WIDTH, HEIGHT), f"frame {frame} is {actual[0]} x {actual[1]}")
        golden_path = os.path.join(reference_folder, name) if reference_folder else os.path.join(args.golden_dir, name)
        if update:
            shutil.copyfile(path, golden_path)
            print(f"updated the golden of frame {frame}")
            continue
        if not check(os.path.exists(golden_path), f"no golden frame {golden_path} (ORVEX_UPDATE_GOLDEN=1 makes it)"):
            continue
        golden = check_frames.read_png(golden_path)
        tolerance = 0 if reference_folder else TOLERANCE
        worst, x, y, pa, pg = check_frames.worst_difference(actual, golden)
        if not check(worst <= tolerance, f"frame {frame} differs from {golden_path} by {worst} at ({x}, {y}): "
                     f"{pa} against {pg}"):
            diff = os.path.join(args.work, f"diff-{frame:04d}.png")
            check_frames.write_png(diff, WIDTH, HEIGHT, check_frames.difference_image(actual, golden))


def check_failure_paths(args):
    """Trees less one source each: each runs its 360 frames without a crash."""
    def tree_without(name, remove):
        source = os.path.join(args.work, f"source-{name}")
        shutil.rmtree(source, ignore_errors=True)
        shutil.copytree(args.source, source)
        remove(source)
        return source

    def expect(name, data, ui_has, seconds_say, seconds_never):
        status, stdout, stderr, _ = play(args, data, name, renderer="null", frames=360, capture=False)
        log = stdout + stderr
        check(status == 0, f"{name}: exit status {status}\n{log[-2000:]}")
        check(not any("Unhandled exception" in line for line in log.splitlines()), f"{name}: the run raised")
        ui = ui_lines(log)
        for text in ui_has:
            check(any(line.endswith(text) for line in ui), f"{name}: the UI log shows no {text!r}")
        seconds = [line for line in trace_of(stdout) if line.startswith("Game second ")]
        check(len(seconds) == 6, f"{name}: {len(seconds)} game seconds, 6 expected")
        for text in seconds_say:
            check(all(text in line for line in seconds), f"{name}: not every game second says {text!r}")
        for text in seconds_never:
            check(not any(text in line for line in seconds), f"{name}: a game second says {text!r}")

    # The data text: the catalogue and the character's item go with it.
    source = tree_without("nodata", lambda s: shutil.rmtree(os.path.join(s, "datatext")))
    data = os.path.join(args.work, "Data-nodata")
    if compile_tree(args, source, data):
        expect("nodata", data, ["GameUIManager.ShowErrorNotice Error: Error 1004: The game data on this device could not be read."], ["state None"], ["state Title"])

    # The character's shipped bundle: the level builds without a runner.
    data = os.path.join(args.work, "Data-nobundle")
    if compile_tree(args, args.source, data):
        os.remove(os.path.join(data, SHIPPED_BUNDLE))
        expect("nobundle", data, ["GameUIManager.ShowErrorPopup Error: Error 1102: This character could not be loaded.",
                                 "GameUIManager.ShowMainMenu 0"],
               ["state Title", "runner None"], ["state Running"])

    # The region's prefab (the contract names it, so this copy is compiled without it).
    source = tree_without("noregion",
                          lambda s: os.remove(os.path.join(s, "resources", "Regions", "region.default.json")))
    data = os.path.join(args.work, "Data-noregion")
    if compile_tree(args, source, data, contract=False):
        expect("noregion", data, [], ["state None", "runner None"], ["state Title", "state Running"])


def main(argv):
    parser = argparse.ArgumentParser()
    parser.add_argument("--player", required=True)
    parser.add_argument("--compiler", required=True)
    parser.add_argument("--source", required=True)
    parser.add_argument("--golden-dir", required=True)
    parser.add_argument("--work", required=True)
    args = parser.parse_args(argv[1:])
    os.makedirs(args.work, exist_ok=True)
    data = os.path.join(args.work, "Data")
    if not compile_tree(args, args.source, data):
        print("FAIL:", failures[0])
        return 1

    status, stdout, stderr, folder = play(args, data, "first")
    check(status == 0, f"the player's exit status is {status}\n{(stdout + stderr)[-3000:]}")
    trace = trace_of(stdout)
    golden_trace = os.path.join(args.golden_dir, "game_run.txt")
    if os.environ.get("ORVEX_UPDATE_GOLDEN") == "1":
        with open(golden_trace, "w") as f:
            f.write("\n".join(trace) + "\n")
        print(f"updated {golden_trace}")
    elif check(os.path.exists(golden_trace), f"no golden trace {golden_trace} (ORVEX_UPDATE_GOLDEN=1 makes it)"):
        with open(golden_trace) as f:
            expected = f.read().splitlines()
        if trace != expected:
            first = next((i for i, (a, b) in enumerate(zip(trace, expected)) if a != b), min(len(trace), len(expected)))
            check(False, f"the trace differs from {golden_trace} at line {first + 1}:\n"
                  f"  got      {trace[first] if first < len(trace) else '<end>'}\n"
                  f"  expected {expected[first] if first < len(expected) else '<end>'}")
    check_run(trace, stdout + stderr)
    compare_frames(args, folder)

    status, stdout_again, stderr_again, folder_again = play(args, data, "second")
    check(status == 0, f"the second run's exit status is {status}")
    check(trace_of(stdout_again) == trace, "the second run's trace differs from the first's")
    check_no_missing_resource(stdout_again + stderr_again, name="the second run")
    compare_frames(args, folder_again, reference_folder=folder)

    check_readme_runs(args, data, trace)

    check_failure_paths(args)
    return report(f"the game ran from the title to the runner's death; frames {', '.join(map(str, COMPARED))} match")


if __name__ == "__main__":
    sys.exit(main(sys.argv))
