#!/usr/bin/env python3
"""Two headless players on the sample data meet over the network.

usage: check_net_run.py --player P --writer W --golden-dir D --work DIR [--update]

Writes the sample data with W, starts P as a server on a port the system
picks (--net-server 0, which prints "server: listening on port N"), then P
as a client of 127.0.0.1:N, both for 120 frames. The server's first player
and the client's handshake and its check of the networked cube (its x against
the server's, and the server's buffered call), joined as
"<server line>; <client line>; <client line>", equal
D/net_run.txt (--update rewrites it); both exit with status 0.
"""
import argparse
import os
import queue
import re
import shutil
import subprocess
import sys
import threading

FRAMES = 120
# Start-up of a player under a loaded machine, and the whole run.
START_TIMEOUT = 120
RUN_TIMEOUT = 180


def reader(stream, lines):
    for line in iter(stream.readline, ""):
        lines.put(line.rstrip("\n"))
    lines.put(None)


def main(argv):
    parser = argparse.ArgumentParser()
    parser.add_argument("--player", required=True)
    parser.add_argument("--writer", required=True)
    parser.add_argument("--golden-dir", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--update", action="store_true")
    args = parser.parse_args(argv[1:])
    os.makedirs(args.work, exist_ok=True)
    data = os.path.join(args.work, "Data")
    shutil.rmtree(data, ignore_errors=True)
    written = subprocess.run([args.writer, data], capture_output=True, text=True)
    if written.returncode != 0:
        print("orvex_sample_data failed:\n" + written.stdout + written.stderr)
        return 1

    player = [args.player, "--renderer", "null", "--frames", str(FRAMES), "--data", data]
    server = subprocess.Popen(player + ["--net-server", "0"], stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                              text=True)
    server_lines = queue.Queue()
    threading.Thread(target=reader, args=(server.stdout, server_lines), daemon=True).start()
    server_output = []
    port = None
    try:
        while port is None:
            line = server_lines.get(timeout=START_TIMEOUT)
            if line is None:
                break
            server_output.append(line)
            match = re.fullmatch(r"server: listening on port (\d+)", line)
            if match:
                port = int(match.group(1))
    except queue.Empty:
        pass
    if port is None:
        server.kill()
        print("the server did not report its port:\n" + "\n".join(server_output[-30:]))
        return 1

    client = subprocess.run(player + ["--net-connect", f"127.0.0.1:{port}"], capture_output=True, text=True,
                            timeout=RUN_TIMEOUT)
    try:
        server.wait(timeout=RUN_TIMEOUT)
    except subprocess.TimeoutExpired:
        server.kill()
        server.wait()
    while True:
        line = server_lines.get()
        if line is None:
            break
        server_output.append(line)
    client_output = (client.stdout + client.stderr).splitlines()

    failures = []
    if server.returncode != 0:
        failures.append(f"server: exit status {server.returncode}")
    if client.returncode != 0:
        failures.append(f"client: exit status {client.returncode}")
    server_seen = [line for line in server_output if line.startswith("server: ") and "listening" not in line]
    client_seen = [line for line in client_output if line.startswith("client: ")]
    # The client's handshake, then its cube against the server's after the
    # view synchronised it and the buffered call arrived.
    result = "; ".join(server_seen[:1] + client_seen[:2])
    golden_path = os.path.join(args.golden_dir, "net_run.txt")
    if args.update:
        with open(golden_path, "w") as golden:
            golden.write(result + "\n")
    else:
        with open(golden_path) as golden:
            expected = golden.read().strip()
        if result != expected:
            failures.append(f"expected {expected!r}, got {result!r}")
    if failures:
        print("\n".join(failures))
        print("--- server\n" + "\n".join(server_output[-30:]))
        print("--- client\n" + "\n".join(client_output[-30:]))
        return 1
    print(result)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
