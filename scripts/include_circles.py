#!/usr/bin/env python3
"""Lists the circles of includes among the files of one source folder.

    scripts/include_circles.py src/shell

A file's header and source count as one unit (`x.h` and `x.cpp` are `x`); an include of
another unit of the folder is an arrow. Prints each circle (units that reach each other)
or "no circle"; the exit code is 1 when there is one.
"""
import os
import re
import sys


def units(folder):
    prefix = os.path.basename(os.path.normpath(folder))
    include = re.compile(r'#include "' + re.escape(prefix) + r'/([A-Za-z0-9_]+)\.h"')
    arrows = {}
    for name in sorted(os.listdir(folder)):
        unit, ext = os.path.splitext(name)
        if ext not in (".h", ".cpp"):
            continue
        with open(os.path.join(folder, name), encoding="utf-8") as f:
            for line in f:
                m = include.match(line)
                if m and m.group(1) != unit:
                    arrows.setdefault(unit, set()).add(m.group(1))
        arrows.setdefault(unit, set())
    return arrows


def circles(arrows):
    # Tarjan's strongly connected components, without recursion.
    index, low, on_stack, stack, found = {}, {}, set(), [], []
    counter = 0
    for root in arrows:
        if root in index:
            continue
        work = [(root, iter(sorted(arrows.get(root, ()))))]
        index[root] = low[root] = counter
        counter += 1
        stack.append(root)
        on_stack.add(root)
        while work:
            node, targets = work[-1]
            step = next(targets, None)
            if step is not None:
                if step not in index:
                    index[step] = low[step] = counter
                    counter += 1
                    stack.append(step)
                    on_stack.add(step)
                    work.append((step, iter(sorted(arrows.get(step, ())))))
                elif step in on_stack:
                    low[node] = min(low[node], index[step])
                continue
            work.pop()
            if work:
                low[work[-1][0]] = min(low[work[-1][0]], low[node])
            if low[node] == index[node]:
                part = []
                while True:
                    top = stack.pop()
                    on_stack.discard(top)
                    part.append(top)
                    if top == node:
                        break
                if len(part) > 1:
                    found.append(sorted(part))
    return found


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "src/shell"
    found = circles(units(folder))
    for part in found:
        print("circle among: " + ", ".join(part))
    if not found:
        print("no circle")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
