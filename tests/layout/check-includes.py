#!/usr/bin/env python3
"""Fails when a source file includes a header across a boundary of the layout.

The SDK's C interface (sdk/include) is shared by the program and the stand-in libraries,
which never include each other; product facts are shared by every subsystem; and every
project header is named by its path from the project root, never climbing out with '../'.
"""
import pathlib
import re
import sys

ROOT = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()
PROGRAM = {"app", "driver", "adapters", "ruvidir", "help", "resources"}
# Shared by the program and the command-line tool: what is read from the real machine.
MACHINE = {"netcheck", "xdpfilter"}
# The GigE Vision protocol's packets, shared by every side that speaks it.
PROTOCOL = {"gvcp"}
PROJECT_FOLDERS = PROGRAM | MACHINE | PROTOCOL | {"sim", "product", "sdk", "bench", "tests", "cli", "filtertool"}

# Folder of the including file -> top folders of the project it must not include from.
FORBIDDEN = {
    "sim": PROGRAM | MACHINE | {"bench", "tests", "cli"},
    "netcheck": PROGRAM | {"sim", "bench", "tests", "cli", "filtertool", "wx"},
    "xdpfilter": PROGRAM | {"sim", "bench", "tests", "cli", "filtertool", "wx"},
    "gvcp": PROJECT_FOLDERS - PROTOCOL,
    "cli": PROGRAM | {"sim", "bench", "tests", "filtertool", "wx"},
    "filtertool": PROGRAM | {"sim", "bench", "tests", "cli", "wx"},
    "sdk": PROJECT_FOLDERS - {"sdk"},
    "product": PROJECT_FOLDERS - {"product"},
    **{folder: {"sim", "bench", "tests", "cli"} for folder in PROGRAM},
}
INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^">]+)[">]', re.M)
SOURCES = (".h", ".cpp", ".in", ".inc")
# The check's own tree of crossings, which it is tested on.
FIXTURE = pathlib.PurePath("tests/layout/crossing-tree")


def problems(path):
    relative = path.relative_to(ROOT)
    top = relative.parts[0]
    for header in INCLUDE.findall(path.read_text(encoding="utf-8", errors="replace")):
        if header.startswith("../") or "/../" in header:
            yield f"{relative}: climbs out of its folder: {header}"
            continue
        first = header.split("/")[0]
        if first in FORBIDDEN.get(top, ()):
            yield f"{relative}: {top}/ must not include {first}/: {header}"
        if "/" not in header and (path.parent / header).is_file():
            yield f"{relative}: names its header without its folder: {header}"


def main():
    found = []
    for folder in sorted(PROJECT_FOLDERS):
        for path in sorted((ROOT / folder).rglob("*")):
            if path.suffix in SOURCES and path.is_file() and FIXTURE not in path.relative_to(ROOT).parents:
                found.extend(problems(path))
    for line in found:
        print(line)
    print(f"include layout: {len(found)} problem(s)")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
