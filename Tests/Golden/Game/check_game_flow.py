#!/usr/bin/env python3
"""One replayed flow of the game on its shipped content, headless.

usage: check_game_flow.py --flow NAME --flows-dir D --player P --compiler C
                          --source Content/game --work DIR [--size WxH]

Compiles the source tree with C (against its contract) into DIR/Data and runs
P on it twice with D/NAME/replay.txt, each time in a fresh data root of its
own, on the device and for the frames D/NAME/flow.json names (README.md in
D gives the format). Checks, for each run:
  - exit status 0; no exception, no missing script, no read past its data;
    no missing resource (check_game_run.missing_resources: the engine's and
    the game's not-found, missing and failed-load lines), but for the lines
    the flow's "log" asks for;
  - the UI log lines of flow.json appear in that order, the forbidden ones
    never; the per-second expectations hold;
  - with an "audio" key, the mix the player writes (--audio-out) has sound
    in every second it names and each named pick-up's tone right after its
    frame;
  - the player's and the game's second lines equal D/NAME/trace.txt, the
    named frames D/NAME/frame-<label>.png within 2/255 per channel, the
    data root's files (canonical JSON, masked fields) D/NAME/save.json;
and that the second run gives the first's trace, frames and save exactly.
A flow with "restart" plays the player once more on the same data root
after each run (a restart of the game), with the restart's own replay,
frames and checks; the trace holds both sessions, the save is the data
root's after the restart.
ORVEX_UPDATE_GOLDEN=1 rewrites the goldens from the first run (look at them
before committing). With --size the flow plays once on a view of that size
instead (its replay's view line maps the touches there): the UI log and the
per-second expectations as above, and the game's seconds those of
D/NAME/trace.txt; no frames, no save.
"""
import argparse
import cmath
import json
import math
import os
import re
import shutil
import struct
import subprocess
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import check_game_run as run  # noqa: E402  (the compile, the trace, the checks)

check = run.check
frames_lib = run.check_frames
MASK = "<masked>"
SECOND = re.compile(r"^Game second (\d+):")
RAISED = ("Unhandled exception", "NullReferenceException", "script on this Behaviour is missing", "is corrupted",
          # A transfer that outlasted its frame: the run went on on wall time.
          "web requests no longer complete within a frame")
PREFS_MAGIC = b"OrvexPrf"
# Between a run's log and its restart's, and between their traces.
RESTART_LOG = "==== the player starts again on the same data root ===="
RESTART_TRACE = "Restart: the player starts again on the same data root"


def sessions(stdout):
    """The log of each session of one run: the first, and the restart's when the flow has one."""
    return stdout.split("\n" + RESTART_LOG + "\n", 1)


def game_trace(stdout):
    """The per-second lines, the restart's after a line of their own.
    Headless, the downloads and loads a frame waits for complete within it,
    so every second counts the same on a busy machine as on an idle one."""
    parts = sessions(stdout)
    trace = run.trace_of(parts[0])
    for part in parts[1:]:
        trace += [RESTART_TRACE] + run.trace_of(part)
    return trace


def load_flow(folder):
    with open(os.path.join(folder, "flow.json")) as f:
        flow = json.load(f)
    flow.setdefault("renderer", "gles3")
    flow.setdefault("frames", 600)
    flow.setdefault("capture", {})
    flow.setdefault("ui", [])
    flow.setdefault("log", [])
    flow.setdefault("forbidden", [])
    flow.setdefault("seconds", [])
    flow.setdefault("options", [])
    flow.setdefault("preferences", {})
    flow.setdefault("mask", [])
    flow.setdefault("server", None)
    flow.setdefault("startSave", None)
    flow.setdefault("audio", None)
    flow.setdefault("restart", None)
    if flow["restart"]:
        restart = flow["restart"]
        restart.setdefault("frames", 600)
        for key in ("capture", "ui", "log", "forbidden", "seconds"):
            restart.setdefault(key, {} if key == "capture" else [])
        # Its captures share the flow's golden names. A flow's server has
        # stopped when the restart plays: the restart is offline.
        clash = set(restart["capture"]) & set(flow["capture"])
        if clash or flow["audio"]:
            raise ValueError(f"{folder}: a restart takes frame labels of its own and no mix {sorted(clash)}")
    check_parts(folder, flow)
    return flow


PART = re.compile(r"1[6-9]\.1[0-9]{2}")


def check_parts(folder, flow):
    """A flow's "parts" names the Part each of its frames shows, every frame
    and no other label; its "notReached" names, for each Part it leaves out,
    the flow that shows it (a folder beside it, or null) and why."""
    labels = set(flow["capture"]) | set(flow["restart"]["capture"] if flow["restart"] else {})
    described = set(flow.get("shows", {}))
    if described - labels:
        raise ValueError(f"{folder}: \"shows\" describes frames it does not capture: {sorted(described - labels)}")
    if "parts" not in flow:
        return
    parts = flow["parts"]
    if set(parts) != labels:
        raise ValueError(f"{folder}: \"parts\" names another set of frames than \"capture\": "
                         f"{sorted(set(parts) ^ labels)}")
    for label, named in parts.items():
        for part in [named] if isinstance(named, str) else named:
            if not PART.fullmatch(part):
                raise ValueError(f"{folder}: frame {label} shows no Part number: {part!r}")
    flows_dir = os.path.dirname(os.path.abspath(folder))
    for part, entry in flow.get("notReached", {}).items():
        if not PART.fullmatch(part.split(" ")[0]) or not entry.get("why"):
            raise ValueError(f"{folder}: \"notReached\" {part!r} needs a Part number and a why")
        other = entry.get("flow")
        if other is not None and not os.path.isfile(os.path.join(flows_dir, other, "flow.json")):
            raise ValueError(f"{folder}: \"notReached\" {part!r} names no flow {other!r}")
    shown = {p for named in parts.values() for p in ([named] if isinstance(named, str) else named)}
    both = shown & {p.split(" ")[0] for p in flow.get("notReached", {}) if " " not in p}
    if both:
        raise ValueError(f"{folder}: Parts both shown and listed as not reached: {sorted(both)}")


def restart_rules(flow):
    """The restart's checks, as a flow of their own: the data root holds the
    first session's save, and the flow's forbidden texts hold for it too."""
    restart = flow["restart"]
    return {**flow, "ui": restart["ui"], "log": restart["log"], "seconds": restart["seconds"],
            "forbidden": flow["forbidden"] + restart["forbidden"], "startSave": "the first session's"}


# ---- the data root --------------------------------------------------------

def encode_preferences(values):
    """The user defaults file: magic, version 1, count, typed entries, CRC-32."""
    body = bytearray(PREFS_MAGIC + struct.pack("<II", 1, len(values)))
    for key in sorted(values):
        value = values[key]
        name = key.encode()
        if isinstance(value, str):
            text = value.encode()
            body += struct.pack("<BI", 1, len(name)) + name + struct.pack("<I", len(text)) + text
        elif isinstance(value, int):
            body += struct.pack("<BI", 2, len(name)) + name + struct.pack("<i", value)
        else:
            body += struct.pack("<BI", 3, len(name)) + name + struct.pack("<f", value)
    return bytes(body) + struct.pack("<I", zlib.crc32(bytes(body)))


def decode_preferences(data):
    """The file's entries as a dictionary, or None when it is not one."""
    if len(data) < 20 or data[:8] != PREFS_MAGIC or zlib.crc32(data[:-4]) != struct.unpack("<I", data[-4:])[0]:
        return None
    version, count = struct.unpack_from("<II", data, 8)
    at, end, values = 16, len(data) - 4, {}
    try:
        for _ in range(count):
            kind, size = struct.unpack_from("<BI", data, at)
            key = data[at + 5:at + 5 + size].decode()
            at += 5 + size
            if kind == 1:
                (size,) = struct.unpack_from("<I", data, at)
                values[key] = data[at + 4:at + 4 + size].decode()
                at += 4 + size
            elif kind == 2:
                values[key] = struct.unpack_from("<i", data, at)[0]
                at += 4
            elif kind == 3:
                values[key] = round(struct.unpack_from("<f", data, at)[0], 6)
                at += 4
            else:
                return None
    except (struct.error, UnicodeDecodeError):
        return None
    return values if at == end and version == 1 else None


def read_save_file(path):
    """A file of the data root as JSON-ready data: JSON, preferences or text."""
    with open(path, "rb") as f:
        data = f.read()
    prefs = decode_preferences(data)
    if prefs is not None:
        return prefs
    try:
        text = data.decode()
    except UnicodeDecodeError:
        return {"bytes": len(data), "crc32": f"{zlib.crc32(data):08x}"}
    try:
        return json.loads(text)
    except ValueError:
        return text


def mask_field(value, keys):
    """Replaces the value at the dotted key path ("*" for every key or index)."""
    if not keys:
        return MASK
    head, rest = keys[0], keys[1:]
    if isinstance(value, dict):
        for key in list(value):
            if head in ("*", key):
                value[key] = mask_field(value[key], rest)
    elif isinstance(value, list) and head == "*":
        for i, item in enumerate(value):
            value[i] = mask_field(item, rest)
    elif isinstance(value, str) and head == "json":
        # A JSON document kept as a text inside another (an envelope).
        try:
            return json.dumps(mask_field(json.loads(value), rest), sort_keys=True)
        except ValueError:
            return value
    return value


def save_of(root, masks):
    """Every file under the data root by relative path, the masks applied.
    A mask is "path" (the whole file) or "path:key.key" (a field in it)."""
    save = {}
    for folder, _, names in os.walk(root):
        for name in names:
            path = os.path.join(folder, name)
            save[os.path.relpath(path, root)] = read_save_file(path)
    for mask in masks:
        path, _, field = mask.partition(":")
        if path in save:
            save[path] = mask_field(save[path], field.split(".") if field else [])
    return json.dumps(save, sort_keys=True, indent=1, ensure_ascii=False) + "\n"


# ---- one run --------------------------------------------------------------

def start_server(args, flow, data):
    """The flow's server script, started; (process, the URL it printed first)."""
    server = flow["server"]
    command = [sys.executable, os.path.join(args.flow_dir, server["script"])]
    command += [arg.replace("{data}", data).replace("{flow}", args.flow_dir) for arg in server.get("args", [])]
    process = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
    url = process.stdout.readline().strip()
    if not url:
        process.kill()
        process.wait()
        raise RuntimeError(f"the server {server['script']} printed no URL")
    return process, url


def stop_server(process):
    process.stdin.close()
    process.wait(timeout=30)


def play_flow(args, flow, data, name, size=None, host=None, pins=run.PINS):
    """Runs the player in a fresh data root, on the flows' view unless a size
    "WxH" is given; (status, stdout, stderr, frames folder, save text).
    host: environment settings that stand in for another machine; pins: the
    device and clock options."""
    root = os.path.join(args.work, f"{name}-root")
    shutil.rmtree(root, ignore_errors=True)
    os.makedirs(root)
    preferences = dict(flow["preferences"])
    server = None
    if flow["server"]:
        # The server's URL reaches the game as the player setting it names.
        server, preferences[flow["server"]["setting"]] = start_server(args, flow, data)
    if preferences:
        os.makedirs(os.path.join(root, "Library", "Preferences"))
        with open(os.path.join(root, "Library", "Preferences", "UserDefaults.prefs"), "wb") as f:
            f.write(encode_preferences(preferences))
    if flow["startSave"]:
        run.write_start_save(root, os.path.join(args.flow_dir, flow["startSave"]))
    folder = os.path.join(args.work, f"{name}-frames")
    env = frames_lib.environment({"ORVEX_DATA_ROOT": root, "XDG_DATA_HOME": os.path.join(root, "xdg"), **(host or {})})
    try:
        status, stdout = play_session(args, flow, data, name, env, size, pins, folder, "replay.txt", flow["frames"],
                                      flow["capture"], flow["audio"])
    finally:
        if server:
            stop_server(server)
    restart = flow["restart"]
    if restart:
        again, log = play_session(args, flow, data, f"{name}-restart", env, size, pins, restart_folder(folder),
                                  restart["replay"], restart["frames"], restart["capture"], None)
        status = status or again
        stdout += "\n" + RESTART_LOG + "\n" + log
    return status, stdout, "", folder, save_of(root, flow["mask"])


def restart_folder(folder):
    return folder + "-restart"


def play_session(args, flow, data, name, env, size, pins, folder, replay, frames, capture, audio):
    """One start of the player on the run's data root; (status, both streams in one)."""
    shutil.rmtree(folder, ignore_errors=True)
    command = [args.player, "--data", data, "--frames", str(frames), "--renderer", flow["renderer"],
               "--replay", os.path.join(args.flow_dir, replay),
               "--size", size or f"{run.WIDTH}x{run.HEIGHT}"] + list(pins) + list(flow["options"])
    # The goldens are the flows' view's frames.
    if capture and not size:
        command += ["--capture", folder]
    if audio:
        command += ["--audio-out", mix_path(args, name)]
    out_path = os.path.join(args.work, f"{name}.out")
    # One file for both streams keeps the life-cycle calls (standard error)
    # in their place among the script log's lines.
    with open(out_path, "w") as out:
        result = subprocess.run(command, stdout=out, stderr=subprocess.STDOUT, env=env)
    with open(out_path, errors="replace") as f:
        return result.returncode, f.read()


# ---- the mix ---------------------------------------------------------------

FRAME_RATE = 60
# Quieter than any shipped sound at its default volume (the music at 0.5
# gives about 0.07), louder than the mixer's rounding.
SOUND_RMS = 0.005
# A pick-up's tone at its default volume gives 0.15 or more over its window;
# the neighbouring tones of the music leak less than 0.01 into it.
TONE_AMPLITUDE = 0.05


def mix_path(args, name):
    return os.path.join(args.work, f"{name}.wav")


def read_mix(path):
    """(rate, the channels' mean) of the player's 32-bit float WAV, or None."""
    try:
        with open(path, "rb") as f:
            data = f.read()
    except OSError:
        return None
    if len(data) < 44 or data[0:4] != b"RIFF" or data[8:16] != b"WAVEfmt ":
        return None
    audio_format, channels, rate = struct.unpack_from("<HHI", data, 20)
    bits = struct.unpack_from("<H", data, 34)[0]
    size = struct.unpack_from("<I", data, 40)[0]
    if audio_format != 3 or bits != 32 or channels < 1 or data[36:40] != b"data" or 44 + size > len(data):
        return None
    samples = struct.unpack_from(f"<{size // 4}f", data, 44)
    frames = len(samples) // channels
    mono = [sum(samples[i * channels:(i + 1) * channels]) / channels for i in range(frames)]
    return rate, mono


def level(samples):
    return math.sqrt(sum(v * v for v in samples) / len(samples)) if samples else 0.0


def tone_amplitude(samples, rate, hertz):
    """The amplitude of one frequency over the samples (a single DFT bin)."""
    if not samples:
        return 0.0
    step = -2j * math.pi * hertz / rate
    total = sum(v * cmath.exp(step * i) for i, v in enumerate(samples))
    return 2.0 * abs(total) / len(samples)


def check_mix(flow, path):
    """Sound in every second the flow's "audio" names (game second N is the
    mix's N-th second), and each pick-up's tone within its window after the
    pick-up's frame."""
    audio = flow["audio"]
    mix = read_mix(path)
    if not check(mix is not None, f"the run wrote no readable mix at {path}"):
        return
    rate, mono = mix
    for first, last in audio.get("sound", []):
        for second in range(first, last + 1):
            part = mono[(second - 1) * rate:second * rate]
            check(len(part) == rate, f"the mix ends before game second {second}")
            check(level(part) >= SOUND_RMS,
                  f"game second {second} of the mix is silent (level {level(part):.5f})")
    for pickup in audio.get("pickups", []):
        start = pickup["frame"] * rate // FRAME_RATE
        part = mono[start:start + int(pickup.get("seconds", 0.25) * rate)]
        amplitude = tone_amplitude(part, rate, pickup["hertz"])
        check(amplitude >= TONE_AMPLITUDE,
              f"no {pickup['hertz']} Hz tone ({pickup.get('what', 'pick-up')}) after frame {pickup['frame']} "
              f"(amplitude {amplitude:.5f})")


def expected_missing(flow):
    """The missing-resource texts a flow expects: those its "log" asks for,
    and, from a fresh data root, the first launch's missing save."""
    restart = list(flow["restart"]["log"]) if flow.get("restart") else []
    return list(flow["log"]) + restart + ([] if flow["startSave"] else list(run.FIRST_LAUNCH_MISSING))


def check_logs(flow, log):
    """The flow's checks over its first session's log, and the restart's over the restart's."""
    parts = sessions(log)
    check_log(flow, run.trace_of(parts[0]), parts[0])
    if flow["restart"]:
        if check(len(parts) == 2, "the run logged no restart"):
            check_log(restart_rules(flow), run.trace_of(parts[1]), parts[1])


def check_log(flow, trace, log):
    lines = log.splitlines()
    for text in RAISED:
        bad = [line for line in lines if text in line]
        check(not bad, f"the run logged {text!r}:\n" + "\n".join(bad)[:2000])
    def in_order(name, lines, texts, matches):
        at = 0
        for text in texts:
            found = next((i for i in range(at, len(lines)) if matches(lines[i], text)), None)
            if not check(found is not None, f"the {name} shows no {text!r} after its line {at}"):
                return
            at = found + 1

    run.check_no_missing_resource(log, expected_missing(flow))
    in_order("UI log", run.ui_lines(log), flow["ui"], lambda line, text: line.endswith(text))
    in_order("log", lines, flow["log"], lambda line, text: text in line)
    for text in flow["forbidden"]:
        check(not any(text in line for line in lines), f"the run logged {text!r}")
    seconds = {int(SECOND.match(line).group(1)): line for line in trace if SECOND.match(line)}
    for rule in flow["seconds"]:
        chosen = [seconds[n] for n in sorted(seconds) if rule.get("from", 1) <= n <= rule.get("to", 1 << 30)]
        check(bool(chosen), f"no game second in {rule}")
        for text in rule.get("has", []):
            check(all(text in line for line in chosen), f"not every game second of {rule} says {text!r}")
        for text in rule.get("lacks", []):
            check(not any(text in line for line in chosen), f"a game second of {rule} says {text!r}")
        if rule.get("held"):
            field = re.compile(re.escape(rule["held"]) + r" ([^,]+)")
            values = {field.search(line).group(1) if field.search(line) else None for line in chosen}
            check(len(values) == 1, f"{rule['held']} changes over {rule}: {sorted(map(str, values))}")


def compare_text(label, got, golden_path):
    if os.environ.get("ORVEX_UPDATE_GOLDEN") == "1":
        with open(golden_path, "w") as f:
            f.write(got)
        print(f"updated {golden_path}")
        return
    if not check(os.path.exists(golden_path), f"no golden {golden_path} (ORVEX_UPDATE_GOLDEN=1 makes it)"):
        return
    with open(golden_path) as f:
        expected = f.read()
    if got != expected:
        a, b = got.splitlines(), expected.splitlines()
        first = next((i for i, (x, y) in enumerate(zip(a, b)) if x != y), min(len(a), len(b)))
        check(False, f"the {label} differs from {golden_path} at line {first + 1}:\n"
              f"  got      {a[first] if first < len(a) else '<end>'}\n"
              f"  expected {b[first] if first < len(b) else '<end>'}")


def captures(flow, folder, reference):
    """(label, frame, its folder, the reference's folder) of each session's captures."""
    for label, frame in sorted(flow["capture"].items()):
        yield label, frame, folder, reference
    if flow["restart"]:
        for label, frame in sorted(flow["restart"]["capture"].items()):
            yield label, frame, restart_folder(folder), reference and restart_folder(reference)


def compare_frames(args, flow, run_folder, reference=None):
    update = os.environ.get("ORVEX_UPDATE_GOLDEN") == "1" and reference is None
    for label, frame, folder, session_reference in captures(flow, run_folder, reference):
        path = os.path.join(folder, f"frame-{int(frame):04d}.png")
        if not check(os.path.exists(path), f"frame {frame} ({label}) was not captured"):
            continue
        golden_path = (os.path.join(session_reference, f"frame-{int(frame):04d}.png") if reference
                       else os.path.join(args.flow_dir, f"frame-{label}.png"))
        if update:
            shutil.copyfile(path, golden_path)
            print(f"updated {golden_path}")
            continue
        if not check(os.path.exists(golden_path), f"no golden frame {golden_path} (ORVEX_UPDATE_GOLDEN=1 makes it)"):
            continue
        actual, golden = frames_lib.read_png(path), frames_lib.read_png(golden_path)
        tolerance = 0 if reference else run.TOLERANCE
        worst, x, y, pa, pg = frames_lib.worst_difference(actual, golden)
        if not check(worst <= tolerance, f"frame {label} differs from {golden_path} by {worst} at ({x}, {y}): "
                     f"{pa} against {pg}"):
            frames_lib.write_png(os.path.join(args.work, f"diff-{label}.png"), run.WIDTH, run.HEIGHT,
                                 frames_lib.difference_image(actual, golden))


def play_at_size(args, flow, data):
    """The flow on a view of another size: its UI log and seconds as flow.json
    says, and the game's seconds those of its golden trace."""
    status, stdout, stderr, _, _ = play_flow(args, flow, data, f"at-{args.size}", size=args.size)
    check(status == 0, f"the player's exit status is {status}\n{(stdout + stderr)[-3000:]}")
    check_logs(flow, stdout + stderr)
    golden_path = os.path.join(args.flow_dir, "trace.txt")
    if check(os.path.exists(golden_path), f"no golden {golden_path}"):
        with open(golden_path) as f:
            expected = [line for line in f.read().splitlines() if SECOND.match(line)]
        got = [line for line in game_trace(stdout) if SECOND.match(line)]
        if got != expected:
            first = next((i for i, (a, b) in enumerate(zip(got, expected)) if a != b), min(len(got), len(expected)))
            check(False, f"the game seconds at {args.size} differ from {golden_path}'s at their line {first + 1}:\n"
                  f"  got      {got[first] if first < len(got) else '<end>'}\n"
                  f"  expected {expected[first] if first < len(expected) else '<end>'}")
    return run.report(f"flow {args.flow} at {args.size}: its UI log and seconds, and the golden trace's game seconds")


def main(argv):
    parser = argparse.ArgumentParser()
    for name in ("--flow", "--flows-dir", "--player", "--compiler", "--source", "--work"):
        parser.add_argument(name, required=True)
    # Once at another size: the replay's view line maps its touches there.
    parser.add_argument("--size")
    args = parser.parse_args(argv[1:])
    args.flow_dir = os.path.join(args.flows_dir, args.flow)
    args.work = os.path.join(args.work, args.flow)
    os.makedirs(args.work, exist_ok=True)
    flow = load_flow(args.flow_dir)
    data = os.path.join(args.work, "Data")
    if not run.compile_tree(args, args.source, data):
        print("FAIL:", run.failures[0])
        return 1

    if args.size:
        return play_at_size(args, flow, data)

    status, stdout, stderr, folder, save = play_flow(args, flow, data, "first")
    check(status == 0, f"the player's exit status is {status}\n{(stdout + stderr)[-3000:]}")
    check_logs(flow, stdout + stderr)
    trace = game_trace(stdout)
    compare_text("trace", "\n".join(trace) + "\n", os.path.join(args.flow_dir, "trace.txt"))
    compare_text("save", save, os.path.join(args.flow_dir, "save.json"))
    compare_frames(args, flow, folder)
    if flow["audio"]:
        check_mix(flow, mix_path(args, "first"))

    status, again, _, folder_again, save_again = play_flow(args, flow, data, "second")
    check(status == 0, f"the second run's exit status is {status}")
    check(game_trace(again) == trace, "the second run's trace differs from the first's")
    run.check_no_missing_resource(again, expected_missing(flow), name="the second run")
    check(save_again == save, "the second run's save differs from the first's")
    compare_frames(args, flow, folder_again, reference=folder)
    frames = len(list(captures(flow, folder, None)))
    return run.report(f"flow {args.flow}: {len(trace)} trace lines, {frames} frames and the save match, twice")


if __name__ == "__main__":
    sys.exit(main(sys.argv))
