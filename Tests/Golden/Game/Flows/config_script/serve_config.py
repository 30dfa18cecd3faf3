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


def parse_args(description, default_script):
    """The server's arguments: the folder served and the script served."""
    parser = argparse.ArgumentParser(description=description)
    parser.add_argument("--root", required=True, help="the folder served (Data/Raw/Packs)")
    parser.add_argument("--script", default=default_script, help="the script served")
    args = parser.parse_args()
    if not os.path.isdir(args.root) or not os.path.isfile(args.script):
        sys.exit("no folder " + args.root + " or no script " + args.script)
    return args


def make_server(args, handler=_ScriptHandler):
    """The pack server of the folder, answering with the handler, that serves the script."""
    server = serve_pack.PackServer(args.root)
    server.httpd.RequestHandlerClass = handler
    server.httpd.script = os.path.realpath(args.script)
    return server


def serve(server):
    """Prints the content root URL and serves until standard input closes."""
    with server:
        print(server.url, flush=True)
        sys.stdin.read()


def main():
    serve(make_server(parse_args(__doc__.splitlines()[0], os.path.join(HERE, "script.txt"))))


if __name__ == "__main__":
    main()
