#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Prints the accessibility tree of the clock's windows as a screen reader reads it over
AT-SPI: one line per object that is showing, indented by depth, with its role, its name
and, for lists, the text of its choice."""
import sys

import pyatspi


def walk(node, depth=0):
    if node is None or depth > 25:
        return
    try:
        name = node.name
        role = node.getRoleName()
        showing = node.getState().contains(pyatspi.STATE_SHOWING)
    except Exception:
        return
    if not showing and depth > 1:
        return
    value = ""
    if role == "combo box":
        try:
            text = node.queryText()
            value = text.getText(0, -1)
        except Exception:
            pass
        if not value:
            for i in range(node.childCount):
                child = node.getChildAtIndex(i)
                try:
                    sel = child.querySelection()
                    if sel.nSelectedChildren:
                        value = sel.getSelectedChild(0).name
                except Exception:
                    pass
    print("%s%s|%s|%s" % ("  " * depth, role, name, value))
    for i in range(node.childCount):
        walk(node.getChildAtIndex(i), depth + 1)


desktop = pyatspi.Registry.getDesktop(0)
for i in range(desktop.childCount):
    app = desktop.getChildAtIndex(i)
    if app is not None and app.name == sys.argv[1]:
        walk(app)
