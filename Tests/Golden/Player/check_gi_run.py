#!/usr/bin/env python3
"""The player on the GI sample's data: the meta pass and the lighting inputs.

usage: check_gi_run.py --player P --writer W --work DIR

Writes the GI sample's Data folder with "W --gi" (one GI system of a red
plane in the left half of its output and a white cube in the right half,
a directional light, flat ambient light) and runs P on it for 120 frames:

- on the OpenGL ES 3 device (software rasteriser) the per-second lines end
  with the GI state: one system registered, its albedo captured by the
  meta pass (left texel red, right texel white, both opaque), the one
  light handed to the kit and the ambient environment set;
- on the null device nothing draws: the system's empty albedo is sent
  as it is, while the light and the environment are still tracked.
"""
import argparse
import os
import re
import shutil
import subprocess
import sys

FRAMES = 120
TIMEOUT = 300
GI = re.compile(r", GI systems (\d+), albedo generation (\d+), left albedo ([-\d ]+), right albedo ([-\d ]+), "
                r"input lights (\d+), environment (\w+)$")
NO_DEVICE = "Error: Global Illumination requires a graphics device to render albedo."


def run(command, env=None):
    environment = dict(os.environ)
    environment.update(env or {})
    result = subprocess.run(command, capture_output=True, text=True, env=environment, timeout=TIMEOUT)
    return result.returncode, result.stdout + result.stderr


def gi_states(output):
    states = []
    for line in output.splitlines():
        if line.startswith("Second "):
            match = GI.search(line)
            states.append(match.groups() if match else None)
    return states


def main(argv):
    parser = argparse.ArgumentParser()
    parser.add_argument("--player", required=True)
    parser.add_argument("--writer", required=True)
    parser.add_argument("--work", required=True)
    args = parser.parse_args(argv[1:])
    os.makedirs(args.work, exist_ok=True)
    data = os.path.join(args.work, "GIData")
    shutil.rmtree(data, ignore_errors=True)
    status, output = run([args.writer, data, "--gi"])
    if status != 0:
        print("orvex_sample_data --gi failed:\n" + output)
        return 1
    failures = []

    def check(condition, message):
        if not condition:
            failures.append(message)

    status, output = run([args.player, "--renderer", "gles3", "--frames", str(FRAMES), "--data", data],
                         {"LIBGL_ALWAYS_SOFTWARE": "1"})
    states = gi_states(output)
    check(status == 0, f"gles3: exit status {status}")
    check(len(states) == 2 and all(states), f"gles3: two per-second lines with the GI state expected: {states}")
    check("is corrupted" not in output, "gles3: the GI data loaded damaged")
    check(NO_DEVICE not in output, "gles3: the device did not draw the albedo")
    for state in (s for s in states if s):
        systems, generation, left, right, lights, environment = state
        check(systems == "1", f"gles3: {systems} systems registered, 1 expected")
        check(int(generation) >= 1, "gles3: no albedo was captured")
        check(left == "255 0 0 255", f"gles3: the plane's albedo is {left}, red expected")
        check(right == "255 255 255 255", f"gles3: the cube's albedo is {right}, white expected")
        check(lights == "1", f"gles3: {lights} input lights, the one directional light expected")
        check(environment == "set", "gles3: the ambient environment was not given to the kit")

    status, output = run([args.player, "--renderer", "null", "--frames", str(FRAMES), "--data", data])
    states = gi_states(output)
    check(status == 0, f"null: exit status {status}")
    check(len(states) == 2 and all(states), f"null: two per-second lines with the GI state expected: {states}")
    for state in (s for s in states if s):
        systems, generation, left, right, lights, environment = state
        check(systems == "1" and int(generation) >= 1 and left == "0 0 0 0" and right == "0 0 0 0",
              f"null: one system with its empty albedo sent expected: {state}")
        check(lights == "1" and environment == "set", f"null: the light and environment are tracked: {state}")

    if failures:
        print("\n".join(failures))
        print("--- last player output ---\n" + output[-3000:])
        return 1
    print("GI run: meta pass and lighting inputs as expected")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
