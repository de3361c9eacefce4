#!/usr/bin/env python3
"""Fails when a source file includes a header across a boundary of the layout.

The rooms stand in layers: a room includes its own headers and those of rooms in lower
layers, never one beside or above it. Beside that, the program and the stand-in libraries
never include each other (the SDK's C interface, sdk/include, is their seam), the rooms
without a window never include the toolkit, and every project header is named by its path
from the project root, never climbing out with '../'.
"""
import pathlib
import re
import sys

ROOT = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()
# Lowest first. "qvsdk" is how the SDK's headers are named (sdk/include/qvsdk/...).
LAYERS = [
    {"sdk", "qvsdk", "product", "text", "gvcp", "netlink"},  # shared facts, protocols, texts, kernel requests
    {"hostnet", "netcheck", "xdpfilter", "sysfile"},  # the real machine, the system file
    {"lossaccount"},                                  # reads the machine too, judged with the filter's counters
    {"sim", "cli", "filtertool"},                     # the stand-in libraries and the commands
    {"resources", "ruvidir", "driver"},               # the program, from its lowest rooms up
    {"help", "adapters"},
    {"app"},
]
RANK = {room: rank for rank, rooms in enumerate(LAYERS) for room in rooms}
PROGRAM = {"app", "driver", "adapters", "ruvidir", "help", "resources"}
STAND_INS_AND_COMMANDS = {"sim", "cli", "filtertool"}
WINDOWLESS = {room for room in RANK if room not in PROGRAM}
ROOMS = set(RANK) - {"qvsdk"}
# Tests and benchmarks may include any room; no room includes them.
PROJECT_FOLDERS = ROOMS | {"bench", "tests"}
INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^">]+)[">]', re.M)
SOURCES = (".h", ".cpp", ".in", ".inc", ".c")
# The check's own tree of crossings, which it is tested on.
FIXTURE = pathlib.PurePath("tests/layout/crossing-tree")


def crossing(top, first):
    """Why room `top` must not include from `first`, or None."""
    if first in {"bench", "tests"}:
        return "must not include"
    if first == "wx" and top in WINDOWLESS:
        return "has no window and must not include"
    if first not in RANK or first == top:
        return None
    if (top in PROGRAM and first in STAND_INS_AND_COMMANDS) or (top in STAND_INS_AND_COMMANDS and first in PROGRAM):
        return "must not include"
    if RANK[first] >= RANK[top]:
        return "must not include a room beside or above it,"
    return None


def problems(path):
    relative = path.relative_to(ROOT)
    top = relative.parts[0]
    for header in INCLUDE.findall(path.read_text(encoding="utf-8", errors="replace")):
        if header.startswith("../") or "/../" in header:
            yield f"{relative}: climbs out of its folder: {header}"
            continue
        first = header.split("/")[0]
        if top in RANK and (why := crossing(top, first)):
            yield f"{relative}: {top}/ {why} {first}/: {header}"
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
