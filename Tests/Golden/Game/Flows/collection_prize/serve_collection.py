#!/usr/bin/env python3
"""The content server of the collection_prize flow: the configuration
script's server (`../config_script/serve_config.py`: the compiled
Data/Raw/Packs folder under "/content", which holds the canyon relics' pack
and the relic lantern's prefab set) serving this flow's `script.txt` at
"/content/config/script.txt".

Run alone it prints the content root URL on its first line (the value of the
content server setting) and serves until its standard input closes.
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "config_script"))

import serve_config  # noqa: E402

if __name__ == "__main__":
    args = serve_config.parse_args(__doc__.splitlines()[0], os.path.join(HERE, "script.txt"))
    serve_config.serve(serve_config.make_server(args))
