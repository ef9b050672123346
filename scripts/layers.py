#!/usr/bin/python3
"""Checks that the source folders include one another only downwards.

The six folders of src/ are layers, lowest first: foundation, model, db, app,
commands, reports.  A file may include headers of its own layer and of the
layers below it; an include that reaches up is a fault unless ALLOWED names
it.  Tests (*_test.*) and the test helpers, the entry point, and the folders
outside the six are not layered; a header outside the six that layered code
includes is placed in a layer by PLACED.

Prints the layer picture (which layer includes which, by count of include
lines) and exits 1 when an upward include is found.
"""

import os
import re
import sys

LAYERS = ["foundation", "model", "db", "app", "commands", "reports"]

# Headers outside the six folders that layered code includes.
PLACED = {
    "main.h": "foundation",  # a template over the standard library alone
}

# Test helpers living beside layered code: they fixture everything above.
TEST_HELPERS = {"commandtest.h"}

# Upward includes that the design keeps, as (file name, header) with why.
ALLOWED = {
    # The run loop colours its messages with the reports' colour rules.
    ("run.cpp", "rules.h"): "the run loop's colouring",
    # The editor and the exports write stored values as the reports do.
    ("edit.cpp", "values.h"): "values written as the reports write them",
    ("export.cpp", "values.h"): "values written as the reports write them",
    # The database runs the user's hooks around locks, commits and undo, and
    # sizes the undo table to the terminal: the hook registry and the
    # terminal's width are the context's.
    ("TDB.cpp", "Context.h"): "the user's hooks",
    ("undo.cpp", "Context.h"): "the user's hooks and the terminal width",
    # The lock of one command holds the context's own database.
    ("DatabaseLock.cpp", "Context.h"): "the context's database",
    # These post debug notes only, or read nothing: Ambient.h would do.
}

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def is_test(name):
    stem = os.path.splitext(name)[0]
    return stem.endswith("_test") or name in TEST_HELPERS


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src")
    root = os.path.normpath(root)
    if len(sys.argv) > 1:
        root = sys.argv[1]

    layer_of_header = dict(PLACED)
    sources = []  # (layer, file name, path)
    for layer in LAYERS:
        folder = os.path.join(root, layer)
        if not os.path.isdir(folder):
            continue
        for name in sorted(os.listdir(folder)):
            if not name.endswith((".h", ".cpp")):
                continue
            if name.endswith(".h"):
                layer_of_header[name] = layer
            if not is_test(name):
                sources.append((layer, name, os.path.join(folder, name)))

    picture = {}  # (from layer, to layer) -> include lines
    upward = []
    used = set()
    for layer, name, path in sources:
        with open(path, encoding="utf-8") as source:
            for number, line in enumerate(source, 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                header = os.path.basename(match.group(1))
                target = layer_of_header.get(header)
                if target is None:
                    continue  # generated, or outside the layers
                picture[(layer, target)] = picture.get((layer, target), 0) + 1
                if LAYERS.index(target) <= LAYERS.index(layer):
                    continue
                if (name, header) in ALLOWED:
                    used.add((name, header))
                    continue
                rel = os.path.relpath(path, os.path.dirname(root))
                upward.append("%s:%d: %s (%s) includes %s (%s)"
                              % (rel, number, name, layer, header, target))

    print("layer picture (include lines from each layer into each other; ^ marks upward):")
    for layer in LAYERS:
        parts = []
        for target in LAYERS:
            count = picture.get((layer, target))
            if count:
                mark = "^" if LAYERS.index(target) > LAYERS.index(layer) else ""
                parts.append("%s%s %d" % (mark, target, count))
        print("  %-10s -> %s" % (layer, ", ".join(parts) if parts else "(nothing)"))
    allowed = sorted(used)
    if allowed:
        print("allowed upward includes: " +
              "; ".join("%s %s (%s)" % (f, h, ALLOWED[(f, h)]) for f, h in allowed))
    for entry in sorted(set(ALLOWED) - used):
        print("note: allow-list entry no longer needed: %s %s" % entry)

    if upward:
        print("upward includes:", file=sys.stderr)
        for line in upward:
            print("  " + line, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
