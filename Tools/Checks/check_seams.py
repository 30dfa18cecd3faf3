#!/usr/bin/env python3
"""Fails when a stand-in of the tree is missing from SEAMS.md, or a row of it is stale.

Usage: check_seams.py ROOT

SEAMS.md (at ROOT) holds one table, a row per line, sorted by path:

    | Seam | Where | Replaced by | Asked for by |

  - Seam starts with its kind: "File:", "Class:", "Member:" (a stand-in
    member of a real class) or "Comment:". Text in double quotes there is
    an excerpt of the place's own line and must stand in its file.
  - Where is the path in backticks, then optionally the symbol in backticks
    (a function, class or member whose last name must appear in the file).
  - Replaced by, for a "File:" row: "stands for `Name`" (one or more names,
    each `Name` or `Namespace::Name`) gives the real classes the seam stands
    for. A definition of one of them anywhere outside the seam files fails
    the check: the seam outlived what it stood for and must go. A seam whose
    replacement has landed while its removal is carried by an open issue
    says "landed: `Name`" instead, and is printed as a notice.
  - Asked for by names the Part that asks for the stand-in's thing and
    why no Part specifies more, in the form "Part N.M asks for it; <why>"
    (or "Parts N.M and N.M ask for them; <why>"; the Part may be followed
    by how it asks, "through Part 0.N of piece P", before the semicolon).
    The reason says what the asking Part names and what is missing; a bare
    "no open issue builds it" or "no Part specifies it" is no reason.

The check fails (exit status 1, one line per fault) when
  - a file whose name holds "Seam", or a file under a folder named "Seams",
    has no "File:" row (a "File:" row may name any file: a stand-in lives
    beside what it stands for);
  - a comment says "not built yet", "does not exist yet", "do not exist
    yet" or "not in the tree yet" on a line no row of its file quotes (a
    stand-in said otherwise, "no ... yet", is listed by hand and then held
    to its place like any row);
  - a row's path does not exist, its quote is not in the file, or its
    symbol no longer appears there (a stale row);
  - a "File:" row names no class it stands for, or the class is defined
    outside the files of "File:" rows and the seam-named files;
  - a row's last column does not name the asking Part with a reason in
    the form above;
  - the rows are not sorted by path.

Files: the tracked ones (and untracked ones not ignored) when ROOT is the
top of a git work tree, else every file found walking it; build trees, fuzz
corpora and the checks' fixtures are left out, and Markdown, this check and
its test are not read for comments.
"""
import os
import re
import sys

from repo_files import git_files, walk_files

SOURCE_SUFFIXES = (".h", ".hpp", ".c", ".cpp", ".inl", ".py", ".cmake", ".txt", ".sh", ".supp")
SCRIPT_NAMES = ("orvex", "run")
MARKER = re.compile(r"\bnot built yet\b|\bdo(?:es)? not exist yet\b|\bnot in the tree yet\b", re.IGNORECASE)
SEAM_NAME = re.compile(r"Seam(?!less)")
DEFINITION = r"^\s*(?:template\s*<[^>]*>\s*)?(?:class|struct)\s+(?:\[\[[^\]]*\]\]\s*)?%s\b(?!\s*;)[^;]*$"
SKIP_PREFIXES = ("Tests/Tools/Checks/fixtures/", "Tests/Fuzz/corpus/")
# The check and its test quote the phrases they look for.
NOT_READ_FOR_COMMENTS = ("Tools/Checks/check_seams.py", "Tests/Tools/Checks/check_seams_test.py")
TABLE = "SEAMS.md"
PART = r"\d+\.\d+"
ASKED_FOR = re.compile(r"^Parts? %s(?:(?:, | and | to )%s)*\b[^;]*?\basks? for (?:it|them)\b[^;]*;\s*(?P<why>.*)$"
                       % (PART, PART))
# What the rows said before each named its Part: none of these says why.
NO_REASON = ("no open issue builds it", "no open issue builds them", "no part builds it", "no part builds them",
             "no part specifies it", "no part specifies them", "no part specifies more")


def list_files(root):
    listed = git_files(root, untracked=True)
    if listed is not None:
        files = sorted(set(p for p in listed if os.path.isfile(os.path.join(root, p))))
    else:
        files = walk_files(root)
    first = lambda p: p.split("/", 1)[0]
    return [p for p in files
            if not p.startswith(SKIP_PREFIXES) and first(p) != "build" and not first(p).startswith("build-")]


def is_seam_file(path):
    parts = path.split("/")
    return "Seams" in parts[:-1] or bool(SEAM_NAME.search(parts[-1]))


def comment_text(path, line):
    """The comment part of a source line, or "" when it has none."""
    if path.endswith((".py", ".cmake", ".txt", ".sh", ".supp")) or os.path.basename(path) in SCRIPT_NAMES:
        at = line.find("#")
        return line[at:] if at >= 0 else ""
    at = line.find("//")
    if at >= 0:
        return line[at:]
    stripped = line.lstrip()
    if stripped.startswith(("/*", "*")):
        return stripped
    return ""


def read(root, path):
    try:
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
            return f.read()
    except OSError:
        return None


class Row:
    def __init__(self, number, cells):
        self.number = number
        self.seam, self.where, self.replaced, self.asked_for = cells
        spans = re.findall(r"`([^`]+)`", self.where)
        self.path = spans[0] if spans else ""
        self.symbol = spans[1] if len(spans) > 1 else ""
        self.kind = self.seam.split(":", 1)[0].strip() if ":" in self.seam else ""
        self.quotes = re.findall(r'"([^"]+)"', self.seam)
        self.stands_for = self.names_after("stands for")
        self.landed = self.names_after("landed")

    def names_after(self, word):
        at = self.replaced.find(word)
        if at < 0:
            return []
        rest = self.replaced[at + len(word):]
        rest = re.split(r"[;(]", rest, maxsplit=1)[0]
        return re.findall(r"`([A-Za-z_][\w:]*)`", rest)


def reason_fault(asked_for):
    """Why the last column is no Part with a reason, or "" when it is one."""
    form = 'names the Part that asks for the thing and why no Part specifies more ("Part N.M asks for it; <why>")'
    match = ASKED_FOR.match(asked_for)
    if not match:
        return "%s, not \"%s\"" % (form, asked_for)
    why = match.group("why").strip().rstrip(".").strip()
    if not why or why.lower() in NO_REASON:
        return "%s: \"%s\" gives no reason" % (form, why)
    return ""


def read_table(root, faults):
    text = read(root, TABLE)
    if text is None:
        faults.append("%s: missing" % TABLE)
        return []
    rows = []
    header_seen = False
    for number, line in enumerate(text.split("\n"), 1):
        if not line.startswith("|"):
            continue
        cells = [c.strip() for c in line.strip().strip("|").split("|")]
        if not header_seen:
            header_seen = True
            continue
        if all(set(c) <= set("-: ") for c in cells):
            continue
        if len(cells) != 4:
            faults.append("%s:%d: a row has 4 cells (seam, where, replaced by, issue), this one %d"
                          % (TABLE, number, len(cells)))
            continue
        rows.append(Row(number, cells))
    return rows


def defines(text, name):
    """True when text defines class or struct name (a last component); with a
    namespace given, the file must open that namespace."""
    parts = name.split("::")
    if not re.search(DEFINITION % re.escape(parts[-1]), text, re.MULTILINE):
        return False
    if len(parts) > 1:
        return re.search(r"\bnamespace\s+(?:[\w:]*::)?%s\b" % re.escape(parts[-2]), text) is not None
    return True


def check(root):
    faults, notices = [], []
    rows = read_table(root, faults)
    files = list_files(root)
    file_set = set(files)

    paths = [row.path for row in rows]
    for before, after, row in zip(paths, paths[1:], rows[1:]):
        if after < before:
            faults.append("%s:%d: rows are sorted by path: %s comes before %s" % (TABLE, row.number, after, before))
            break

    by_path = {}
    for row in rows:
        by_path.setdefault(row.path, []).append(row)
        where = "%s:%d" % (TABLE, row.number)
        if row.kind not in ("File", "Class", "Member", "Comment"):
            faults.append("%s: the seam starts with File:, Class:, Member: or Comment:" % where)
        unreasoned = reason_fault(row.asked_for)
        if unreasoned:
            faults.append("%s: the last column %s" % (where, unreasoned))
        text = read(root, row.path) if row.path in file_set else None
        if text is None:
            faults.append("%s: %s does not exist (stale row)" % (where, row.path or "(no path)"))
            continue
        for quote in row.quotes:
            if quote not in text:
                faults.append('%s: "%s" is no longer in %s (stale row)' % (where, quote, row.path))
        if row.symbol:
            last = re.split(r"::|\.", row.symbol)[-1]
            if not re.search(r"\b%s\b" % re.escape(last), text):
                faults.append("%s: %s is no longer in %s (stale row)" % (where, row.symbol, row.path))
        if row.kind == "File":
            if not row.stands_for and not row.landed:
                faults.append("%s: names no class it stands for (\"stands for `Name`\")" % where)
            for name in row.landed:
                notices.append("%s: %s stands in for %s, which has landed; the row says \"%s\""
                               % (where, row.path, name, row.asked_for))

    named_seams = set(p for p in files if is_seam_file(p))
    for path in sorted(named_seams):
        if not any(r.kind == "File" for r in by_path.get(path, [])):
            faults.append("%s: seam file not in %s" % (path, TABLE))

    for path in files:
        if path.endswith(".md") or path in NOT_READ_FOR_COMMENTS:
            continue
        if not (path.endswith(SOURCE_SUFFIXES) or os.path.basename(path) in SCRIPT_NAMES):
            continue
        text = read(root, path)
        if text is None or not MARKER.search(text):
            continue
        quotes = [q for r in by_path.get(path, []) for q in r.quotes]
        for number, line in enumerate(text.split("\n"), 1):
            comment = comment_text(path, line)
            if comment and MARKER.search(comment) and not any(q in line for q in quotes):
                faults.append("%s:%d: not in %s: %s" % (path, number, TABLE, comment.strip()))

    # A stand-in lives beside what it stands for: its File: row, not its
    # folder, says it is one.
    seam_files = named_seams | set(r.path for r in rows if r.kind == "File")
    stand_ins = [(row, name) for row in rows if row.kind == "File" for name in row.stands_for]
    if stand_ins:
        for path in files:
            if path in seam_files or not path.endswith((".h", ".hpp", ".cpp", ".inl")):
                continue
            text = read(root, path)
            if text is None:
                continue
            for row, name in stand_ins:
                if name.split("::")[-1] in text and defines(text, name):
                    faults.append("%s:%d: %s stands for %s, which %s defines: replace the seam and delete it"
                                  % (TABLE, row.number, row.path, name, path))
    return faults, notices, len(rows)


def main():
    if len(sys.argv) != 2:
        print(__doc__.split("\n\n")[1], file=sys.stderr)
        return 2
    faults, notices, count = check(sys.argv[1])
    for line in notices:
        print("notice: " + line)
    for line in faults:
        print(line)
    if faults:
        print("check_seams: %d fault(s) in %d row(s) of %s" % (len(faults), count, TABLE))
        return 1
    print("check_seams: %d row(s), every stand-in listed" % count)
    return 0


if __name__ == "__main__":
    sys.exit(main())
