#!/usr/bin/env python3
"""The content server of the special_offer flow: the picture message flow's
server (`../picture_message/serve_picture.py`: the compiled Data/Raw/Packs
folder under "/content", a configuration script at
"/content/config/script.txt", here this flow's `script.txt`, and one picture
in the remote image cache's folder) whose picture is the deal's banner, at
"/content/Orvex5/deal_headstart.png": a PNG of the featured row's picture size
(48 by 48) drawn here, an upward arrow over an orange ground.

Run alone it prints the content root URL on its first line (the value of the
content server setting) and serves until its standard input closes.
"""
import os
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "picture_message"))

import serve_picture  # noqa: E402

SIZE = 48


def arrow(x, y):
    """A white arrow pointing up, on an orange ground darkening downwards."""
    centre = SIZE / 2 - 0.5
    head = 6 <= y < 24 and abs(x - centre) <= (y - 6)
    shaft = 24 <= y < 42 and abs(x - centre) <= 6
    if head or shaft:
        return (255, 250, 235)
    t = y / (SIZE - 1)
    return (int(245 - 60 * t), int(140 - 70 * t), int(40 - 20 * t))


def main():
    serve_picture.PICTURE_PATH = "/Orvex5/deal_headstart.png"
    args = serve_picture.serve_config.parse_args(__doc__.splitlines()[0], os.path.join(HERE, "script.txt"))
    server = serve_picture.serve_config.make_server(args, serve_picture._PictureHandler)
    with tempfile.TemporaryDirectory() as folder:
        server.httpd.picture = os.path.join(folder, "deal_headstart.png")
        with open(server.httpd.picture, "wb") as f:
            f.write(serve_picture.png(SIZE, SIZE, arrow))
        serve_picture.serve_config.serve(server)


if __name__ == "__main__":
    main()
