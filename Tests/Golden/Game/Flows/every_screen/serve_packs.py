#!/usr/bin/env python3
"""The content server of the every_screen flow: the region pack's server
(`../region_pack/serve_pack.py`, the compiled Data/Raw/Packs folder under
"/content"), so the pack catalogue, whose collection pack the collection
screens list, comes in at start-up as it does from a real server.

Run alone it prints the content root URL on its first line (the value of the
content server setting) and serves until its standard input closes.
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "region_pack"))

import serve_pack  # noqa: E402

if __name__ == "__main__":
    serve_pack.main()
