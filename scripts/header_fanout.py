#!/usr/bin/env python3
"""How many objects a touch of each header recompiles, from a built Ninja build dir.

Reads the dependencies the compiler recorded (`ninja -t deps`), so the build dir must have been
built once. A header's figure is the number of objects whose recorded dependencies contain it,
which is what `touch HEADER && ninja` recompiles. (`ninja -n` cannot tell: the source globs make
every dry run stop at re-running CMake.)

usage: scripts/header_fanout.py [BUILD_DIR] [--under src/system] [--top N] [--all]
  BUILD_DIR  default build/dev
  --under    only headers below this folder of the source tree (default src/system)
  --top      how many of the most included headers to print (default 15)
  --all      print every header below the folder
"""

import argparse
import os
import subprocess
import sys


def read_deps(build_dir):
    out = subprocess.run(
        ["ninja", "-C", build_dir, "-t", "deps"], check=True, capture_output=True, text=True
    ).stdout
    objects = {}
    current = None
    for line in out.splitlines():
        if not line.strip():
            current = None
        elif not line.startswith(" "):
            current = line.split(":", 1)[0]
            objects[current] = set()
        elif current is not None:
            objects[current].add(os.path.normpath(line.strip()))
    return objects


def main():
    root = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("build_dir", nargs="?", default=os.path.join(root, "build", "dev"))
    ap.add_argument("--under", default="src/system")
    ap.add_argument("--top", type=int, default=15)
    ap.add_argument("--all", action="store_true")
    args = ap.parse_args()

    objects = read_deps(args.build_dir)
    if not objects:
        sys.exit(f"{args.build_dir}: no recorded dependencies; build it first")
    folder = os.path.join(root, args.under) + os.sep
    counts = {}
    for deps in objects.values():
        for dep in deps:
            if dep.startswith(folder) and dep.endswith(".h"):
                counts[dep] = counts.get(dep, 0) + 1
    total = len(objects)
    rows = sorted(counts.items(), key=lambda kv: (-kv[1], kv[0]))
    if not args.all:
        rows = rows[: args.top]
    print(f"objects rebuilt by a touch of the header, of {total} objects in {args.build_dir}")
    for path, n in rows:
        print(f"{n:5d}  {100.0 * n / total:5.1f} %  {os.path.relpath(path, root)}")


if __name__ == "__main__":
    main()
