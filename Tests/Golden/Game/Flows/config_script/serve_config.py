#!/usr/bin/env python3
"""The content server of the config_script flow: the region pack's server
(`../region_pack/serve_pack.py`, the compiled Data/Raw/Packs folder under
"/content") that also serves a configuration script at
"/content/config/script.txt", the flow's `script.txt`.

Run alone it prints the content root URL on its first line (the value of the
content server setting) and serves until its standard input closes.
"""
import argparse
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "region_pack"))

import serve_pack  # noqa: E402

SCRIPT_PATH = "/config/script.txt"


class _ScriptHandler(serve_pack._Handler):
    def _resolve(self):
        path = self.path.split("?", 1)[0]
        if path == self.server.prefix + SCRIPT_PATH:
            return self.server.script
        return super()._resolve()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", required=True, help="the folder served (Data/Raw/Packs)")
    parser.add_argument("--script", default=os.path.join(HERE, "script.txt"), help="the script served")
    args = parser.parse_args()
    if not os.path.isdir(args.root) or not os.path.isfile(args.script):
        sys.exit("no folder " + args.root + " or no script " + args.script)
    server = serve_pack.PackServer(args.root)
    server.httpd.RequestHandlerClass = _ScriptHandler
    server.httpd.script = os.path.realpath(args.script)
    with server:
        print(server.url, flush=True)
        sys.stdin.read()


if __name__ == "__main__":
    main()
