#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The trovak authors
# SPDX-License-Identifier: MIT
# Prints what a screen reader finds of one application over AT-SPI, one line per
# object: depth, role, name and description, tab-separated.
import sys

import pyatspi


def walk(node, depth):
    try:
        role = node.getRoleName()
        name = node.name or ""
        description = node.description or ""
    except Exception:  # the object went away while we looked
        return
    line = "\t".join([str(depth), role, name, description]).replace("\n", "\\n")
    print(line)
    for child in node:
        if child is not None:
            walk(child, depth + 1)


application = sys.argv[1]
for app in pyatspi.Registry.getDesktop(0):
    if app is not None and app.name == application:
        walk(app, 0)
