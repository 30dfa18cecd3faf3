#!/usr/bin/env python3
"""The headless player on the sample data, checked from the outside.

usage: check_sample_run.py --player P --writer W --golden-dir D --work DIR [--update]

Writes the sample data with W (the demo scene of Tools/SampleData/Demo/) and
runs the player P on it:
  - 180 frames: the scene's texture is on the (null) device after the first
    frame; the per-second lines equal D/sample_run.txt (a diff is
    printed otherwise; --update rewrites it), and what they say holds: the
    bodies rest within 0.01 of their resting heights and do not sink, the
    audio output mixed 48000 frames per virtual second, the sphere that rolls
    down the ramp's mesh collider ends on the floor, the animated x
    reaches the clip's end key exactly, the script's Update calls equal the
    frame count and its one-second coroutine resumed once per second; the
    script's start line reached the log once through Debug.Log, and so did
    the text of the resource it loads by path and what its audio source
    tells it (playing, the clip's length), and where the main camera sees
    the cube (the middle of the screen) with its material's colour; the
    character's animator is in "Idle" through the first second and in
    "Walk" from the second on (the script sets "moving" after a second); the scene's render settings carry
    the flat ambient of 0.4, the sliding clip loads with its one-second
    muscle clip, and in frame 1 the main camera culls and draws the five
    renderers of the scene, the turning cube, the plane and the skinned
    bender (opaque) and the sparks' billboards and the sprite (transparent); the looping particle system holds 10 +- 1 live particles from the second
    second on, its particles fall onto the floor's collider and bounce (their
    box's top y stays below the start ball's top plus a second of start speed
    and the size margin), and the system's script counts more
    "OnParticleCollision" messages ("particle hits") every second; the
    script's text generator lays out the sample text as 10 characters, 40
    vertices, 1 line; the script's GUI button was clicked once (the shell's
    tap) and OnGUI runs twice in a frame without input; the overlay canvas
    draws its two overlapping quads in one draw call and the world canvas its
    quad in one; the shell's tap on the cube gives its event trigger one
    enter, down, up, click and exit; one display, never presented on the null
    device;
  - data written with a fixed timestep of 0.01: twice the fixed steps per
    second, the bodies at the same heights;
  - --audio-out: a WAV whose peak and level over the tone's second are the
    source's halved by the speaker's script filter (amplitude x volume / 2,
    and that / sqrt 2) within 1 %, silent after it; the per-second lines
    count the filter's blocks ("filter blocks");
  - the sound bank removed, the texture's file truncated: the loader's error
    in the log, everything else as in the golden run (no filter blocks; no
    texture on the device, one object fewer), exit status 0;
  - the sample meshes (cube, sphere, plane, the skinned bender) and the
    built-in meshes of the default resources are in the data, and the
    scene's four load with it: their file truncated, the loader's error and
    four objects fewer;
  - a folder without "mainData": exit status 1 and the player's message.
"""
import argparse
import difflib
import math
import os
import re
import shutil
import struct
import subprocess
import sys

import check_frames  # (the shared device profile and start time)

FRAMES = 180
SECONDS = FRAMES // 60
RATE = 48000
REST_3D = 1.0  # floor top 0.5 + half the unit box
# Box2D keeps the boxes apart by their two polygon skins (0.01 each) less
# its allowed overlap (0.005).
REST_2D = 1.015
TOLERANCE = 0.01
CLIP_END_X = "2"
# Amplitude 0.8 at volume 0.5, halved by the speaker's script filter.
TONE_PEAK = 0.8 * 0.5 * 0.5
TONE_RMS = TONE_PEAK / math.sqrt(2.0)
# The built-in textures the graphics start-up puts on the device before the
# scene's own: all but the two volumes, which the null device cannot hold;
# then the spot lights' default cookie from the built-in resources, which
# the scene's render settings look up when they wake.
BUILTIN_TEXTURES = 14 + 1
# The sample font's glyph texture, then the checker of "textures.assets".
FONT_TEXTURES = 1
# The built-in font's glyph texture, filled by the script's GUI label and
# button, and the GUI's clip texture.
GUI_TEXTURES = 2
SCENE_TEXTURES = BUILTIN_TEXTURES + FONT_TEXTURES + GUI_TEXTURES + 1
# The sample font after the script's request of "Quenmoor 2" at size 24 in
# every frame: its nine distinct characters (the space among them) on the
# first texture, never rebuilt.
FONT_STATE = ("256x256", "9", "0")
# The same text laid out each frame by the script's text generator: ten
# characters of four vertices on one line (the end-of-text quad not counted).
TEXT_STATE = ("10", "40", "1")
# The sample canvases: two overlapping quads of one material and texture on
# the overlay canvas batch into one draw call; the panel over the cube (its
# image and its shadow, 12 vertices) is a second one (the white texture, not
# the quads' checker); the world canvas's quad is one. The canvas graphics
# add five: the mask's quad, its nine-sliced image (9 quads), the mask's pop
# (its quad again), the radial fill (4 quads) and the text (9 glyphs).
CANVAS_STATE = "overlay: 29 quads, 7 draw calls; world: 1 draw call"
# The shell's tap on the cube reaches its event trigger once, through the
# event system's touch module and the camera's physics raycaster.
UI_EVENTS = "ui events: enter 1, down 1, up 1, click 1, exit 1"
# The canvas scaler against 800 x 600, matched half and half: 2 to the mean
# of log2(width / 800) and log2(height / 600). The run's screen is the
# default 1136 x 640 (at 320 x 180 it would be 0.346).
CANVAS_SCALE = f"{2 ** ((math.log2(1136 / 800) + math.log2(640 / 600)) / 2):.3f}"
# Once the device has turned (frame 150) the engine view lays out and the
# screen is its own 1280 x 720 points.
TURNED_CANVAS_SCALE = f"{2 ** ((math.log2(1280 / 800) + math.log2(720 / 600)) / 2):.3f}"
# What the interface shows headless, in order: the splash with the name of
# its launch picture (none in the bundle) and the indicator at launch, both
# gone and the game view shown when the game starts; the replay turns the
# device at frame 150, the autorotating root controller follows, the script
# locks the interface there and the root controller is swapped for the
# landscape-locked one (slot 4) on the frame after.
UI_JOURNAL = [
    "launch: splash shown", "launch: splash LaunchImage-700", "launch: image none", "launch: indicator shown 0",
    "launch: indicator hidden", "launch: splash hidden", "launch: root set", "launch: game view shown",
    "frame 150: device 4", "frame 150: rotate 1 to 4", "frame 151: root set", "frame 151: root controller 4",
]
# Root controller slot and interface orientation per second: autorotating
# in portrait, then locked to the landscape the device turned to.
ROOT_STATE = [("0", "1"), ("0", "1"), ("4", "4")]
# The sample's looping particle system: rate 10, lifetime 1.
PARTICLES = 10
# Its particles fall onto the floor's collider and bounce: the box of the
# live particles (plus the size margin) stays below the ball they start in,
# y 1.5 + 0.5, plus the margin 0.71 x size 1 and the start speed's second.
PARTICLES_TOP_Y_MAX = 3.21

LINE = re.compile(
    r"Second (?P<second>\d+): frame (?P<frame>\d+), time (?P<time>[\d.]+) s, (?P<objects>\d+) objects, "
    r"fixed steps (?P<fixed>\d+), body y (?P<body>-?[\d.]+), body2D y (?P<body2d>-?[\d.]+), "
    r"ramp body y (?P<ramp>-?[\d.]+), "
    r"audio (?P<audio>\d+) frames, clip x (?P<clip>\S+), script (?P<updates>\d+) updates (?P<resumes>\d+) resumes"
    r", textures (?P<textures>\d+) uploaded, particles (?P<particles>\d+), particle quads (?P<quads>\d+)"
    r", particles top y (?P<top>-?[\d.]+|-), particle hits (?P<hits>\d+|-)"
    r", font texture (?P<fonttexture>\d+x\d+), (?P<glyphs>\d+) glyph records, (?P<rebuilds>\d+) rebuilds"
    r", animator (?P<state>\S+) (?P<stateTime>[\d.]+|-)"
    r", filter blocks (?P<filterblocks>\d+)"
    r", text (?P<textChars>\d+|-)(?: chars, (?P<textVertices>\d+) vertices, (?P<textLines>\d+) lines?)?"
    r"(?:, GUI button clicked (?P<guiClicks>\d+), OnGUI calls (?P<guiCalls>\d+) per frame without input|, GUI -)"
    r", (?P<canvas>overlay(?:: \d+ quads?, \d+ draw calls?; world: \d+ draw calls?| -))"
    r", (?P<ui>ui events(?:: enter \d+, down \d+, up \d+, click \d+, exit \d+| -))"
    r", displays (?P<displays>\d+), present count (?P<presents>= frames|\d+)"
    r", touches (?P<touches>\d+|-)(?: began, mouse down (?P<mouseDown>none|0|1|0 and 1)"
    r", keyboard '(?P<keyboardText>[^']*)' (?P<keyboardState>none|canceled|done|active|closed))?"
    r", scale (?P<scale>[\d.]+|-)"
    r"(?:, graphic rebuilds (?P<rebuildsFirst>\d+) then (?P<graphicRebuilds>\d+) per frame"
    r", raycast hit (?P<raycastHit>'[^']*'|-))?"
    r"(?:, button clicks (?P<buttonClicks>\d+), toggle (?P<toggles>\d on \d off|\d on \d on|\d off \d off)"
    r", slider (?P<slider>[\d.]+))?"
    r"(?:, root (?P<root>\d) interface (?P<interface>\d))?"
    r"(?:, input '(?P<inputText>[^']*)' (?P<inputState>submitted|editing|idle), dropdown (?P<dropdown>-?\d+|-))?"
    r"(?:, www (?P<www>done \d+ bytes|pending|failed '[^']*'), res (?P<res>\d+ bytes|missing))?"
    r"(?:, video frames (?P<videoFrames>\d+), camera frames (?P<cameraFrames>\d+))?"
    r"(?:, stencil copies (?P<stencilCopies>\d+), clipped (?P<clipped>\d+) culled (?P<culled>\d+))?"
    r"(?:, scroll (?P<scroll>[\d.]+|-)(?:, bar (?P<bar>visible|hidden))?)?"
    r"(?:, pause (?:true at frame (?P<pauseFrame>\d+)|-), resume (?:at frame (?P<resumeFrame>\d+)|-)"
    r", (?P<notifications>\d+) local notifications? received)?$")

# The overlay canvas's stencil mask and its one masked image: the mask's
# own copy, the copy its pop draws with (clearing its bit again) and the
# masked child's; the text is the rect mask's one target, inside it.
CANVAS_GRAPHICS_STATE = ("3", "1", "0")
# The replay flicks the scroll view in frames 122-126.
SCROLL_FLICK_FRAME = 122

# The sample movie's frames that become textures: all but the first.
SAMPLE_MOVIE_FRAMES_SHOWN = 5

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
    return condition


def run(command, expect_status=0, label=""):
    result = subprocess.run(command, capture_output=True, text=True)
    output = result.stdout + result.stderr
    check(result.returncode == expect_status,
          f"{label}: exit status {result.returncode}, expected {expect_status}\n{tail(output)}")
    return output


def tail(text, lines=30):
    return "\n".join(text.splitlines()[-lines:])


def write_data(args, folder, *extra):
    shutil.rmtree(folder, ignore_errors=True)
    run([args.writer, folder, *extra], 0, f"orvex_sample_data {' '.join(extra)}")


def second_lines(output):
    return [line for line in output.splitlines() if line.startswith("Second ")]


def parse(lines, label):
    parsed = []
    for line in lines:
        match = LINE.match(line)
        if check(match is not None, f"{label}: unreadable line: {line}"):
            parsed.append(match.groupdict())
    check(len(parsed) == SECONDS, f"{label}: {len(parsed)} per-second lines, expected {SECONDS}")
    return parsed


def check_at_rest(rows, key, rest, label):
    heights = [float(row[key]) for row in rows]
    for second, height in enumerate(heights, 1):
        check(abs(height - rest) <= TOLERANCE,
              f"{label}: {key} y {height} at second {second}, resting height {rest} +- {TOLERANCE}")
    for before, after in zip(heights, heights[1:]):
        check(after >= before - 0.0005, f"{label}: {key} sinks: {heights}")


def check_run(rows, label):
    check_at_rest(rows, "body", REST_3D, label)
    check_at_rest(rows, "body2d", REST_2D, label)
    # The sphere rolls down the mesh collider's slope, stops at its wall and ends on the floor.
    if rows:
        check(abs(float(rows[-1]["ramp"]) - REST_3D) <= TOLERANCE,
              f"{label}: ramp body y {rows[-1]['ramp']} at the end, on the floor at {REST_3D} +- {TOLERANCE}")
    for row in rows:
        second = int(row["second"])
        check(int(row["frame"]) == second * 60, f"{label}: frame {row['frame']} at second {second}")
        # The sample's "file:" request of Raw/hello.txt and its "res:" asset.
        check(row["www"] == "done 12 bytes" and row["res"] == "5 bytes",
              f"{label}: www {row['www']}, res {row['res']} at second {second}, expected done 12 bytes and 5 bytes")
        check(int(row["audio"]) == second * RATE,
              f"{label}: {row['audio']} audio frames at second {second}, the clock implies {second * RATE}")
        check(int(row["updates"]) == int(row["frame"]),
              f"{label}: {row['updates']} script updates in {row['frame']} frames")
        # The coroutine started with the game clock at 0 and waits a second
        # of game time each round.
        check(int(row["resumes"]) == math.floor(float(row["time"])),
              f"{label}: {row['resumes']} resumes at game time {row['time']}")
        check(int(row["textures"]) == SCENE_TEXTURES,
              f"{label}: {row['textures']} textures uploaded at second {second}, {SCENE_TEXTURES} expected")
        # Rate 10 and lifetime 1: once the first second has passed, about ten.
        if second >= 2:
            check(abs(int(row["particles"]) - PARTICLES) <= 1,
                  f"{label}: {row['particles']} particles at second {second}, {PARTICLES} +- 1 expected")
        # The sample script sets "moving" after a second: Idle through the
        # first, Walk once the transition has completed.
        check(row["state"] == ("Idle" if second == 1 else "Walk"),
              f"{label}: animator in {row['state']} at second {second}")
        check(row["top"] != "-" and float(row["top"]) <= PARTICLES_TOP_Y_MAX,
              f"{label}: particles top y {row['top']} at second {second}, at most {PARTICLES_TOP_Y_MAX} expected")
        check((row["fonttexture"], row["glyphs"], row["rebuilds"]) == FONT_STATE,
              f"{label}: font texture {row['fonttexture']}, {row['glyphs']} glyph records, {row['rebuilds']} "
              f"rebuilds at second {second}, {FONT_STATE} expected")
        # The shell taps the script's GUI button once in the first second;
        # frames without input run OnGUI for layout and repaint only.
        check((row["guiClicks"], row["guiCalls"]) == ("1", "2"),
              f"{label}: GUI button clicked {row['guiClicks']}, OnGUI calls {row['guiCalls']} at second {second}, "
              f"1 and 2 expected")
        check((row["textChars"], row["textVertices"], row["textLines"]) == TEXT_STATE,
              f"{label}: text {row['textChars']} chars, {row['textVertices']} vertices, {row['textLines']} lines "
              f"at second {second}, {TEXT_STATE} expected")
        check(row["canvas"] == CANVAS_STATE, f"{label}: {row['canvas']} at second {second}, {CANVAS_STATE} expected")
        check(row["ui"] == UI_EVENTS, f"{label}: {row['ui']} at second {second}, {UI_EVENTS} expected")
        # The panel: rebuilt by the first canvas update only; the replay's
        # second tap stops at it (the cube's counts above stay at one).
        check((row["rebuildsFirst"], row["graphicRebuilds"], row["raycastHit"]) == ("1", "0", "'Panel'"),
              f"{label}: graphic rebuilds {row['rebuildsFirst']} then {row['graphicRebuilds']}, raycast hit "
              f"{row['raycastHit']} at second {second}, 1 then 0 and 'Panel' expected")
        # The overlay canvas's controls, made before the replay taps the
        # button and the second toggle and drags the slider to its middle
        # within the first second.
        check((row["buttonClicks"], row["toggles"], row["slider"]) == ("1", "2 on 1 off", "0.50"),
              f"{label}: button clicks {row['buttonClicks']}, toggle {row['toggles']}, slider {row['slider']} at "
              f"second {second}, 1, '2 on 1 off' and 0.50 expected")
        scale = CANVAS_SCALE if second * 60 < 150 else TURNED_CANVAS_SCALE
        check(row["scale"] == scale, f"{label}: scale {row['scale']} at second {second}, {scale} expected")
        if second <= len(ROOT_STATE):
            check((row["root"], row["interface"]) == ROOT_STATE[second - 1],
                  f"{label}: root {row['root']} interface {row['interface']} at second {second}, "
                  f"{ROOT_STATE[second - 1]} expected")
        # The factory-built text field and drop-down: the replay types a
        # name and submits it, then picks the third row, all in frames 100-118.
        controls = (row["inputText"], row["inputState"], row["dropdown"])
        check(controls == (("", "idle", "0") if second == 1 else ("Quen", "submitted", "2")),
              f"{label}: input {controls} at second {second}")
        # One display; the null device presents no frame, so the display
        # manager's present never runs (a presenting device gives "= frames").
        check((row["displays"], row["presents"]) == ("1", "0"),
              f"{label}: displays {row['displays']}, present count {row['presents']} at second {second}, "
              "1 display and no present on the null device expected")
        check((row["stencilCopies"], row["clipped"], row["culled"]) == CANVAS_GRAPHICS_STATE,
              f"{label}: stencil copies {row['stencilCopies']}, clipped {row['clipped']} culled {row['culled']} "
              f"at second {second}, {CANVAS_GRAPHICS_STATE} expected")
        # The scroll view starts at its top; the flick moves it down (the
        # position falls) and the rows overflow the view, so the bar shows.
        scroll = row["scroll"]
        if second * 60 < SCROLL_FLICK_FRAME:
            check(scroll == "1.00", f"{label}: scroll {scroll} at second {second} before the flick, 1.00 expected")
        else:
            check(scroll not in (None, "-") and 0.0 <= float(scroll) < 0.995,
                  f"{label}: scroll {scroll} at second {second} after the flick, below 1 expected")
        check(row["bar"] == "visible", f"{label}: bar {row['bar']} at second {second}, visible expected")
    # The particles keep meeting the floor: every second brings more
    # "OnParticleCollision" messages to the system's script.
    hits = [int(row["hits"]) if row["hits"] != "-" else -1 for row in rows]
    check(hits and hits[0] > 0, f"{label}: particle hits {hits}, some in the first second expected")
    for second, (before, after) in enumerate(zip(hits, hits[1:]), 2):
        check(after > before, f"{label}: particle hits {hits} do not grow at second {second}")
    # The test movie plays into a texture to its last frame (4 a second, 6
    # frames, the first shown once the clock has moved past it); the virtual
    # camera delivers 30 frames a second on the virtual clock.
    video = [int(row["videoFrames"]) if row["videoFrames"] else -1 for row in rows]
    camera = [int(row["cameraFrames"]) if row["cameraFrames"] else -1 for row in rows]
    check(video and video[0] > 0 and video[-1] == SAMPLE_MOVIE_FRAMES_SHOWN and video == sorted(video),
          f"{label}: video frames {video}, growing to {SAMPLE_MOVIE_FRAMES_SHOWN} expected")
    for second, (before, after) in enumerate(zip(camera, camera[1:]), 2):
        check(after - before == 30, f"{label}: camera frames {camera}, 30 more at second {second} expected")
    # The replay resigns and reactivates once in the last second (frames
    # 155 to 178): the pause comes in one extra frame, the resume in the
    # next; the notification the script scheduled is opened after it.
    life = [(row["pauseFrame"], row["resumeFrame"], row["notifications"]) for row in rows]
    check(life[:-1] == [(None, None, "0")] * (len(life) - 1),
          f"{label}: life cycle {life}, nothing before the last second expected")
    if check(life and life[-1][0] is not None and life[-1][1] is not None,
             f"{label}: life cycle {life}, a pause and a resume in the last second expected"):
        pause, resume = int(life[-1][0]), int(life[-1][1])
        check(155 <= pause < resume <= 178 and resume == pause + 1 and life[-1][2] == "1",
              f"{label}: pause at {pause}, resume at {resume}, {life[-1][2]} notifications received; "
              "a resume the frame after a pause in 155..178 and 1 notification expected")
    # The speaker's script filter processes blocks while the tone plays.
    blocks = [int(row["filterblocks"]) for row in rows]
    check(blocks and blocks[0] > 0, f"{label}: filter blocks {blocks}, some in the first second expected")
    for before, after in zip(blocks, blocks[1:]):
        check(after >= before, f"{label}: filter blocks {blocks} go back")
    check(rows and rows[-1]["clip"] == CLIP_END_X,
          f"{label}: clip x {rows[-1]['clip'] if rows else '?'} at the end, the end key is {CLIP_END_X}")


def compare_with_golden(lines, golden_path, update):
    if update:
        with open(golden_path, "w", encoding="utf-8") as out:
            out.write("\n".join(lines) + "\n")
        return
    with open(golden_path, encoding="utf-8") as source:
        golden = source.read().splitlines()
    if lines != golden:
        diff = "\n".join(difflib.unified_diff(golden, lines, "golden " + golden_path, "this run", lineterm=""))
        failures.append("the per-second lines differ from the golden text:\n" + diff)


def read_wav(path):
    with open(path, "rb") as source:
        data = source.read()
    if len(data) < 44 or data[0:4] != b"RIFF" or data[8:16] != b"WAVEfmt ":
        return None
    audio_format, channels, rate = struct.unpack_from("<HHI", data, 20)
    bits = struct.unpack_from("<H", data, 34)[0]
    size = struct.unpack_from("<I", data, 40)[0]
    if audio_format != 3 or bits != 32 or data[36:40] != b"data" or 44 + size > len(data):
        return None
    samples = struct.unpack_from(f"<{size // 4}f", data, 44)
    return rate, channels, [samples[c::channels] for c in range(channels)]


def rms(values):
    return math.sqrt(sum(v * v for v in values) / len(values)) if values else 0.0


MESH_NAMES = (b"Cube", b"Sphere", b"Plane", b"Bender")
BUILT_IN_MESHES = (b"Sphere", b"Cube", b"Cylinder", b"Plane", b"Capsule", b"New-Cylinder", b"New-Sphere",
                   b"New-Capsule", b"New-Plane", b"Quad", b"icosphere", b"icosahedron", b"pyramid")


def check_meshes(args, data, player, golden_rows):
    """The sample meshes and the built-in ones are in the data; the scene's
    four load (and wake) with it: without their file the scene has four
    objects fewer and the loader says why."""
    with open(os.path.join(data, "meshes.assets"), "rb") as f:
        meshes = f.read()
    for name in MESH_NAMES:
        check(name + b"\0" in meshes or name in meshes, f"meshes.assets: no mesh named {name.decode()}")
    check(meshes.count(b"m_VertexData") >= 1, "meshes.assets: no vertex data in its type tree")
    with open(os.path.join(data, "orvex default resources"), "rb") as f:
        resources = f.read()
    for name in BUILT_IN_MESHES:
        check(name in resources, f"default resources: no built-in mesh {name.decode()}")
    damaged = os.path.join(args.work, "DataWithTruncatedMeshes")
    shutil.rmtree(damaged, ignore_errors=True)
    shutil.copytree(data, damaged)
    mesh_file = os.path.join(damaged, "meshes.assets")
    with open(mesh_file, "r+b") as f:
        f.truncate(os.path.getsize(mesh_file) // 2)
    output = run(player + [damaged], 0, "mesh file truncated")
    check("Unknown error occurred while loading 'meshes.assets'." in output,
          "mesh file truncated: no loader error in the log\n" + tail(output))
    rows = parse(second_lines(output), "mesh file truncated")
    for row, golden in zip(rows, golden_rows):
        check(int(row["objects"]) == int(golden["objects"]) - 4,
              f"mesh file truncated: {row['objects']} objects, four fewer than {golden['objects']} expected")


def main(argv):
    parser = argparse.ArgumentParser()
    parser.add_argument("--player", required=True)
    parser.add_argument("--writer", required=True)
    parser.add_argument("--golden-dir", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--update", action="store_true")
    args = parser.parse_args(argv[1:])
    os.makedirs(args.work, exist_ok=True)
    data = os.path.join(args.work, "Data")
    # The texture counts come from the null device, which keeps them.
    player = [args.player, "--renderer", "null", "--frames", str(FRAMES)] + check_frames.PINS + ["--data"]

    # The golden run.
    write_data(args, data)
    output = run(player + [data], 0, "golden run")
    # Two libraries registering one class leave the second one's callbacks unused.
    check("is already registered" not in output,
          "golden run: a class is registered twice at start-up\n" + tail(output))
    # Every class and method the engine looks up by name at start-up exists.
    missing = [line for line in output.splitlines() if "Unable to find type" in line or "Unable to find method" in line]
    check(not missing, "golden run: the engine misses script classes at start-up:\n  " + "\n  ".join(missing))
    # Every script behaviour is stored with its serialized fields, so reading
    # one never runs past its object's data.
    check("is corrupted" not in output, "golden run: the written data does not read back whole\n" + tail(output))
    check(f"After frame 1: textures {SCENE_TEXTURES} uploaded" in output.splitlines(),
          "golden run: the scene's texture is not on the device after the first frame\n" + tail(output))
    check("Material SampleMaterial on Hidden/InternalErrorShader: 1 pass, set once" in output.splitlines(),
          "golden run: the demo material is not woken on the built-in error shader with its pass set\n" + tail(output))
    check("Render settings: fog mode 0, ambient probe 0.400 0.400 0.400" in output.splitlines(),
          "golden run: the first scene's render settings with their flat ambient of 0.4 are not loaded into their "
          "slot\n" + tail(output))
    check("Clip Slide: muscle clip, average duration 1 s" in output.splitlines(),
          "golden run: the demo clip did not load with its one-second muscle clip\n" + tail(output))
    check("Avatar SampleAvatar: generic, 3 nodes named Root Body Tail" in output.splitlines(),
          "golden run: the demo avatar did not load with its block and the node names of its table\n" + tail(output))
    check("After frame 1: Camera Main Camera: 5 renderers visible, drew 3 opaque and 3 transparent render objects"
          in output.splitlines(),
          "golden run: the demo camera does not cull and draw the turning cube, the plane, the skinned bender, "
          "the sparks' billboards, the sprite and the world canvas's quad\n" + tail(output))
    check("could not be loaded from the resource file" not in output,
          "golden run: a built-in resource did not load\n" + tail(output))
    check(output.splitlines().count("SampleCounter started: platform 8, playing") == 1,
          "golden run: the script's start line through Debug.Log is not there once\n" + tail(output))
    check(output.splitlines().count("SampleCounter resource: Hello from the resources") == 1,
          "golden run: the text of the script's resource is not there once\n" + tail(output))
    check(output.splitlines().count("SampleCounter audio: playing, clip 1000 ms") == 1,
          "golden run: the script did not see the speaker play its one-second clip once\n" + tail(output))
    check(output.splitlines().count("SampleCounter rays: 3D Floor at 9.50, 2D Ground2D at 9.50") == 1,
          "golden run: the script's rays did not hit both floors once\n" + tail(output))
    check(output.splitlines().count("SampleCounter curve: 0.50") == 1,
          "golden run: the script's curve sample is not there once\n" + tail(output))
    check(output.splitlines().count(
              "SampleCounter graphics: Main Camera sees the cube at 0.50 0.50, material CubeMaterial colour 1.00 0.50 0.20")
          == 1, "golden run: the script did not find the main camera, the cube on screen and its material once\n" +
          tail(output))
    ui = [line[len("UI: "):] for line in output.splitlines() if line.startswith("UI: ")]
    check(ui == UI_JOURNAL, "golden run: the interface journal is\n  " + "\n  ".join(ui) +
          "\nexpected\n  " + "\n  ".join(UI_JOURNAL))
    golden_lines = second_lines(output)
    compare_with_golden(golden_lines, os.path.join(args.golden_dir, "sample_run.txt"), args.update)
    rows = parse(golden_lines, "golden run")
    check_run(rows, "golden run")
    check_meshes(args, data, player, rows)

    # A fixed timestep of 0.01 instead of 0.02.
    fine = os.path.join(args.work, "DataFixed001")
    write_data(args, fine, "--fixed-timestep", "0.01")
    fine_rows = parse(second_lines(run(player + [fine], 0, "fixed timestep 0.01")), "fixed timestep 0.01")
    check_run(fine_rows, "fixed timestep 0.01")
    for row, fine_row in zip(rows[1:], fine_rows[1:]):
        # The pause costs the game clock about 0.013 s, which can leave the
        # finer clock one step further in the second it falls in.
        paused = row["pauseFrame"] is not None
        check(int(fine_row["fixed"]) - 2 * int(row["fixed"]) in ((0, 1) if paused else (0,)),
              f"fixed timestep 0.01: {fine_row['fixed']} fixed steps in second {row['second']}, "
              f"twice {row['fixed']} expected")
    if rows and fine_rows:
        for key in ("body", "body2d"):
            check(abs(float(fine_rows[-1][key]) - float(rows[-1][key])) <= TOLERANCE,
                  f"fixed timestep 0.01: {key} y {fine_rows[-1][key]}, {rows[-1][key]} at 0.02")

    # The WAV output.
    wav = os.path.join(args.work, "sample_run.wav")
    if os.path.exists(wav):
        os.remove(wav)
    run(player + [data, "--audio-out", wav], 0, "--audio-out")
    decoded = read_wav(wav) if os.path.exists(wav) else None
    if check(decoded is not None, f"--audio-out: no readable 32-bit float WAV at {wav}"):
        rate, channels, sides = decoded
        check(rate == RATE and channels == 2, f"--audio-out: {rate} Hz, {channels} channels")
        check(len(sides[0]) == FRAMES * RATE // 60, f"--audio-out: {len(sides[0])} frames for {FRAMES} frames")
        for index, side in enumerate(sides):
            level = rms(side[:RATE])
            check(abs(level - TONE_RMS) <= 0.01 * TONE_RMS,
                  f"--audio-out: channel {index} level {level:.6f} over the tone's second, expected {TONE_RMS:.6f}")
            peak = max(abs(sample) for sample in side[:RATE])
            check(abs(peak - TONE_PEAK) <= 0.01 * TONE_PEAK,
                  f"--audio-out: channel {index} peak {peak:.6f} over the tone's second, expected {TONE_PEAK:.6f}")
            check(rms(side[RATE:]) == 0.0, f"--audio-out: channel {index} not silent after the tone")

    # Damaged data: the loader's error, the rest as in the golden run.
    golden_rows = rows
    no_bank = os.path.join(args.work, "DataWithoutBank")
    shutil.rmtree(no_bank, ignore_errors=True)
    shutil.copytree(data, no_bank)
    os.remove(os.path.join(no_bank, "sharedassets0.resource"))
    output = run(player + [no_bank], 0, "sound bank removed")
    check("Cannot create FMOD::Sound instance for resource" in output and "sharedassets0.resource" in output,
          "sound bank removed: no error about the clip's resource in the log\n" + tail(output))
    # Without its sound the source never plays, so its filter runs no block;
    # the rest is as in the golden run.
    no_bank_rows = parse(second_lines(output), "sound bank removed")
    for row, golden in zip(no_bank_rows, golden_rows):
        for key in golden:
            if key == "filterblocks":
                continue
            check(row[key] == golden[key],
                  f"sound bank removed: {key} {row[key]} at second {row['second']}, {golden[key]} in the golden run")
        check(row["filterblocks"] == "0",
              f"sound bank removed: filter blocks {row['filterblocks']} at second {row['second']}, 0 expected")

    bad_texture = os.path.join(args.work, "DataWithTruncatedTexture")
    shutil.rmtree(bad_texture, ignore_errors=True)
    shutil.copytree(data, bad_texture)
    texture_file = os.path.join(bad_texture, "textures.assets")
    with open(texture_file, "r+b") as damaged:
        damaged.truncate(os.path.getsize(texture_file) // 2)
    output = run(player + [bad_texture], 0, "texture file truncated")
    check("Unknown error occurred while loading 'textures.assets'." in output,
          "texture file truncated: no loader error in the log\n" + tail(output))
    check(f"After frame 1: textures {BUILTIN_TEXTURES + FONT_TEXTURES + GUI_TEXTURES} uploaded" in output.splitlines(),
          "texture file truncated: a texture on the device after the first frame\n" + tail(output))
    damaged_rows = parse(second_lines(output), "texture file truncated")
    for row, golden in zip(damaged_rows, golden_rows):
        for key in golden:
            if key in ("objects", "textures"):
                continue
            check(row[key] == golden[key],
                  f"texture file truncated: {key} {row[key]} at second {row['second']}, {golden[key]} in the golden run")
        check(int(row["objects"]) == int(golden["objects"]) - 1,
              f"texture file truncated: {row['objects']} objects, one fewer than {golden['objects']} expected")
        check(row["textures"] == str(BUILTIN_TEXTURES + FONT_TEXTURES + GUI_TEXTURES),
              f"texture file truncated: {row['textures']} textures uploaded, only the built-in ones and the font's "
              "expected")

    empty = os.path.join(args.work, "DataWithoutMainData")
    shutil.rmtree(empty, ignore_errors=True)
    os.makedirs(empty)
    output = run(player + [empty], 1, "no mainData")
    check("No mainData file was found, quitting player!" in output, "no mainData: message missing\n" + tail(output))

    for failure in failures:
        print("FAILED: " + failure)
    if failures:
        return 1
    print(f"check_sample_run: {SECONDS} seconds on the sample data as expected (golden, fixed timestep 0.01, "
          "WAV output, damaged data, no mainData)")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
