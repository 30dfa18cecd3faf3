#!/usr/bin/env python3
"""Every fixed resource path the game's code loads is in the shipped content.

usage: check_resource_paths.py ROOT

A resource load with a path the content does not provide finds nothing and
the caller quietly takes its fallback, so a misspelt path shows no error. This
reads every source under ROOT/Game and finds the resource loads
(Resources::Load, Resources::LoadByPath, ResourceUtil::Load, LoadOfType,
InstantiateFromResources, TextureUtil::LoadFromResource). Their path
argument is fixed when it is
  - a literal, ZSTR("..."), or
  - a call without arguments, Name() or Class::Name(), of a function whose
    body returns a literal, or
  - a field or variable that the same sources set to a literal;
it is looked up in the loading file (and its header) first, then in the
headers it includes, and a function also anywhere in Game. Paths built at run time (joined, formatted, read from
data) are left out: the content's own checks hold those.

A fixed path exists when a file under ROOT/Content/game/resources or
ROOT/Content/game/text has it as its path without its extension (compared
without case, as the content compiler does). Prints "file:line: path" for
each that does not; exit status 1 when there is any.
"""
import os
import re
import sys

LOADS = [
    (re.compile(r"\bResources::Load(?:ByPath)?\s*(?:<[^<>()]*>)?\s*\("), 0),
    (re.compile(r"\bResourceUtil::Load(?:OfType)?\s*\("), 0),
    (re.compile(r"\bInstantiateFromResources\s*\("), 0),
    (re.compile(r"\bTextureUtil::LoadFromResource\s*\("), 1),
]
# Paths whose resource is optional and not shipped: the code takes its
# missing resource as an empty table, and no shipped object loads it.
NOT_SHIPPED = {
    "Dravik/LogTagModes": "the log's tag-mode settings; nothing in the game calls LoadTagModes",
    "Pools/PrefabList": "the named pool's extra list; no shipped object carries a named prefab pool",
    "Session/SessionPrefab": "the session controller's prefab, null when missing; nothing reads it",
}
LITERAL = re.compile(r'^ZSTR\("([^"\\]*)"\)$')
CALL = re.compile(r"^(?:\w+::)*?(?:(\w+)::)?(\w+)\(\)$")
CONSTANT = re.compile(r"^(?:System::)?String::New\((k\w+)\)$")
NAME = re.compile(r"^(?:this->)?(\w+)$")
INCLUDE = re.compile(r'#include "(Game/[^"]+)"')


def returns_literal(name):
    return re.compile(r"\b" + name + r"\(\)\s*(?:const\s*)?(?:override\s*)?\{\s*return\s+ZSTR\(\"([^\"\\]*)\"\)\s*;")


def set_to_literal(name):
    return re.compile(r"\b" + name + r"\s*=\s*ZSTR\(\"([^\"\\]*)\"\)\s*;")


def arguments(text, start):
    """The top-level arguments of the call whose '(' is just before START."""
    depth, args, current, i = 0, [], "", start
    while i < len(text):
        c = text[i]
        if c == '"':
            end = i + 1
            while text[end] != '"':
                end += 2 if text[end] == "\\" else 1
            current += text[i:end + 1]
            i = end + 1
            continue
        if c in "([{":
            depth += 1
        elif c in ")]}":
            if depth == 0:
                args.append(current.strip())
                return args
            depth -= 1
        elif c == "," and depth == 0:
            args.append(current.strip())
            current = ""
            i += 1
            continue
        current += c
        i += 1
    return args


def sources(root):
    found = []
    for folder, dirs, names in os.walk(os.path.join(root, "Game")):
        dirs.sort()
        for name in sorted(names):
            if name.endswith((".cpp", ".h")):
                found.append(os.path.join(folder, name))
    return found


def shipped_paths(root):
    paths = set()
    for top in ("resources", "text"):
        base = os.path.join(root, "Content", "game", top)
        for folder, _, names in os.walk(base):
            for name in names:
                rel = os.path.relpath(os.path.join(folder, name), base).replace(os.sep, "/")
                paths.add(os.path.splitext(rel)[0].lower())
    return paths


def own_files(path):
    own = [path]
    if path.endswith(".cpp"):
        own.append(path[:-4] + ".h")
    return own


def function_values(name, qualifier, path, texts, root):
    """The literal a function without arguments returns: the one in the
    qualifying class's header, else in the loading file, its includes, Game."""
    pattern = returns_literal(name)
    groups = []
    if qualifier:
        declares = re.compile(r"\b(?:class|struct)\s+" + qualifier + r"\b")
        groups.append([p for p in sorted(texts) if declares.search(texts[p])])
    included = [os.path.join(root, inc) for inc in INCLUDE.findall(texts[path])]
    groups += [own_files(path), included, sorted(texts)]
    for group in groups:
        values = {m.group(1) for p in group if p in texts for m in pattern.finditer(texts[p])}
        if len(values) == 1:
            return values
        if len(values) > 1:
            return set()
    return set()


def variable_values(name, path, texts, root, depth):
    """The fixed values a field or variable is given. A field of the loading
    class (declared in its header) may be set by the class or by one that
    includes its header (a derived class's constructor); a local only in the
    loading file."""
    header = own_files(path)[-1]
    member = re.compile(r"\bString\s*\*\s*" + name + r"\s*;")
    files = [path]
    if header in texts and member.search(texts[header]):
        include = '#include "' + os.path.relpath(header, root).replace(os.sep, "/") + '"'
        files = own_files(path) + [p for p in sorted(texts) if include in texts[p]]
    assigned = re.compile(r"(?<![\w.>])" + name + r"\s*=\s*([^;=][^;]*);")
    values = set()
    for other in files:
        for m in assigned.finditer(texts.get(other, "")):
            values |= resolve(m.group(1).strip(), other, texts, root, depth + 1)
    return values


def resolve(argument, path, texts, root, depth=0):
    """The fixed paths the argument can be; empty when it is built at run time."""
    if depth > 3:
        return set()
    literal = LITERAL.match(argument)
    if literal:
        return {literal.group(1)}
    constant = CONSTANT.match(argument)
    if constant:
        pattern = re.compile(r"\b" + constant.group(1) + r"(?:\[\])?\s*=\s*\"([^\"\\]*)\"")
        return {m.group(1) for p in own_files(path) if p in texts for m in pattern.finditer(texts[p])}
    call = CALL.match(argument)
    if call:
        return function_values(call.group(2), call.group(1), path, texts, root)
    field = NAME.match(argument)
    if field:
        return variable_values(field.group(1), path, texts, root, depth)
    return set()


def main(argv):
    if len(argv) != 2:
        print("usage: check_resource_paths.py ROOT", file=sys.stderr)
        return 2
    root = argv[1]
    texts = {}
    for path in sources(root):
        with open(path, encoding="utf-8") as f:
            texts[path] = f.read()
    shipped = shipped_paths(root)
    faults, fixed = [], 0
    for path, text in texts.items():
        for pattern, index in LOADS:
            for match in pattern.finditer(text):
                args = arguments(text, match.end())
                if len(args) <= index:
                    continue
                for value in sorted(resolve(args[index], path, texts, root)):
                    fixed += 1
                    if value.lower() not in shipped and value not in NOT_SHIPPED:
                        line = text.count("\n", 0, match.start()) + 1
                        faults.append(f"{os.path.relpath(path, root)}:{line}: {value}")
    for fault in faults:
        print(f"check_resource_paths: {fault} is loaded but not shipped")
    if not faults:
        print(f"check_resource_paths: {fixed} fixed resource loads, each shipped")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
