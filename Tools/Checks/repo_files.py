"""The files of a tree as the repository checks read them: git's list at the
top of a work tree, else a walk that leaves hidden and build folders out."""
import os
import subprocess


def is_build_folder(name):
    return name == "build" or name.startswith("build-")


def git_files(root, untracked=False):
    """The paths git lists under ROOT (with the untracked ones it does not
    ignore, if asked), or None when ROOT is not the top of a work tree."""
    try:
        top = subprocess.run(["git", "-C", root, "rev-parse", "--show-toplevel"],
                             capture_output=True, text=True, check=True).stdout.strip()
    except (OSError, subprocess.CalledProcessError):
        return None
    if os.path.realpath(top) != os.path.realpath(root):
        return None
    extra = ["--cached", "--others", "--exclude-standard"] if untracked else []
    out = subprocess.run(["git", "-C", root, "ls-files", "-z"] + extra,
                         capture_output=True, text=True, check=True).stdout
    return [p for p in out.split("\0") if p]


def walk_files(root):
    """Every file below ROOT, sorted, with '/' separators."""
    files = []
    for folder, dirs, names in os.walk(root):
        dirs[:] = sorted(d for d in dirs if not d.startswith(".") and not is_build_folder(d))
        for name in names:
            files.append(os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/"))
    return sorted(files)
