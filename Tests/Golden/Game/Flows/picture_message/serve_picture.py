#!/usr/bin/env python3
"""The content server of the picture_message flow: the configuration script
flow's server (`../config_script/serve_config.py`: the compiled Data/Raw/Packs
folder under "/content" and a configuration script at
"/content/config/script.txt", here this flow's `script.txt`) that also serves
the picture the script's picture-style message names, at
"/content/Orvex5/inbox_coins.png" (the remote image cache's folder for this
engine under the content server): a PNG of the popup picture's default size
(128 by 128) drawn here, a gold coin under a warm sky.

Run alone it prints the content root URL on its first line (the value of the
content server setting) and serves until its standard input closes.
"""
import os
import struct
import sys
import tempfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "config_script"))

import serve_config  # noqa: E402

PICTURE_PATH = "/Orvex5/inbox_coins.png"
WIDTH, HEIGHT = 128, 128


def png(width, height, pixel):
    """An 8-bit RGB PNG of pixel(x, y) -> (r, g, b)."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    rows = b"".join(b"\0" + bytes(c for x in range(width) for c in pixel(x, y)) for y in range(height))
    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")


def coin(x, y):
    """A gold coin with a darker rim over a sky that warms towards the bottom."""
    dx, dy = x - WIDTH / 2 + 0.5, y - HEIGHT / 2 + 0.5
    distance = (dx * dx + dy * dy) ** 0.5
    if distance < 40:
        return (250, 205, 60)
    if distance < 46:
        return (200, 140, 30)
    t = y / (HEIGHT - 1)
    return (int(60 + 180 * t), int(90 + 60 * t), int(170 - 90 * t))


class _PictureHandler(serve_config._ScriptHandler):
    def _resolve(self):
        path = self.path.split("?", 1)[0]
        if path == self.server.prefix + PICTURE_PATH:
            return self.server.picture
        return super()._resolve()


def main():
    args = serve_config.parse_args(__doc__.splitlines()[0], os.path.join(HERE, "script.txt"))
    server = serve_config.make_server(args, _PictureHandler)
    with tempfile.TemporaryDirectory() as folder:
        server.httpd.picture = os.path.join(folder, os.path.basename(PICTURE_PATH))
        with open(server.httpd.picture, "wb") as f:
            f.write(png(WIDTH, HEIGHT, coin))
        serve_config.serve(server)


if __name__ == "__main__":
    main()
