#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Types a text into the edit of a program that a screen reader knows by the given name,
as assistive technology does: set_text.py APP NAME TEXT. Exits 1 when there is no such
edit."""
import sys

import pyatspi


def find(node, name, depth=0):
    if node is None or depth > 16:
        return None
    try:
        if node.name == name and node.getRoleName() in ("text", "entry"):
            return node
        for i in range(node.childCount):
            found = find(node.getChildAtIndex(i), name, depth + 1)
            if found is not None:
                return found
    except Exception:
        return None
    return None


app_name, edit_name, text = sys.argv[1:4]
desktop = pyatspi.Registry.getDesktop(0)
for i in range(desktop.childCount):
    app = desktop.getChildAtIndex(i)
    if app is not None and app.name == app_name:
        edit = find(app, edit_name)
        if edit is not None and edit.queryEditableText().setTextContents(text):
            sys.exit(0)
sys.exit(1)
