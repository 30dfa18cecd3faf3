#!/usr/bin/env python3
"""A content server on 127.0.0.1 for the downloadable region pack.

Serves the files of a folder (the compiled Data/Raw/Packs/, which holds the
pack's bundles in the content manager's remote layout: iOS/Orvex4/<type>/
<format>/<name>/<revision>/<file>) under a path prefix, on an ephemeral port.
Run alone it prints the content root URL on its first line (the value of the
content server setting) and serves until its standard input closes; a flow
script imports it and uses `PackServer` as a context manager. Every request is
recorded (path and status), so a flow can tell a download from a cache hit.
"""
import argparse
import http.server
import os
import sys
import threading
import urllib.parse


class _Handler(http.server.BaseHTTPRequestHandler):
    server_version = "PackServer/1"

    def _resolve(self):
        prefix = self.server.prefix
        path = urllib.parse.unquote(urllib.parse.urlsplit(self.path).path)
        if not path.startswith(prefix + "/"):
            return None
        relative = path[len(prefix) + 1:]
        # Names come from the client: nothing outside the root, no NUL.
        if not relative or "\0" in relative or relative.startswith("/"):
            return None
        full = os.path.realpath(os.path.join(self.server.root, relative))
        if os.path.commonpath([full, self.server.root]) != self.server.root or not os.path.isfile(full):
            return None
        return full

    def _answer(self, send_body):
        full = self._resolve()
        status = 200 if full else 404
        with self.server.lock:
            self.server.requests.append((self.command, self.path, status))
        if not full:
            self.send_error(404)
            return
        with open(full, "rb") as f:
            body = f.read()
        self.send_response(200)
        self.send_header("Content-Type", "application/octet-stream")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        if send_body:
            self.wfile.write(body)

    def do_GET(self):
        self._answer(True)

    def do_HEAD(self):
        self._answer(False)

    def log_message(self, format, *args):
        pass


class PackServer:
    """with PackServer(root) as server: server.url is the content root."""

    def __init__(self, root, prefix="/content"):
        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), _Handler)
        self.httpd.root = os.path.realpath(root)
        self.httpd.prefix = prefix.rstrip("/")
        self.httpd.requests = []
        self.httpd.lock = threading.Lock()
        self.url = "http://127.0.0.1:%d%s" % (self.httpd.server_address[1], self.httpd.prefix)
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)

    def requests(self):
        with self.httpd.lock:
            return list(self.httpd.requests)

    def __enter__(self):
        self.thread.start()
        return self

    def __exit__(self, *exc):
        self.httpd.shutdown()
        self.httpd.server_close()
        self.thread.join()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", required=True, help="the folder served (Data/Raw/Packs)")
    parser.add_argument("--prefix", default="/content")
    parser.add_argument("--log", help="write each request (method path status) here at the end")
    args = parser.parse_args()
    if not os.path.isdir(args.root):
        sys.exit("no folder " + args.root)
    with PackServer(args.root, args.prefix) as server:
        print(server.url, flush=True)
        sys.stdin.read()
        if args.log:
            with open(args.log, "w") as log:
                for method, path, status in server.requests():
                    log.write("%s %s %d\n" % (method, path, status))


if __name__ == "__main__":
    main()
