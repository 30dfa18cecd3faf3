#!/usr/bin/env python3
"""The player's drawn frames against the golden PNGs, and its display options.

usage: check_frames.py --player P --writer W --golden-dir D --work DIR
                       --renderer gles3|gles2 [--clear R,G,B] [--window] [--options]

Writes fresh sample data with W and runs P on it with --frames 60 --capture
--size 320x180 on the software rasteriser. Frames 1, 30 and 60 must match
D/frame-NNNN.png (or D/<renderer>/frame-NNNN.png where that renderer has a
set of its own) within 2/255 in every channel of every pixel, and frame 1's
corners must be the golden's exactly (and R,G,B exactly with --clear: the
colour the scene's camera clears to). A mismatch writes the frame and a
difference image into DIR and names the worst pixel. ORVEX_UPDATE_GOLDEN=1
rewrites the goldens instead (a renderer's own set only where it differs
from the shared one); look at them before committing.
  --window   the same run in an SDL window (offscreen driver): every captured
             frame, read from the window, equals the headless one exactly.
  --render-size  the same run rendered off screen at 160 x 90 and scaled
             up by the display's blit: wherever the golden frame is flat
             (every pixel within 4 pixels of it within the tolerance), the
             captured frame is the golden's within the tolerance (but for
             one pixel in a thousand: sparks thinner than a source pixel),
             outside the top-left corner of the screen-space overlays.
  --options  a device lost for frame 10 draws nothing that frame (the
             capture repeats frame 9) and frame 11 again; the textures
             the loading thread queued are on the device after frame 1; the
             bad command lines: usage and exit status 2; no context of
             the level, or a capture folder that cannot be written: one
             error, exit status 1, nothing drawn.
"""
import argparse
import math
import os
import shutil
import struct
import subprocess
import sys
import zlib

FRAMES = 60
COMPARED = (1, 30, 60)
WIDTH, HEIGHT = 320, 180
TOLERANCE = 2
LEVELS = {"gles3": 2, "gles2": 1}
RENDERER_CODES = {"gles3": 11, "gles2": 8, "null": 4}
# The device and the clock the player's runs play on, so no value of the
# machine (its memory, its day, its time zone) reaches a golden.
DEVICE_PROFILE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Game", "device_profile.json")
START_TIME = "2026-12-21T09:00:00Z"
PINS = ["--device-profile", DEVICE_PROFILE, "--start-time", START_TIME]

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
    return condition


def environment(extra=None):
    env = dict(os.environ)
    env["LIBGL_ALWAYS_SOFTWARE"] = "1"
    env["MESA_SHADER_CACHE_DISABLE"] = "true"
    env.pop("ORVEX_REFUSE_GL_LEVEL", None)
    if extra:
        env.update(extra)
    return env


def run(command, env=None):
    result = subprocess.run(command, capture_output=True, text=True, env=environment(env))
    return result.returncode, result.stdout + result.stderr


# PNG, 8-bit RGB or RGBA, as the standard library can read and write it.
def read_png(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path}: not a PNG file")
    pos, idat, header = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
        pos += 12 + length
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace != 0:
        raise ValueError(f"{path}: only 8-bit RGB or RGBA without interlacing is read")
    channels = 3 if colour == 2 else 4
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous, pos = [], bytearray(stride), 0
    for _ in range(height):
        kind, line = raw[pos], bytearray(raw[pos + 1:pos + 1 + stride])
        pos += 1 + stride
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = previous[i]
            c = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line) if channels == 3 else bytes(
            v for j, v in enumerate(line) if j % 4 != 3))
        previous = line
    return width, height, rows


def write_png(path, width, height, rows):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
    raw = b"".join(b"\x00" + row for row in rows)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def worst_difference(actual, golden):
    """(largest channel difference, x, y, actual pixel, golden pixel)."""
    worst = (0, 0, 0, None, None)
    for y, (row_a, row_g) in enumerate(zip(actual[2], golden[2])):
        if row_a == row_g:
            continue
        for x in range(actual[0]):
            pa, pg = row_a[3 * x:3 * x + 3], row_g[3 * x:3 * x + 3]
            d = max(abs(pa[i] - pg[i]) for i in range(3))
            if d > worst[0]:
                worst = (d, x, y, tuple(pa), tuple(pg))
    return worst


def difference_image(actual, golden):
    rows = []
    for row_a, row_g in zip(actual[2], golden[2]):
        rows.append(bytes(min(255, abs(a - g) * 16) for a, g in zip(row_a, row_g)))
    return rows


def capture_run(args, data, folder, extra_args=(), env=None):
    shutil.rmtree(folder, ignore_errors=True)
    command = [args.player, "--renderer", args.renderer, "--frames", str(FRAMES), "--data", data, "--capture",
               folder, "--size", f"{WIDTH}x{HEIGHT}", *extra_args]
    status, output = run(command, env)
    check(status == 0, f"{' '.join(command)}: exit status {status}\n{output[-3000:]}")
    line = f"Graphics device: renderer {RENDERER_CODES[args.renderer]}"
    check(line in output.splitlines(), f"{' '.join(command)}: '{line}' missing\n{output[-1500:]}")
    names = sorted(os.listdir(folder)) if os.path.isdir(folder) else []
    expected = [f"frame-{n:04d}.png" for n in range(1, FRAMES + 1)]
    check(names == expected, f"{folder}: {len(names)} files, frame-0001.png to frame-{FRAMES:04d}.png expected")
    return status == 0


def golden_path(args, frame, own):
    name = f"frame-{frame:04d}.png"
    return os.path.join(args.golden_dir, args.renderer, name) if own else os.path.join(args.golden_dir, name)


def compare_goldens(args, folder):
    update = os.environ.get("ORVEX_UPDATE_GOLDEN") == "1"
    shared_renderer = args.renderer == "gles3"
    for frame in COMPARED:
        path = os.path.join(folder, f"frame-{frame:04d}.png")
        if not check(os.path.exists(path), f"frame {frame} was not captured"):
            continue
        actual = read_png(path)
        check(actual[0] == WIDTH and actual[1] == HEIGHT,
              f"frame {frame} is {actual[0]} x {actual[1]}, {WIDTH} x {HEIGHT} expected")
        shared, own = golden_path(args, frame, False), golden_path(args, frame, True)
        if update:
            if shared_renderer:
                shutil.copyfile(path, shared)
            elif os.path.exists(shared) and worst_difference(actual, read_png(shared))[0] <= TOLERANCE:
                if os.path.exists(own):
                    os.remove(own)
            else:
                os.makedirs(os.path.dirname(own), exist_ok=True)
                shutil.copyfile(path, own)
            print(f"updated the golden of frame {frame} ({args.renderer})")
            continue
        reference = own if os.path.exists(own) else shared
        if not check(os.path.exists(reference), f"no golden frame {reference} (ORVEX_UPDATE_GOLDEN=1 makes it)"):
            continue
        golden = read_png(reference)
        if not check(golden[:2] == actual[:2], f"frame {frame}: {actual[:2]} against the golden's {golden[:2]}"):
            continue
        worst, x, y, pa, pg = worst_difference(actual, golden)
        if frame == 1:
            for cx, cy in ((0, 0), (WIDTH - 1, 0), (0, HEIGHT - 1), (WIDTH - 1, HEIGHT - 1)):
                got, want = actual[2][cy][3 * cx:3 * cx + 3], golden[2][cy][3 * cx:3 * cx + 3]
                check(got == want, f"frame 1: corner ({cx}, {cy}) is {tuple(got)}, the clear colour {tuple(want)} "
                      "expected exactly")
                check(args.clear is None or tuple(got) == args.clear,
                      f"frame 1: corner ({cx}, {cy}) is {tuple(got)}, the camera's clear colour {args.clear} expected")
        if worst > TOLERANCE:
            stem = os.path.join(args.work, f"{args.renderer}-frame-{frame:04d}")
            shutil.copyfile(path, stem + ".png")
            write_png(stem + "-difference.png", WIDTH, HEIGHT, difference_image(actual, golden))
            check(False, f"frame {frame} ({args.renderer}) differs from {reference} by {worst}/255: worst pixel "
                  f"({x}, {y}) from the top left is {pa}, the golden {pg}; written {stem}.png and "
                  f"{stem}-difference.png")


# The sample scene as Tools/SampleData/Demo/DemoScene.h sets it up: what
# the lit plane's pixels must show.
CAMERA = (0.0, 1.0, -5.0)
FIELD_OF_VIEW = 60.0
PLANE_Y, PLANE_HALF = -0.5, 3.0
PLANE_COLOR = (0.4, 0.8, 0.3)
AMBIENT = 0.4
SUN_COLOR, SUN_INTENSITY, SUN_PITCH, SUN_YAW = (1.0, 0.95, 0.8), 0.5, 25.0, 80.0
LAMP, LAMP_COLOR, LAMP_INTENSITY, LAMP_RANGE = (1.5, 0.5, -1.0), (1.0, 0.6, 0.2), 1.0, 4.0
# The turning cube stays inside this sphere around the origin.
CUBE_RADIUS = 0.9
# The skinned bender (DemoScene.h): a bounding sphere round its leaning
# cylinder.
BENDER_CENTRE, BENDER_RADIUS = (-1.3, 0.0, -1.0), 0.9
# The sparks' billboards (DemoScene.cpp): quads of size 1 leaving a ball
# of radius 0.5 at (kSparksX, 0, kSparksZ) at 1 unit a second, rising 1 unit
# a second for their one second: the bounds the sample run reports (top y
# 3.21).
SPARKS_X, SPARKS_Z = -2.0, 1.5
SPARKS_RADIUS, SPARKS_LOW, SPARKS_HIGH = 2.25, -2.25, 3.25
EDGE_MARGIN = 2
# The sun's hard shadows: the turning cube always holds the upright cylinder
# of radius 0.5 between y = -0.5 and 0.5. A plane point whose way to the sun
# crosses that cylinder shrunk by SHADOW_MARGIN (two pixels and the bias, in
# world units beside the cube) is in the cube's shadow and lit without the
# sun; one whose way passes every caster's sphere grown by it is lit as
# before; the points between are not checked.
SHADOW_MARGIN = 0.3


def sun_direction():
    """Where the sun's light travels: (0, 0, 1) turned down about x by the
    pitch, then about y by the yaw."""
    p, w = math.radians(SUN_PITCH), math.radians(SUN_YAW)
    x, y, z = 0.0, -math.sin(p), math.cos(p)
    return (x * math.cos(w) + z * math.sin(w), y, -x * math.sin(w) + z * math.cos(w))


def ray_hits_sphere(o, d, centre, radius):
    q = tuple(o[i] - centre[i] for i in range(3))
    b = sum(q[i] * d[i] for i in range(3))
    c = sum(v * v for v in q) - radius * radius
    dd = sum(v * v for v in d)
    return b * b - dd * c >= 0 and (-b > 0 or c <= 0)


def in_cube_shadow(p):
    """The way from p to the sun crosses the cube's shrunk cylinder."""
    to_sun = tuple(-v for v in sun_direction())
    low, high = -0.5 + SHADOW_MARGIN, 0.5 - SHADOW_MARGIN
    s0, s1 = (low - p[1]) / to_sun[1], (high - p[1]) / to_sun[1]
    # The squared distance from the y axis along the way, least in [s0, s1].
    a = to_sun[0] ** 2 + to_sun[2] ** 2
    b = p[0] * to_sun[0] + p[2] * to_sun[2]
    s = min(max(-b / a, s0), s1)
    x, z = p[0] + s * to_sun[0], p[2] + s * to_sun[2]
    return x * x + z * z <= (0.5 - SHADOW_MARGIN) ** 2


def in_any_shadow_reach(p):
    """The way from p to the sun may meet a caster."""
    to_sun = tuple(-v for v in sun_direction())
    return (ray_hits_sphere(p, to_sun, (0.0, 0.0, 0.0), CUBE_RADIUS + SHADOW_MARGIN) or
            ray_hits_sphere(p, to_sun, BENDER_CENTRE, BENDER_RADIUS + SHADOW_MARGIN))


def pixel_ray(px, py):
    """The camera position and the direction through the pixel centre."""
    pitch = math.atan2(CAMERA[1], -CAMERA[2])
    tan_half = math.tan(math.radians(FIELD_OF_VIEW) / 2)
    x = ((px + 0.5) / WIDTH * 2 - 1) * tan_half * WIDTH / HEIGHT
    y = (1 - (py + 0.5) / HEIGHT * 2) * tan_half
    return CAMERA, (x, y * math.cos(pitch) - math.sin(pitch), y * math.sin(pitch) + math.cos(pitch))


def passes_sparks(o, d):
    """Whether the ray passes the sparks' column and may see a particle."""
    flat = d[0] * d[0] + d[2] * d[2]
    if flat <= 0:
        return False
    ox, oz = o[0] - SPARKS_X, o[2] - SPARKS_Z
    ts = -(ox * d[0] + oz * d[2]) / flat
    near = math.hypot(ox + ts * d[0], oz + ts * d[2])
    return ts > 0 and near < SPARKS_RADIUS and SPARKS_LOW <= o[1] + ts * d[1] <= SPARKS_HIGH


def without_sparks(image):
    """The image's rows with the pixels that may show a particle blanked."""
    _, _, rows = image
    out = []
    for y, row in enumerate(rows):
        row = bytearray(row)
        for x in range(WIDTH):
            if passes_sparks(*pixel_ray(x, y)):
                row[3 * x:3 * x + 3] = b"\0\0\0"
        out.append(bytes(row))
    return out


def plane_point(px, py):
    """Where the ray through the pixel centre meets the plane, or None."""
    pitch = math.atan2(CAMERA[1], -CAMERA[2])
    tan_half = math.tan(math.radians(FIELD_OF_VIEW) / 2)
    x = ((px + 0.5) / WIDTH * 2 - 1) * tan_half * WIDTH / HEIGHT
    y = (1 - (py + 0.5) / HEIGHT * 2) * tan_half
    # The camera's rotation: about x by the pitch, looking down +z.
    d = (x, y * math.cos(pitch) - math.sin(pitch), y * math.sin(pitch) + math.cos(pitch))
    # Rays through the cube's bounding sphere may see the cube.
    o = CAMERA
    b = sum(o[i] * d[i] for i in range(3))
    dd = sum(v * v for v in d)
    c = sum(v * v for v in o) - CUBE_RADIUS * CUBE_RADIUS
    if b * b - dd * c >= 0 and -b > 0:
        return None
    q = tuple(o[i] - BENDER_CENTRE[i] for i in range(3))
    qb = sum(q[i] * d[i] for i in range(3))
    qc = sum(v * v for v in q) - BENDER_RADIUS * BENDER_RADIUS
    if qb * qb - dd * qc >= 0 and -qb > 0:
        return None
    if passes_sparks(o, d):
        return None
    if d[1] >= 0:
        return None
    t = (PLANE_Y - o[1]) / d[1]
    p = tuple(o[i] + t * d[i] for i in range(3))
    if abs(p[0]) >= PLANE_HALF or abs(p[2]) >= PLANE_HALF:
        return None
    return p


def lit_plane_color(p, shadowed=False):
    """Ambient plus each light's colour × max(0, N·L), the point light
    through its attenuation curve; N is +y. In the sun's shadow the sun
    adds nothing."""
    sun_ndotl = 0.0 if shadowed else max(0.0, -sun_direction()[1])
    to_lamp = tuple(LAMP[i] - p[i] for i in range(3))
    distance = math.sqrt(sum(v * v for v in to_lamp))
    t = distance * distance / (LAMP_RANGE * LAMP_RANGE)
    atten = min(max((1 - t) / 0.36, 0.0), 1.0) / (1 + 25 * t)
    lamp_ndotl = max(0.0, to_lamp[1] / distance)
    color = []
    for i in range(3):
        light = (AMBIENT + SUN_COLOR[i] * SUN_INTENSITY * sun_ndotl +
                 LAMP_COLOR[i] * LAMP_INTENSITY * atten * lamp_ndotl)
        color.append(min(PLANE_COLOR[i] * light, 1.0) * 255)
    return color


def check_lit_colours(args, folder):
    """Every plane pixel at least EDGE_MARGIN pixels from a projected edge
    reads the computed colour within the tolerance."""
    points = [[plane_point(x, y) for x in range(WIDTH)] for y in range(HEIGHT)]
    r = EDGE_MARGIN
    inner = [(x, y) for y in range(r, HEIGHT - r) for x in range(r, WIDTH - r)
             if all(points[y + j][x + i] is not None for j in range(-r, r + 1) for i in range(-r, r + 1))]
    if not check(len(inner) > 1000, f"only {len(inner)} plane pixels to check"):
        return
    # At level 1 the device has no comparison samplers and so no shadows:
    # the sun lights the whole plane.
    shadows = args.renderer == "gles3"
    shadowed = [(x, y) for x, y in inner if shadows and in_cube_shadow(points[y][x])]
    lit = [(x, y) for x, y in inner if not shadows or not in_any_shadow_reach(points[y][x])]
    if shadows and not check(len(shadowed) > 50, f"only {len(shadowed)} pixels of the cube's shadow to check"):
        return
    for frame in COMPARED:
        _, _, rows = read_png(os.path.join(folder, f"frame-{frame:04d}.png"))
        worst = (0, None, None, None)
        for x, y, in_shadow in [(x, y, True) for x, y in shadowed] + [(x, y, False) for x, y in lit]:
            expected = lit_plane_color(points[y][x], in_shadow)
            actual = tuple(rows[y][3 * x:3 * x + 3])
            error = max(abs(actual[i] - expected[i]) for i in range(3))
            if error > worst[0]:
                worst = (error, (x, y), actual, expected)
        check(worst[0] <= TOLERANCE,
              f"frame {frame} ({args.renderer}): the lit plane is {worst[0]:.2f}/255 off at {worst[1]}: "
              f"{worst[2]} against {tuple(round(v, 2) for v in worst[3]) if worst[3] else None}")


def check_window(args, data, headless):
    folder = os.path.join(args.work, f"{args.renderer}-window")
    if not capture_run(args, data, folder, ["--window"], {"SDL_VIDEODRIVER": "offscreen"}):
        return
    for frame in range(1, FRAMES + 1):
        name = f"frame-{frame:04d}.png"
        a, b = read_png(os.path.join(folder, name)), read_png(os.path.join(headless, name))
        if not check(a == b, f"--window: frame {frame} read from the window differs from the headless frame by "
                     f"{worst_difference(a, b)[0]}/255"):
            break


LOST_FRAME = 10


def check_render_size(args, data):
    """The half-size render scaled onto the display: an area of the golden
    frame flat for 4 pixels around stays its colour through the down- and
    upscale (a source pixel covers two, the filter reaches one more); edges
    move and are not compared. Features thinner than a source pixel (the
    sparks) may vanish: at most one flat pixel in a thousand may differ.
    The screen-space overlays (text, GUI, overlay canvas) are laid out in
    rendering pixels, so at half size they cover twice as much of the
    display: the top-left corner they reach in either run is not compared,
    nor the square the overlay canvas's panel over the cube reaches at the
    screen's centre (16 units and its 1-unit shadow, doubled)."""
    radius = 4
    overlay_w, overlay_h = 224, 96
    panel_reach = 20
    folder = os.path.join(args.work, f"{args.renderer}-render-size")
    if not capture_run(args, data, folder, ["--render-size", f"{WIDTH // 2}x{HEIGHT // 2}"]):
        return
    for frame in COMPARED:
        path = os.path.join(folder, f"frame-{frame:04d}.png")
        own = golden_path(args, frame, True)
        reference = own if os.path.exists(own) else golden_path(args, frame, False)
        if not check(os.path.exists(path) and os.path.exists(reference), f"--render-size: frame {frame} missing"):
            continue
        actual, golden = read_png(path), read_png(reference)
        if not check(actual[:2] == (WIDTH, HEIGHT), f"--render-size: frame {frame} is {actual[:2]}"):
            continue
        rows = golden[2]
        compared, outside, worst, at = 0, 0, 0, None
        for y in range(radius, HEIGHT - radius):
            for x in range(radius, WIDTH - radius):
                if x < overlay_w and y < overlay_h:
                    continue
                if abs(x - WIDTH // 2) <= panel_reach and abs(y - HEIGHT // 2) <= panel_reach:
                    continue
                flat = True
                for c in range(3):
                    values = [rows[yy][3 * xx + c] for yy in range(y - radius, y + radius + 1)
                              for xx in range(x - radius, x + radius + 1)]
                    if max(values) - min(values) > TOLERANCE:
                        flat = False
                        break
                if not flat:
                    continue
                compared += 1
                difference = max(abs(actual[2][y][3 * x + c] - rows[y][3 * x + c]) for c in range(3))
                if difference > TOLERANCE:
                    outside += 1
                if difference > worst:
                    worst, at = difference, (x, y)
        check(compared >= (WIDTH * HEIGHT - overlay_w * overlay_h) // 2,
              f"--render-size: frame {frame}: only {compared} flat pixels of the golden to compare")
        check(outside * 1000 <= compared,
              f"--render-size: frame {frame}: {outside} of {compared} flat pixels differ from {reference} by more "
              f"than {TOLERANCE}/255 (worst {worst}/255 at {at} from the top left)")


def check_device_loss(args, data, headless):
    folder = os.path.join(args.work, f"{args.renderer}-lost")
    shutil.rmtree(folder, ignore_errors=True)
    lost = LOST_FRAME
    command = [args.player, "--renderer", args.renderer, "--frames", str(lost + 1), "--data", data, "--capture",
               folder, "--size", f"{WIDTH}x{HEIGHT}"]
    status, output = run(command, {"ORVEX_DEVICE_LOST_FRAME": str(lost)})
    label = f"device lost at frame {lost}"
    if not check(status == 0, f"{label}: exit status {status}\n{output[-1500:]}"):
        return
    check(output.count("Skipped frame because GfxDevice is in invalid state (device lost)") == 1,
          f"{label}: the skipped frame's message is not there once\n" + output[-1500:])
    frame = lambda where, n: read_png(os.path.join(where, f"frame-{n:04d}.png"))
    # Only telling where the scene moves between the two frames.
    check(frame(headless, lost) != frame(headless, lost - 1), f"{label}: the scene does not move in that frame")
    check(frame(folder, lost - 1) == frame(headless, lost - 1), f"{label}: the frame before differs")
    check(frame(folder, lost) == frame(folder, lost - 1), f"{label}: something was drawn that frame")
    # The sparks' renderer went unseen for the lost frame: their system was
    # culled and caught up in closed form, so only the rest must match.
    check(without_sparks(frame(folder, lost + 1)) == without_sparks(frame(headless, lost + 1)),
          f"{label}: the next frame was not drawn as without it")


def check_options(args, data):
    base = [args.player, "--frames", "2", "--data", data]
    # Every texture the scene queues is on the device (the sixteen built-in
    # ones, the spot lights' default cookie from the built-in resources and
    # the scene's own, its font's glyph texture among them) before
    # frame 1 draws, and the sun's shadow map after it (at level 2: level 1
    # has no shadows here), the built-in font's glyph texture, which the
    # script's GUI label and button fill, the GUI's clip texture, and the
    # virtual camera's first frame (registered for the camera texture's ID).
    status, output = run(base)
    check(status == 0 and "After frame 1: textures 23 uploaded" in output.splitlines(),
          f"the default run: the scene's textures are not on the device after frame 1\n{output[-1500:]}")
    usage = "usage: orvex_player"
    for extra in (["--size", "0x180"], ["--size", "320x0"], ["--size", "-320x180"], ["--size", "320"],
                  ["--size", "320x180x2"], ["--size", "x180"], ["--size", "320x"], ["--size", "abcxdef"],
                  ["--size", "320 x180"], ["--size", "99999999999x180"], ["--size", "100000x100000"],
                  ["--size"], ["--renderer", "vulkan"], ["--renderer"], ["--capture"], ["--capture", ""]):
        status, output = run(base + extra)
        check(status == 2 and usage in output and "[--renderer gles2|gles3|metal|null]" in output and
              "[--capture DIR] [--size WxH] [--window]" in output,
              f"{' '.join(extra)}: exit status {status}, the usage line and 2 expected\n{output[-1500:]}")

    # No context of the level: one error naming it, nothing drawn.
    for renderer, level in LEVELS.items():
        folder = os.path.join(args.work, f"refused-{renderer}")
        shutil.rmtree(folder, ignore_errors=True)
        status, output = run(base + ["--renderer", renderer, "--capture", folder],
                             {"ORVEX_REFUSE_GL_LEVEL": str(level)})
        message = f"Could not create an OpenGL ES context of level {level}"
        check(status == 1 and output.count(message) == 1 and "Second " not in output and
              "After frame 1" not in output and not os.listdir(folder),
              f"{renderer} refused: exit status {status}, one error naming level {level} and no frame expected\n"
              f"{output[-1500:]}")

    # A capture folder that cannot be made or written: refused at start.
    blocker = os.path.join(args.work, "not-a-folder")
    with open(blocker, "w") as f:
        f.write("a file\n")
    for folder in (blocker, os.path.join(blocker, "frames")):
        status, output = run(base + ["--capture", folder])
        check(status == 1 and "Cannot capture frames into" in output and "After frame 1" not in output,
              f"--capture {folder}: exit status {status}, the error and 1 expected\n{output[-1500:]}")

    # A missing capture folder is made, nested; the null device draws nothing
    # to capture and says so.
    nested = os.path.join(args.work, "made", "for", "frames")
    shutil.rmtree(os.path.join(args.work, "made"), ignore_errors=True)
    status, output = run(base + ["--capture", nested, "--size", "64x32"])
    check(status == 0 and sorted(os.listdir(nested)) == ["frame-0001.png", "frame-0002.png"],
          f"--capture into a missing folder: exit status {status}\n{output[-1500:]}")
    if status == 0:
        check(read_png(os.path.join(nested, "frame-0002.png"))[:2] == (64, 32), "--size 64x32: not the frame's size")
    status, output = run(base + ["--renderer", "null"])
    check(status == 0 and f"Graphics device: renderer {RENDERER_CODES['null']}" in output.splitlines(),
          f"--renderer null: exit status {status}, the null device expected\n{output[-1500:]}")
    status, output = run(base + ["--renderer", "null", "--capture", os.path.join(args.work, "null-frames")])
    check(status == 1 and "null graphics device" in output,
          f"--renderer null --capture: exit status {status}, 1 expected\n{output[-1500:]}")


def main(argv):
    parser = argparse.ArgumentParser()
    parser.add_argument("--player", required=True)
    parser.add_argument("--writer", required=True)
    parser.add_argument("--golden-dir", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--renderer", choices=sorted(LEVELS), required=True)
    parser.add_argument("--clear", type=lambda text: tuple(int(v) for v in text.split(",")))
    parser.add_argument("--window", action="store_true")
    parser.add_argument("--options", action="store_true")
    parser.add_argument("--render-size", action="store_true")
    args = parser.parse_args(argv[1:])
    os.makedirs(args.work, exist_ok=True)
    data = os.path.join(args.work, "Data")
    shutil.rmtree(data, ignore_errors=True)
    status, output = run([args.writer, data])
    if status != 0:
        print(f"the sample data writer failed ({status}):\n{output}")
        return 1

    headless = os.path.join(args.work, f"{args.renderer}-frames")
    if capture_run(args, data, headless):
        compare_goldens(args, headless)
        check_lit_colours(args, headless)
        if args.window:
            check_window(args, data, headless)
        if args.render_size:
            check_render_size(args, data)
    if args.options:
        check_device_loss(args, data, headless)
        check_options(args, data)
    for failure in failures:
        print("FAIL:", failure)
    if not failures:
        print(f"frames {', '.join(map(str, COMPARED))} ({args.renderer}) match the goldens")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
