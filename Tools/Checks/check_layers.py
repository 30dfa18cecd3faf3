#!/usr/bin/env python3
"""The layer check: no engine library includes or depends on one above it.

usage: check_layers.py <root> [--layers FILE] [--link ARCHIVE...]

The libraries come from the build: every orvex_library(<name> ...) call in a
CMakeLists.txt below the root is a library of the files under its folder,
less the subfolders with a CMakeLists.txt of their own and its EXCLUDE
subfolders, plus its FOLDERS (from the root); with FOLDERS_ONLY, of its
FOLDERS alone (a second library of the folder). Their order comes from the
layers file (default <root>/Tools/Checks/layers.txt: one name a line,
bottom-up). Fails, listing every case, when
  - a library's file includes a file of a library above it, or a file of
    the tests, benchmarks, tools or shell (which no library may reach);
  - a library's DEPS name a library above it;
  - a library is missing from the layers file, or the file names one the
    build does not have;
  - with --link and the built liborvex_<name>.a archives, a library's
    archive calls a function (or reads a variable) that only an archive
    above it defines: a declaration below with its definition above is an
    upward dependency too. The engine's replacement of the global operators
    new and delete is meant for every library and does not count.
"""
import os
import re
import subprocess
import sys

SOURCE_SUFFIXES = (".h", ".hpp", ".inl", ".c", ".cpp")
# Folders no engine library may include from.
OUTSIDE_FOLDERS = ("Tests/", "Benchmarks/", "Tools/", "Classes/")
SKIPPED = ("Tests/Tools/Checks/fixtures/",)
INCLUDE = re.compile(r'\s*#\s*include\s*"([^"]+)"')


def tracked_files(root):
    try:
        out = subprocess.run(["git", "-C", root, "ls-files", "--cached", "--others", "--exclude-standard"],
                             check=True, capture_output=True, text=True).stdout
        top = subprocess.run(["git", "-C", root, "rev-parse", "--show-toplevel"],
                             check=True, capture_output=True, text=True).stdout.strip()
        if os.path.realpath(top) == os.path.realpath(root):
            return sorted(set(out.split("\n")) - {""})
    except (OSError, subprocess.CalledProcessError):
        pass
    files = []
    for folder, subfolders, names in os.walk(root):
        subfolders[:] = [s for s in subfolders if not s.startswith(".") and not s.startswith("build")]
        for name in names:
            files.append(os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/"))
    return sorted(files)


def library_calls(text):
    """(name, {keyword: [values]}) for each orvex_library call."""
    text = re.sub(r"#[^\n]*", "", text)
    for match in re.finditer(r"\borvex_library\s*\(([^)]*)\)", text):
        words = match.group(1).split()
        if not words:
            continue
        args, key = {"": []}, ""
        for word in words[1:]:
            if word in ("DEPS", "FOLDERS", "EXCLUDE", "SCRIPT", "SCRIPT_CLASSES", "FOLDERS_ONLY"):
                key = word
                args.setdefault(key, [])
            else:
                args.setdefault(key, []).append(word)
        yield words[0], args


def archive_symbols(path):
    """(defined, undefined) symbol names of a static library."""
    out = subprocess.run(["nm", "--format=posix", path], check=True, capture_output=True, text=True).stdout
    defined, undefined = set(), set()
    for line in out.split("\n"):
        fields = line.split()
        if len(fields) < 2 or fields[0].endswith(":") or fields[0].endswith("]:"):
            continue
        kind = fields[1]
        if kind == "U":
            undefined.add(fields[0])
        elif kind not in ("w", "v", "W", "V") and kind.isupper():
            defined.add(fields[0])
    return defined, undefined - defined


# Mangled global operators new and delete (and their array, sized, aligned
# and nothrow forms).
REPLACEABLE = ("_Znw", "_Zna", "_Zdl", "_Zda")


def link_problems(paths, rank, describe):
    archives = {}
    for path in paths:
        name = os.path.basename(path)
        if name.startswith("liborvex_") and name.endswith(".a") and name[9:-2] in rank:
            archives[name[9:-2]] = path
    symbols = {name: archive_symbols(path) for name, path in archives.items()}
    problems = []
    for name, (_, undefined) in sorted(symbols.items()):
        for other, (defined, _) in symbols.items():
            if rank[other] <= rank[name]:
                continue
            used = sorted(u for u in undefined & defined if not u.startswith(REPLACEABLE))
            if used:
                shown = ", ".join(demangle(used[:3])) + (f" and {len(used) - 3} more" if len(used) > 3 else "")
                problems.append(f"{os.path.basename(archives[name])}: {describe(name)} uses what only "
                                f"{describe(other)}, above it, defines: {shown}")
    return problems


def demangle(names):
    try:
        out = subprocess.run(["c++filt"], input="\n".join(names), check=True, capture_output=True, text=True)
        return out.stdout.split("\n")[:len(names)]
    except (OSError, subprocess.CalledProcessError):
        return names


def main(argv):
    args = [a for a in argv[1:]]
    layers_path = link_dir = None
    if "--link" in args:
        i = args.index("--link")
        link_dir = args[i + 1:]
        del args[i:]
    if "--layers" in args:
        i = args.index("--layers")
        layers_path = args[i + 1]
        del args[i:i + 2]
    if len(args) != 1:
        print(__doc__.strip().split("\n\n")[1], file=sys.stderr)
        return 2
    root = os.path.abspath(args[0])
    layers_path = layers_path or os.path.join(root, "Tools", "Checks", "layers.txt")
    order = [l.split("#")[0].strip() for l in open(layers_path, encoding="utf-8")]
    order = [l for l in order if l]
    rank = {name: i for i, name in enumerate(order)}

    files = [f for f in tracked_files(root) if not f.startswith(SKIPPED)]
    lists = [f for f in files if f == "CMakeLists.txt" or f.endswith("/CMakeLists.txt")]
    list_folders = {os.path.dirname(f) for f in lists}
    problems = []

    libraries = {}  # name -> (CMakeLists path, folder, args)
    for path in lists:
        for name, call in library_calls(open(os.path.join(root, path), encoding="utf-8").read()):
            libraries[name] = (path, os.path.dirname(path), call)

    owner = {}  # folder prefix -> library, longest prefix wins
    for name, (path, folder, call) in libraries.items():
        if "FOLDERS_ONLY" not in call:
            owner[folder + "/"] = name
        for sub in call.get("EXCLUDE", []):
            owner.setdefault(folder + "/" + sub.rstrip("/") + "/", None)
    # A subfolder with its own CMakeLists.txt but no library of its own
    # belongs to no library; one that another library names in FOLDERS
    # belongs to that one.
    for folder in list_folders:
        owner.setdefault(folder + "/", None)
    for name, (path, folder, call) in libraries.items():
        for extra in call.get("FOLDERS", []):
            owner[extra.rstrip("/") + "/"] = name
    prefixes = sorted(owner, key=len, reverse=True)

    def library_of(path):
        for prefix in prefixes:
            if path.startswith(prefix):
                return owner[prefix]
        return None

    for name in sorted(libraries):
        if name not in rank:
            problems.append(f"{libraries[name][0]}: orvex_{name} is not in {os.path.relpath(layers_path, root)}")
    for name in order:
        if name not in libraries:
            problems.append(f"{os.path.relpath(layers_path, root)}: {name} is no library of the build")

    def describe(name):
        return f"orvex_{name} (layer {rank[name] + 1})" if name in rank else f"orvex_{name}"

    for name, (path, folder, call) in sorted(libraries.items()):
        for dep in call.get("DEPS", []):
            if not dep.startswith("orvex_") or dep[6:] not in libraries:
                continue
            other = dep[6:]
            if name in rank and other in rank and rank[other] >= rank[name] and other != name:
                problems.append(f"{path}: {describe(name)} depends on {describe(other)}, which is above it")

    for path in files:
        if not path.endswith(SOURCE_SUFFIXES):
            continue
        name = library_of(path)
        if name is None or name not in rank:
            continue
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as source:
            for number, line in enumerate(source, 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                target = match.group(1)
                if target.startswith(OUTSIDE_FOLDERS):
                    problems.append(f"{path}:{number}: includes {target}: {describe(name)} may not reach "
                                    f"{target.split('/')[0]}/")
                    continue
                other = library_of(target)
                if other is None or other == name or other not in rank:
                    continue
                if rank[other] > rank[name]:
                    problems.append(f"{path}:{number}: includes {target}: {describe(name)} may not include "
                                    f"{describe(other)}, which is above it")

    if link_dir:
        problems.extend(link_problems(link_dir, rank, describe))

    for problem in problems:
        print(problem)
    if problems:
        print(f"check_layers: {len(problems)} upward include(s) or dependency(ies); the order is in "
              f"{os.path.relpath(layers_path, root)}")
        return 1
    print(f"check_layers: {len(libraries)} libraries, every include and dependency points down")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
