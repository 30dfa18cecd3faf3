#!/usr/bin/env python3
"""The player on the Metal device over the CPU layer, and the choice of it.

usage: check_metal_run.py --player P --compiler C --source Content/engine --work DIR

Compiles the engine sample with C twice: as it is (its build lists OpenGL
ES 3 and 2) and with a build list of Metal, ES 3, ES 2 (16, 11, 8). Then:
  - "--renderer metal" for 10 frames at 320 x 180, captured: exit status
    0, the renderer line names 16, and every pixel of every frame is the
    colour the sample's camera clears to, exactly; the same rendered at
    160 x 90 and scaled onto the display, and the same in an SDL window
    (offscreen driver);
  - 60 frames on Metal report the screen size the OpenGL ES 3 run reports
    (the canvas scale of the first second's line);
  - the first frame on Metal draws what it draws on the null device: the
    camera's render objects, the materials' passes and the colour the
    sample reads back, with no shader found unsupported;
  - with ORVEX_FRAME_DRAW_LIST set, the draws of the first frame that the
    Metal device's command journal holds are the sample's 16, the same and
    in the same order as the null device (standing in for Metal) is asked
    to draw;
  - the Metal-first list alone picks renderer 16; with the Metal probe
    refused (ORVEX_REFUSE_METAL_DEVICE) it falls through to 11, and
    "--renderer gles3" replaces the list;
  - the sample's own list still picks 11 (the default stays OpenGL ES);
  - an unknown renderer name: the usage line and exit status 2.
"""
import argparse
import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_frames import read_png  # noqa: E402

FRAMES = 10
WIDTH, HEIGHT = 320, 180
CLEAR = (51, 102, 153)
failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
    return condition


def run(command, extra_env=None):
    env = dict(os.environ)
    env.update({"LIBGL_ALWAYS_SOFTWARE": "1", "MESA_SHADER_CACHE_DISABLE": "true", "SDL_VIDEODRIVER": "offscreen"})
    env.update(extra_env or {})
    result = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, env=env, timeout=600)
    return result.returncode, result.stdout.decode("utf-8", "replace")


def renderer_of(output):
    for line in output.splitlines():
        if line.startswith("Graphics device: renderer "):
            return int(line.split()[-1])
    return None


def compile_data(args, source, data):
    shutil.rmtree(data, ignore_errors=True)
    status, output = run([args.compiler, source, data])
    if status != 0:
        print(f"the content compiler failed on {source} ({status}):\n{output}")
        sys.exit(1)


def check_metal_capture(args, data, folder, extra=()):
    shutil.rmtree(folder, ignore_errors=True)
    command = [args.player, "--data", data, "--renderer", "metal", "--frames", str(FRAMES), "--capture", folder,
               "--size", f"{WIDTH}x{HEIGHT}", *extra]
    status, output = run(command)
    name = " ".join(command)
    if not check(status == 0, f"{name}: exit status {status}\n{output[-3000:]}"):
        return
    check(renderer_of(output) == 16, f"{name}: renderer {renderer_of(output)}, 16 expected")
    for frame in range(1, FRAMES + 1):
        path = os.path.join(folder, f"frame-{frame:04d}.png")
        if not check(os.path.exists(path), f"{name}: {path} missing"):
            continue
        width, height, rows = read_png(path)
        check((width, height) == (WIDTH, HEIGHT), f"{path}: {width} x {height}, {WIDTH} x {HEIGHT} expected")
        colours = {tuple(row[x * 3:x * 3 + 3]) for row in rows for x in range(width)}
        check(colours == {CLEAR}, f"{path}: colours {sorted(colours)[:4]}, only {CLEAR} expected")


def canvas_scale(args, data, renderer):
    status, output = run([args.player, "--data", data, "--renderer", renderer, "--frames", "60", "--size",
                          f"{WIDTH}x{HEIGHT}"])
    for line in output.splitlines():
        if line.startswith("Second 1:"):
            for field in line.split(", "):
                if field.startswith("scale "):
                    return field
    check(False, f"--renderer {renderer}: no scale in the first second's line (status {status})\n{output[-1500:]}")
    return None


# The lines that say what the engine drew and with what, the same on every
# device that runs the shaders.
FRAME_LINES = ("After frame 1: Camera ", "Material ", "SampleCounter graphics: ")


def frame_lines(args, data, renderer):
    status, output = run([args.player, "--data", data, "--renderer", renderer, "--frames", "2", "--size",
                          f"{WIDTH}x{HEIGHT}"])
    check(status == 0, f"--renderer {renderer}: exit status {status}\n{output[-1500:]}")
    check("Shader Unsupported" not in output,
          f"--renderer {renderer}: a shader found unsupported\n" +
          "\n".join(line for line in output.splitlines() if "Shader Unsupported" in line))
    return [line for line in output.splitlines() if line.startswith(FRAME_LINES)]


# The draws of the sample's first frame on Metal: the shadow casters, the
# scene's passes, then what draws over the scene.
SAMPLE_DRAWS = 16


def frame_draws(args, data, renderer):
    status, output = run([args.player, "--data", data, "--renderer", renderer, "--frames", "2", "--size",
                          f"{WIDTH}x{HEIGHT}"], {"ORVEX_FRAME_DRAW_LIST": "1"})
    check(status == 0, f"--renderer {renderer} with a draw list: exit status {status}\n{output[-1500:]}")
    lines = [line for line in output.splitlines() if line.startswith("After frame 1: draws ")]
    check(len(lines) == 1, f"--renderer {renderer}: {len(lines)} draw lists after frame 1, one expected")
    return lines[0] if lines else None


def check_choice(args, data, extra, env, expected, what):
    command = [args.player, "--data", data, "--frames", "2", *extra]
    status, output = run(command, env)
    check(status == 0, f"{what}: exit status {status}\n{output[-2000:]}")
    check(renderer_of(output) == expected, f"{what}: renderer {renderer_of(output)}, {expected} expected")


def main(argv):
    parser = argparse.ArgumentParser()
    parser.add_argument("--player", required=True)
    parser.add_argument("--compiler", required=True)
    parser.add_argument("--source", required=True)
    parser.add_argument("--work", required=True)
    args = parser.parse_args(argv[1:])
    os.makedirs(args.work, exist_ok=True)

    data = os.path.join(args.work, "Data")
    compile_data(args, args.source, data)
    metal_first = os.path.join(args.work, "source-metal-first")
    shutil.rmtree(metal_first, ignore_errors=True)
    shutil.copytree(args.source, metal_first)
    with open(os.path.join(metal_first, "managers", "BuildSettings.json"), "w") as f:
        f.write('{ "m_GraphicsAPIs": [16, 11, 8] }\n')
    data_metal = os.path.join(args.work, "DataMetalFirst")
    compile_data(args, metal_first, data_metal)

    check_metal_capture(args, data, os.path.join(args.work, "metal-frames"))
    check_metal_capture(args, data, os.path.join(args.work, "metal-half"), ("--render-size", "160x90"))
    check_metal_capture(args, data, os.path.join(args.work, "metal-window"), ("--window",))

    metal_scale, gles_scale = canvas_scale(args, data, "metal"), canvas_scale(args, data, "gles3")
    check(metal_scale == gles_scale, f"the screen on Metal: {metal_scale}, on OpenGL ES 3: {gles_scale}")

    metal_lines, null_lines = frame_lines(args, data, "metal"), frame_lines(args, data, "null")
    check(metal_lines and metal_lines == null_lines,
          "the first frame on Metal:\n  " + "\n  ".join(metal_lines) + "\non the null device:\n  " +
          "\n  ".join(null_lines))

    metal_draws, null_draws = frame_draws(args, data, "metal"), frame_draws(args, data, "null")
    check(metal_draws is not None and metal_draws == null_draws,
          f"the first frame's draws on Metal:\n  {metal_draws}\nasked of the null device:\n  {null_draws}")
    expected = f"After frame 1: draws {SAMPLE_DRAWS} draws: "
    check(metal_draws is not None and metal_draws.startswith(expected),
          f"the first frame on Metal: {metal_draws}, {SAMPLE_DRAWS} draws expected")

    check_choice(args, data_metal, (), None, 16, "a build list of 16, 11, 8")
    check_choice(args, data_metal, (), {"ORVEX_REFUSE_METAL_DEVICE": "1"}, 11,
                 "a build list of 16, 11, 8 without a Metal device")
    check_choice(args, data_metal, ("--renderer", "gles3"), None, 11, "--renderer gles3 over 16, 11, 8")
    check_choice(args, data, (), None, 11, "the sample's own list")

    status, output = run([args.player, "--data", data, "--renderer", "vulkan"])
    check(status == 2 and "[--renderer gles2|gles3|metal|null]" in output,
          f"--renderer vulkan: exit status {status}, usage expected\n{output[-1000:]}")

    for failure in failures:
        print("FAIL:", failure)
    if not failures:
        print("the Metal display shows the sample's clear; the API choice reaches and falls back from Metal")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
