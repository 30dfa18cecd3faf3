#!/usr/bin/env python3
"""Fails when a README shows an ./orvex command line that would not parse.

Usage: check_readme_commands.py ROOT PLAYER [README ...]

The commands are the lines of code blocks (fenced with ``` or indented by
four spaces) that start with "./orvex", and the backticked spans of the text
that do (a span may run over several lines). Each is checked against what
parses them today:
  - the command word against the commands of ROOT/orvex's usage text
    ("./orvex help");
  - for "run", the options the driver keeps (named for "run" in its usage,
    refused by the player) are dropped and the rest go to PLAYER with "--help" added, which
    parses them and exits 0 only when every one was accepted;
  - for the other commands, every "--option" must be named in that command's
    part of the usage text.
A synopsis ("[--frames N]", "<Name>", "a|b") is checked option by option:
each placeholder becomes a sample value of its kind, each alternative of
"a|b" is tried. Prints "README:line: command: reason" for each failure;
exit status 1 when there is any. The READMEs default to ROOT/README.md.
"""
import os
import re
import shlex
import subprocess
import sys
import tempfile

BACKTICK_SPAN = re.compile(r"`([^`]+)`", re.S)
USAGE_COMMAND = re.compile(r"^  ([a-z]+)\b")
OPTION = re.compile(r"--[a-z][a-z0-9-]*")

# Sample values for the placeholders the usage lines and READMEs write;
# DIR and FILE are made in a temporary folder (FILE an empty JSON object,
# which every option taking a file reads).
SAMPLES = {
    "N": "10",
    "WxH": "320x180",
    "V": "9.3",
    "M": "iPhone8,1",
    "T": "2026-12-21T09:00:00Z",
    "YYYY-MM-DDTHH:MM:SSZ": "2026-12-21T09:00:00Z",
    "PORT": "0",
    "HOST:PORT": "127.0.0.1:25000",
    "A.B.C.D:PORT": "127.0.0.1:25000",
}


def add_sample_paths(folder):
    SAMPLES["DIR"] = folder
    SAMPLES["FILE"] = os.path.join(folder, "sample.json")
    with open(SAMPLES["FILE"], "w", encoding="utf-8") as f:
        f.write("{}\n")


def orvex_usage(root):
    """Command word -> the options its part of the usage text names."""
    text = subprocess.run(["bash", os.path.join(root, "orvex"), "help"], capture_output=True, text=True).stdout
    commands = {}
    current = None
    for line in text.splitlines():
        match = USAGE_COMMAND.match(line)
        if match:
            current = match.group(1)
            commands.setdefault(current, set())
        if current is not None:
            commands[current].update(OPTION.findall(line))
    return commands


def shown_commands(path):
    """(line number, text) of every ./orvex command the README shows."""
    found = []
    prose = []
    fenced = False
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    for number, line in enumerate(lines, 1):
        if line.startswith("```"):
            fenced = not fenced
            prose.append("")
            continue
        if fenced or line.startswith("    ") or line.startswith("\t"):
            code = line.strip()
            if code.startswith("./orvex"):
                found.append((number, code.split(" #", 1)[0].strip()))
            prose.append("")
        else:
            prose.append(line)
    text = "\n".join(prose)
    for match in BACKTICK_SPAN.finditer(text):
        span = " ".join(match.group(1).split())
        if span.startswith("./orvex"):
            found.append((text.count("\n", 0, match.start()) + 1, span))
    return sorted(found)


def is_synopsis(words):
    return any(c in w for w in words for c in "[]<>|")


def option_groups(words):
    """A synopsis's words as [option, value...] groups, brackets dropped."""
    groups = []
    for word in words:
        word = word.strip("[]")
        if not word or word == "|":
            continue
        if word.startswith("--") or not groups:
            groups.append([word])
        else:
            groups[-1].append(word)
    return groups


def sample_values(value):
    """The values to try for one written value of a synopsis."""
    if value in SAMPLES:
        return [SAMPLES[value]]
    if "|" in value:
        return value.split("|")
    return [value]


def player_accepts(player, arguments):
    result = subprocess.run([player] + arguments + ["--help"], capture_output=True, text=True,
                            stdin=subprocess.DEVNULL, timeout=60)
    return result.returncode == 0


def check_run(player, driver_options, words):
    """The reason the run command's options fail, or None."""
    # The driver's own options (named for "run" in its usage, refused by
    # the player) never reach the player.
    kept = {o for o in driver_options if not player_accepts(player, [o])}
    rest = [w for w in words if w.strip("[]") not in kept]
    if not is_synopsis(rest):
        return None if player_accepts(player, rest) else "the player refuses %s" % " ".join(rest)
    for group in option_groups(rest):
        option, values = group[0], group[1:]
        if not option.startswith("--"):
            return "%s is no option" % option
        tries = [[]] if not values else [[v] for v in sample_values(values[0])]
        for value in tries:
            if not player_accepts(player, [option] + value + values[1:]):
                return "the player refuses %s" % " ".join([option] + value + values[1:])
    return None


def check_command(player, usage, text):
    try:
        words = shlex.split(text)
    except ValueError as error:
        return "cannot be split (%s)" % error
    if len(words) == 1:
        return None
    command, rest = words[1], words[2:]
    if command not in usage:
        return "./orvex has no command %s" % command
    if command == "run":
        return check_run(player, usage["run"], rest)
    for word in rest:
        for option in OPTION.findall(word):
            if word.strip("[]").startswith("--") and option not in usage[command]:
                return "./orvex %s names no option %s" % (command, option)
    return None


def main(argv):
    if len(argv) < 3:
        print("usage: check_readme_commands.py ROOT PLAYER [README ...]", file=sys.stderr)
        return 2
    root, player = argv[1], argv[2]
    readmes = argv[3:] or [os.path.join(root, "README.md")]
    usage = orvex_usage(root)
    sample_folder = tempfile.TemporaryDirectory(prefix="orvex-readme-check-")
    add_sample_paths(sample_folder.name)
    if "run" not in usage:
        print("the usage text of %s/orvex names no run command" % root)
        return 1
    failures = []
    count = 0
    for readme in readmes:
        for number, text in shown_commands(readme):
            count += 1
            reason = check_command(player, usage, text)
            if reason:
                failures.append("%s:%d: %s: %s" % (os.path.relpath(readme, root), number, text, reason))
    for failure in failures:
        print(failure)
    if failures:
        print("%d of %d command line(s) shown in READMEs do not parse" % (len(failures), count))
        return 1
    print("%d command line(s) shown in READMEs parse" % count)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
