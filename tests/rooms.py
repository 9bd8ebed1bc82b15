#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The trovak authors
# SPDX-License-Identifier: MIT
"""Every include of the program's own code and of its layer points down a room.

window/ sits on reaction/ and store/, which sit on the layer; the layer's rooms
sit on one another in the order below. Prints each include that points up or
sideways, and fails if there is one."""
import pathlib
import re
import sys

# What each room may include, besides itself.
BELOW = {
    "window": {"reaction", "store", "app", "controls", "stimulus", "services", "profile"},
    "reaction": {"app", "controls", "stimulus", "services"},
    "store": {"profile", "services"},
    "app": {"controls", "stimulus", "services", "x11", "wayland"},
    "controls": {"stimulus", "services"},
    "stimulus": {"services", "x11", "wayland"},
    "services": {"x11", "wayland"},
    "profile": {"services"},
    "x11": set(),
    "wayland": set(),
    "ground": set(),
}
# The ground (clock, error, trace points, checked arithmetic) is below every room.
for room, below in BELOW.items():
    if room != "ground":
        below.add("ground")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([a-z0-9_]+)/', re.MULTILINE)


def room_of(path, top):
    parts = path.relative_to(top).parts
    return parts[1] if parts[0] == "platform" else parts[0]


def main():
    top = pathlib.Path(sys.argv[1])
    wrong = []
    for folder in ("window", "reaction", "store", "platform"):
        for path in sorted((top / folder).rglob("*")):
            if path.suffix not in (".h", ".cpp"):
                continue
            room = room_of(path, top)
            for included in INCLUDE.findall(path.read_text(encoding="utf-8")):
                if included != room and included not in BELOW[room]:
                    wrong.append(f"{path.relative_to(top)}: {room}/ includes {included}/")
    for line in wrong:
        print(line)
    return 1 if wrong else 0


if __name__ == "__main__":
    sys.exit(main())
