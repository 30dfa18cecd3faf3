#!/usr/bin/env python3
"""Fails when a README names a repository path that does not exist.

Usage: check_readme_paths.py ROOT

Reads every README.md under ROOT (the tracked ones when ROOT is the top of a
git work tree, else every one found walking the tree) and prints
"README:line: path" for each path it names that exists nowhere; exit status 1
when there is any, 0 otherwise.

A path is a token of a line (backticks, quotes, brackets and spaces split
tokens; a leading "./" and trailing sentence punctuation are dropped) that
  - contains "/" and starts with a top-level folder of ROOT, or with a
    top-level folder the layout plans but the tree may lack (Game, Libraries,
    Content), or
  - ends in a source or text file name (.h .hpp .c .cpp .md .txt .py .json
    .cmake .supp), or
  - is a whole backticked span ending in "/" (a folder).
It exists when it names a file or folder relative to ROOT, to the README's
folder or to any folder between the two. A path that does not start with a
top-level folder also exists when a file below the README's folder ends in
it: folder READMEs name their sub-folders' files by name in tables.

Code (fenced with ``` or indented by four spaces) is an example: only its
#include lines are read.

Skipped:
  - tokens holding a placeholder or glob: "<", ">", "*", "{", "$", "...";
    URLs ("://") and absolute paths;
  - paths into build trees (first component "build" or "build-...");
  - every token of a line that says "planned", so a folder that does not
    exist yet may be named when the line marks it so;
  - READMEs under Tests/Tools/Checks/fixtures/ (the check's own test data).
"""
import os
import re
import sys

from repo_files import git_files, is_build_folder, walk_files

EXTENSIONS = ("h", "hpp", "c", "cpp", "md", "txt", "py", "json", "cmake", "supp")
PLANNED_TOP_LEVEL = ("Game", "Libraries", "Content")
FIXTURES = "Tests/Tools/Checks/fixtures/"

FILE_NAME = re.compile(r"^[A-Za-z0-9_+-][A-Za-z0-9_.+-]*\.(%s)$" % "|".join(EXTENSIONS))
TOKEN_SPLIT = re.compile(r"[\s`\"'()\[\],;:|=!?]+")
BACKTICK_SPAN = re.compile(r"`([^`\s]+)`")
URL = re.compile(r"[A-Za-z][A-Za-z0-9+.-]*://\S*")
INCLUDE = re.compile(r"^\s*#\s*include\s")
SKIP_CHARS = ("<", ">", "*", "{", "}", "$", "...")


def list_readmes(root):
    listed = git_files(root)
    if listed is None:
        listed = walk_files(root)
    names = [n for n in listed if n == "README.md" or n.endswith("/README.md")]
    return sorted(n for n in names if not n.startswith(FIXTURES))


def candidates(line, top_level):
    """The path-like tokens of one line."""
    line = URL.sub(" ", line)
    found = []
    for span in BACKTICK_SPAN.findall(line):
        if span.endswith("/"):
            found.append(span)
    for token in TOKEN_SPLIT.split(line):
        while token.startswith("./"):
            token = token[2:]
        token = token.rstrip(".")
        if not token:
            continue
        parts = token.split("/")
        if "/" in token and parts[0] in top_level:
            found.append(token)
        elif FILE_NAME.match(parts[-1]):
            found.append(token)
    result = []
    for token in found:
        if any(s in token for s in SKIP_CHARS) or token.startswith("/"):
            continue
        if is_build_folder(token.split("/")[0]):
            continue
        if token not in result:
            result.append(token)
    return result


def files_below(root, folder, cache):
    """Every file below folder, as "/" + its path relative to folder."""
    if folder not in cache:
        names = []
        start = os.path.join(root, folder)
        for here, dirs, files in os.walk(start):
            dirs[:] = [d for d in dirs if not d.startswith(".") and not is_build_folder(d)]
            prefix = os.path.relpath(here, start).replace(os.sep, "/")
            prefix = "/" if prefix == "." else "/" + prefix + "/"
            names.extend(prefix + f for f in files)
        cache[folder] = names
    return cache[folder]


def exists(root, readme, token, top_level, cache):
    folder = os.path.dirname(readme)
    bases = []
    while True:
        bases.append(folder)
        if not folder:
            break
        folder = os.path.dirname(folder)
    relative = token.rstrip("/")
    for base in bases:
        path = os.path.join(root, base, relative)
        if (os.path.isdir(path) if token.endswith("/") else os.path.exists(path)):
            return True
    if token.split("/")[0] in top_level or token.endswith("/"):
        return False
    suffix = "/" + token
    return any(f.endswith(suffix) for f in files_below(root, os.path.dirname(readme), cache))


def main(argv):
    if len(argv) != 2:
        print("usage: check_readme_paths.py ROOT", file=sys.stderr)
        return 2
    root = argv[1]
    top_level = set(PLANNED_TOP_LEVEL)
    top_level.update(e for e in os.listdir(root) if os.path.isdir(os.path.join(root, e)))
    missing = []
    cache = {}
    readmes = list_readmes(root)
    for readme in readmes:
        if not os.path.isfile(os.path.join(root, readme)):
            continue  # tracked but deleted in the work tree
        fenced = False
        with open(os.path.join(root, readme), encoding="utf-8") as f:
            for number, line in enumerate(f, 1):
                if line.startswith("```"):
                    fenced = not fenced
                    continue
                if (fenced or line.startswith("    ") or line.startswith("\t")) and not INCLUDE.match(line):
                    continue
                if "planned" in line.lower():
                    continue
                for token in candidates(line, top_level):
                    if not exists(root, readme, token, top_level, cache):
                        missing.append("%s:%d: %s" % (readme, number, token))
    for entry in missing:
        print(entry)
    if missing:
        print("%d path(s) named in READMEs do not exist" % len(missing))
        return 1
    print("%d READMEs, every path they name exists" % len(readmes))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
