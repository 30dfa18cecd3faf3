#!/usr/bin/env python3
"""The content server of the event flows: the region pack's server
(`../region_pack/serve_pack.py`, the compiled Data/Raw/Packs folder under
"/content"), which also hands out the timed event's definition files of
a flow's `server/` folder (`event_<id>.json`; this flow's by default), as a real content server holds
them beside the packs (another flow's folder with `--events`).

Run alone it prints the content root URL on its first line (the value of the
content server setting) and serves until its standard input closes.
"""
import argparse
import os
import posixpath
import re
import sys
import urllib.parse

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "region_pack"))

import serve_pack  # noqa: E402

EVENT_FILE = re.compile(r"event_[0-9]+\.json")


class _EventHandler(serve_pack._Handler):
    def _resolve(self):
        path = urllib.parse.unquote(urllib.parse.urlsplit(self.path).path)
        prefix = self.server.prefix + "/"
        if path.startswith(prefix) and EVENT_FILE.fullmatch(path[len(prefix):]):
            full = os.path.join(self.server.events, posixpath.basename(path))
            return full if os.path.isfile(full) else None
        return super()._resolve()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", required=True, help="the packs folder served (Data/Raw/Packs)")
    parser.add_argument("--events", default=os.path.join(HERE, "server"), help="the event definitions' folder")
    args = parser.parse_args()
    if not os.path.isdir(args.root):
        sys.exit("no folder " + args.root)
    server = serve_pack.PackServer(args.root)
    server.httpd.RequestHandlerClass = _EventHandler
    server.httpd.events = args.events
    with server:
        print(server.url, flush=True)
        sys.stdin.read()


if __name__ == "__main__":
    main()
