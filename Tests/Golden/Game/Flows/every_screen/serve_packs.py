#!/usr/bin/env python3
"""The content server of the every_screen flow: the config_script flow's
server (`../config_script/serve_config.py`: the compiled Data/Raw/Packs
folder under "/content", whose pack catalogue the collection screens list,
and the configuration script at "/content/config/script.txt", this flow's
`script.txt`), which also hands out the timed event definitions of this
flow's `server/` folder (`event_<id>.json`) as the event flows' server does.

Run alone it prints the content root URL on its first line (the value of the
content server setting) and serves until its standard input closes.
"""
import os
import posixpath
import re
import sys
import urllib.parse

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "config_script"))

import serve_config  # noqa: E402

EVENT_FILE = re.compile(r"event_[0-9]+\.json")
EVENTS = os.path.join(HERE, "server")


class _Handler(serve_config._ScriptHandler):
    def _resolve(self):
        path = urllib.parse.unquote(urllib.parse.urlsplit(self.path).path)
        prefix = self.server.prefix + "/"
        if path.startswith(prefix) and EVENT_FILE.fullmatch(path[len(prefix):]):
            full = os.path.join(EVENTS, posixpath.basename(path))
            return full if os.path.isfile(full) else None
        return super()._resolve()


if __name__ == "__main__":
    args = serve_config.parse_args(__doc__.splitlines()[0], os.path.join(HERE, "script.txt"))
    serve_config.serve(serve_config.make_server(args, _Handler))
