#!/usr/bin/env python3
"""The UI kit's widgets drawn by the player: frames against the golden PNGs.

usage: check_uikit_frames.py --player P --compiler C --fixture Tests/Fixtures/Content/uikit
                             --game-content Content/game --golden-dir D --work DIR

Compiles the fixture tree with the game's kit shader sources (the asset file
assets/uikit.assets.json and the shader sources it names, read from the
game's tree) with C into DIR/Data, then runs P on it with --frames 240
--capture --size 320x180 --renderer gles3 on the software rasteriser; the
fixture's files/replay.txt (copied into Data) drives the controls and drags
the scroll list. Checks:
  - exit status 0, the OpenGL ES 3 device, 240 frames, no clip variant missing;
  - the COMPARED frames equal D/frame-NNNN.png within 2/255 in every channel,
    frame 1's corners exactly (ORVEX_UPDATE_GOLDEN=1 rewrites them; look at
    them before committing);
  - what the replay does to the controls: the held button shows the held
    tint, the slider's fill grows by whole steps as its thumb is dragged,
    the scroll bar's handle moves down the track, and the second tap in the
    toggle group moves its check mark;
  - what the fixture draws, whatever the goldens: the texture widget shows its
    texture's colour (a draw call's own material samples its main texture),
    the simple sprite two checker cells of the atlas page, and the soft-clipped
    panel's left edge fades over its 16 pixels of softness; the markup label
    draws red glyphs, the shrunk label stays in its box smaller than a label
    of its font size, the bitmap font's labels draw their glyphs in their
    colour and outline colour, and the stretched backdrop spans 95% of the
    frame's width; the scroll list draws nothing below its clip region and
    moves between frame 1, the glide and the rest.
"""
import argparse
import os
import re
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "Player"))
import check_frames  # noqa: E402  (the PNG reader and the comparison)

FRAMES = 240
# The replay (files/replay.txt) drags the scroll list from frame 125 to 131:
# mid-glide at 134, at rest by 200.
SCROLL_FRAMES = (134, 200)
# 1 and 60 the widgets; 20 a held button, 45 the slider mid-drag, 78 the
# scroll bar mid-drag, 110 the toggle group after two taps; then the list.
COMPARED = (1, 20, 45, 60, 78, 110) + SCROLL_FRAMES
WIDTH, HEIGHT = 320, 180
TOLERANCE = 2
KIT_ASSETS = "assets/uikit.assets.json"

# The fixture's scene (Tests/Fixtures/Content/uikit/scenes/main.json): one
# unit a pixel, the origin at the frame's centre; pixels below are (column,
# row from the top).
CLEAR = (41, 41, 51)
CHECKER = {(235, 120, 40), (250, 235, 205)}
TEXTURE_COLOR = (40, 170, 160)
TEXTURE_CENTRE = (160 - 48, 90 + 40)
SIMPLE_CELLS = ((22, 27), (34, 27))
# Along the clipped panel's middle row: its clip region's left edge at
# column 170, the softness 16 wide, over the sliced sprite's light centre.
CLIP_ROW, CLIP_LEFT, SOFTNESS = 130, 170, 16
SLICED_CENTRE = (250, 235, 205)
# Boxes (left, top, right, bottom) of labels: the markup label's "[FF0000]",
# the bitmap font's blue "BITMAP" and its "OUTLINE" outlined in dark red.
MARKUP_BOX, BITMAP_BOX, OUTLINE_BOX = (10, 1, 150, 21), (20, 79, 100, 95), (15, 162, 105, 178)
MIN_GLYPH_PIXELS = 40
# The top strip (rows 0 to 20) holds the markup label (columns to 150) and
# the shrunk label, 120 wide from column 180: the same font size, so the
# shrunk one's glyphs must stand lower than the markup label's.
TOP_ROWS, SHRUNK_COLUMNS = 21, (180, 300)
# The stretcher sizes the backdrop to 304 of the 320 columns: 8 to 311.
BACKDROP_ROW, BACKDROP_EDGES = 75, (8, 311)
# The scroll list's clip region: columns 293 to 316, rows 102 to 157 (the
# backdrop above row 105); its rows are 20 wide in columns 295 to 314.
SCROLL_BOX = (293, 102, 317, 158)
SCROLL_ROW_COLUMNS = (295, 315)
SCROLL_LIST_ROWS = (106, 158)

# The controls (left two thirds), in the replay's frames: the middle
# button at (108, 34), the slider's track from column 45 to 185 on row 60
# (five steps, 0.25 to start), the scroll bar's handle on column 20, the
# group's first and third check marks on row 110.
FILL_COLOR = TEXTURE_COLOR
BUTTON, HELD_FRAME = (108, 34), 20
# (frame, column of row 60, filled): 0.25, then 0.5 mid-drag, 0.75 after.
SLIDER_ROW = 60
SLIDER_FILLS = ((1, 100, False), (45, 100, True), (45, 130, False), (60, 130, True), (60, 160, False))
SCROLL_COLUMN = 20
# (frame, row, handle there)
SCROLL_HANDLE = ((1, 105, True), (1, 150, False), (110, 105, False), (110, 150, True))
MARKS = {1: ((125, 110), (165, 110)), 110: ((165, 110), (125, 110))}
MARK_COLOR = (73, 208, 67)

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
    return condition


def close(a, b):
    return max(abs(a[i] - b[i]) for i in range(3)) <= TOLERANCE


def close_to(a, b, within=40):
    return max(abs(a[i] - b[i]) for i in range(3)) <= within


def assemble(args, source):
    """The fixture tree plus the game's kit shader sources."""
    shutil.rmtree(source, ignore_errors=True)
    shutil.copytree(args.fixture, source)
    with open(os.path.join(args.game_content, KIT_ASSETS)) as f:
        assets = f.read()
    paths = [KIT_ASSETS] + re.findall(r'"source"\s*:\s*"([^"]+)"', assets)
    for path in paths:
        target = os.path.join(source, path)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        shutil.copyfile(os.path.join(args.game_content, path), target)
    return check(len(paths) > 1, f"{KIT_ASSETS} names no shader source")


def compile_tree(args, source, data):
    shutil.rmtree(data, ignore_errors=True)
    command = [args.compiler, source, data]
    result = subprocess.run(command, capture_output=True, text=True, env=check_frames.environment())
    return check(result.returncode == 0,
                 f"{' '.join(command)}: exit status {result.returncode}\n{result.stderr[-2000:]}")


def play(args, data, folder):
    shutil.rmtree(folder, ignore_errors=True)
    command = [args.player, "--data", data, "--frames", str(FRAMES), "--capture", folder, "--renderer", "gles3",
               "--size", f"{WIDTH}x{HEIGHT}"] + check_frames.PINS
    result = subprocess.run(command, capture_output=True, text=True, env=check_frames.environment())
    output = result.stdout + result.stderr
    check(result.returncode == 0, f"{' '.join(command)}: exit status {result.returncode}\n{output[-3000:]}")
    check("Graphics device: renderer 11" in output.splitlines(),
          f"not the OpenGL ES 3 device\n{output[-1500:]}")
    check("no clipped variant" not in output, "a draw call found no clipped shader variant\n" + output[-1500:])
    names = sorted(os.listdir(folder)) if os.path.isdir(folder) else []
    return check(names == [f"frame-{n:04d}.png" for n in range(1, FRAMES + 1)],
                 f"{folder}: {len(names)} files, frame-0001.png to frame-{FRAMES:04d}.png expected")


def compare_goldens(args, folder):
    update = os.environ.get("ORVEX_UPDATE_GOLDEN") == "1"
    for frame in COMPARED:
        name = f"frame-{frame:04d}.png"
        path = os.path.join(folder, name)
        actual = check_frames.read_png(path)
        if not check(actual[:2] == (WIDTH, HEIGHT), f"frame {frame} is {actual[0]} x {actual[1]}"):
            continue
        golden_path = os.path.join(args.golden_dir, name)
        if update:
            shutil.copyfile(path, golden_path)
            print(f"updated the golden of frame {frame}")
            continue
        if not check(os.path.exists(golden_path), f"no golden frame {golden_path} (ORVEX_UPDATE_GOLDEN=1 makes it)"):
            continue
        golden = check_frames.read_png(golden_path)
        if frame == 1:
            for cx, cy in ((0, 0), (WIDTH - 1, 0), (0, HEIGHT - 1), (WIDTH - 1, HEIGHT - 1)):
                got, want = actual[2][cy][3 * cx:3 * cx + 3], golden[2][cy][3 * cx:3 * cx + 3]
                check(got == want, f"frame 1: corner ({cx}, {cy}) is {tuple(got)}, the golden's {tuple(want)} "
                      "expected exactly")
        worst, x, y, pa, pg = check_frames.worst_difference(actual, golden)
        if worst > TOLERANCE:
            stem = os.path.join(args.work, f"frame-{frame:04d}")
            shutil.copyfile(path, stem + ".png")
            check_frames.write_png(stem + "-difference.png", WIDTH, HEIGHT,
                                   check_frames.difference_image(actual, golden))
            check(False, f"frame {frame} differs from {golden_path} by {worst}/255: worst pixel ({x}, {y}) from "
                  f"the top left is {pa}, the golden {pg}; written {stem}.png and {stem}-difference.png")


def check_content(folder):
    for frame in COMPARED:
        _, _, rows = check_frames.read_png(os.path.join(folder, f"frame-{frame:04d}.png"))

        def pixel(x, y):
            return tuple(rows[y][3 * x:3 * x + 3])

        label = f"frame {frame}"
        check(pixel(0, 0) == CLEAR, f"{label}: the camera clears to {pixel(0, 0)}, {CLEAR} expected")
        check(close(pixel(*TEXTURE_CENTRE), TEXTURE_COLOR),
              f"{label}: the texture widget shows {pixel(*TEXTURE_CENTRE)}, its texture's {TEXTURE_COLOR} expected")
        cells = [pixel(*at) for at in SIMPLE_CELLS]
        check(all(any(close(cell, c) for c in CHECKER) for cell in cells) and not close(cells[0], cells[1]),
              f"{label}: the simple sprite's neighbouring cells are {cells}, the atlas page's two colours expected")
        ramp = [pixel(x, CLIP_ROW) for x in range(CLIP_LEFT - 2, CLIP_LEFT + SOFTNESS + 2)]
        inside = ramp[2:-2]
        check(close(ramp[0], CLEAR) and close(ramp[-1], SLICED_CENTRE) and
              all(inside[i][0] <= inside[i + 1][0] for i in range(len(inside) - 1)) and
              sum(1 for p in inside if not close(p, CLEAR) and not close(p, SLICED_CENTRE)) >= SOFTNESS - 2,
              f"{label}: the clip's left edge does not fade over {SOFTNESS} pixels: {ramp}")

        def count(box, test):
            return sum(1 for y in range(box[1], box[3]) for x in range(box[0], box[2]) if test(pixel(x, y)))

        reds = count(MARKUP_BOX, lambda p: p[0] > p[1] + 80 and p[0] > p[2] + 80)
        check(reds >= MIN_GLYPH_PIXELS, f"{label}: the markup label shows {reds} red pixels, its red word expected")
        blues = count(BITMAP_BOX, lambda p: p[2] > 150 and p[0] < 100)
        check(blues >= MIN_GLYPH_PIXELS, f"{label}: the bitmap label shows {blues} pixels of its blue, glyphs expected")
        outline = count(OUTLINE_BOX, lambda p: p[0] > 120 and p[1] < 60)
        check(outline >= MIN_GLYPH_PIXELS,
              f"{label}: the outlined bitmap label shows {outline} pixels of its outline colour, an outline expected")
        def lit_rows_and_columns(first, last):
            lit = [(x, y) for y in range(TOP_ROWS) for x in range(first, last) if not close_to(pixel(x, y), CLEAR)]
            return {y for _, y in lit}, {x for x, _ in lit}

        markup_rows, _ = lit_rows_and_columns(MARKUP_BOX[0], MARKUP_BOX[2])
        shrunk_rows, shrunk_columns = lit_rows_and_columns(MARKUP_BOX[2] + 1, WIDTH)
        check(shrunk_columns and min(shrunk_columns) >= SHRUNK_COLUMNS[0] and
              max(shrunk_columns) <= SHRUNK_COLUMNS[1] and markup_rows and
              len(shrunk_rows) < 0.8 * (max(markup_rows) - min(markup_rows) + 1),
              f"{label}: the shrunk label is not drawn smaller inside columns {SHRUNK_COLUMNS}: columns "
              f"{min(shrunk_columns, default=None)} to {max(shrunk_columns, default=None)}, rows {sorted(shrunk_rows)}, "
              f"the markup label's rows {sorted(markup_rows)}")
        left, right = BACKDROP_EDGES
        edges = [pixel(x, BACKDROP_ROW) for x in (left - 1, left, right, right + 1)]
        check(close(edges[0], CLEAR) and not close(edges[1], CLEAR) and not close(edges[2], CLEAR) and
              close(edges[3], CLEAR), f"{label}: the stretched backdrop does not span columns {left} to {right}: {edges}")


def check_scroll_list(folder):
    columns = {}
    middle = sum(SCROLL_ROW_COLUMNS) // 2
    for frame in (1,) + SCROLL_FRAMES:
        _, _, rows = check_frames.read_png(os.path.join(folder, f"frame-{frame:04d}.png"))
        columns[frame] = [tuple(rows[y][3 * middle:3 * middle + 3]) for y in range(HEIGHT)]
    # The list runs on far below its clip region (above it lies the backdrop).
    for frame, column in columns.items():
        below = [y for y in range(SCROLL_BOX[3] + 1, HEIGHT) if not close(column[y], CLEAR)]
        check(not below, f"frame {frame}: the scroll list draws below its clip region in column {middle}: rows {below}")
    first, glide, rest = (columns[f][SCROLL_LIST_ROWS[0]:SCROLL_LIST_ROWS[1]] for f in (1,) + SCROLL_FRAMES)
    check(first != glide and glide != rest,
          f"the scroll list does not move between frames 1, {SCROLL_FRAMES[0]} and {SCROLL_FRAMES[1]}")
def check_controls(folder):
    frames = {}

    def pixel(frame, x, y):
        if frame not in frames:
            frames[frame] = check_frames.read_png(os.path.join(folder, f"frame-{frame:04d}.png"))[2]
        return tuple(frames[frame][y][3 * x:3 * x + 3])

    rest, held = pixel(1, *BUTTON), pixel(HELD_FRAME, *BUTTON)
    check(not close_to(rest, held, 20), f"frame {HELD_FRAME}: the held button shows {held}, as at rest ({rest})")
    for frame, x, filled in SLIDER_FILLS:
        got = pixel(frame, x, SLIDER_ROW)
        check(close(got, FILL_COLOR) == filled,
              f"frame {frame}: the slider at column {x} shows {got}, {'its fill' if filled else 'no fill'} expected")
    for frame, y, there in SCROLL_HANDLE:
        got = pixel(frame, SCROLL_COLUMN, y)
        check(close(got, FILL_COLOR) == there,
              f"frame {frame}: the scroll bar at row {y} shows {got}, {'its handle' if there else 'the track'} expected")
    for frame, (on, off) in MARKS.items():
        check(close(pixel(frame, *on), MARK_COLOR) and not close(pixel(frame, *off), MARK_COLOR),
              f"frame {frame}: the toggle group's mark is not at {on} alone: {pixel(frame, *on)}, {pixel(frame, *off)}")


def main(argv):
    parser = argparse.ArgumentParser()
    for name in ("--player", "--compiler", "--fixture", "--game-content", "--golden-dir", "--work"):
        parser.add_argument(name, required=True)
    args = parser.parse_args(argv[1:])
    os.makedirs(args.work, exist_ok=True)
    source, data = os.path.join(args.work, "Source"), os.path.join(args.work, "Data")
    frames = os.path.join(args.work, "frames")
    if assemble(args, source) and compile_tree(args, source, data) and play(args, data, frames):
        compare_goldens(args, frames)
        check_content(frames)
        check_scroll_list(frames)
        check_controls(frames)
    for failure in failures:
        print("FAIL:", failure)
    if not failures:
        print(f"frames {', '.join(map(str, COMPARED))} of the kit's widgets match the goldens")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
