#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Prints the text of every label of the clock's window, one per line, as a screen
reader sees them over AT-SPI."""
import sys

import pyatspi


def walk(node, depth=0):
    if node is None or depth > 12:
        return
    try:
        name = node.name
        role = node.getRoleName()
    except Exception:
        return
    if role == "label" and name:
        print(name)
    for i in range(node.childCount):
        walk(node.getChildAtIndex(i), depth + 1)


desktop = pyatspi.Registry.getDesktop(0)
for i in range(desktop.childCount):
    app = desktop.getChildAtIndex(i)
    if app is not None and app.name == sys.argv[1]:
        walk(app)
