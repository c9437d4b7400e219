#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Reads the clock's windows over AT-SPI as a screen reader does, for the real-window
tests. One reading at a time from the command line:

  atspi_reader.py labels APP          the text of every label, one per line
  atspi_reader.py tree APP            every object that is showing, indented by depth:
                                      role|name|value (a list's value is its choice)
  atspi_reader.py settext APP NAME TEXT
                                      types TEXT into the edit named NAME, as assistive
                                      technology does; exits 1 when there is none

or as a reader that stays for the whole test and answers on a pipe, which spares each
poll the start of a Python and a new connection to the accessibility bus:

  atspi_reader.py serve APP < requests > answers

A request is one line, ID<tab>COMMAND[<tab>ARGUMENT...] with the commands above (without
APP); its answer is a line "\\x02ID", the lines the command prints, and a line
"\\x04ID<tab>STATUS" (0 done, 1 not found). A client that gave up on an answer halfway
skips to the start of its next one by the ID."""
import os
import select
import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import GLib  # noqa: E402

import pyatspi  # noqa: E402


def applications(name):
    desktop = pyatspi.Registry.getDesktop(0)
    # A reader that stays must not answer from what it cached a poll ago: the names,
    # states and children are asked for again each time, as a fresh reader would.
    desktop.clear_cache()
    found = []
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        try:
            if app is not None and app.name == name:
                found.append(app)
        except Exception:
            pass
    return found


def labels(app, out, depth=0):
    if app is None or depth > 12:
        return
    try:
        name = app.name
        role = app.getRoleName()
    except Exception:
        return
    if role == "label" and name:
        out.append(name)
    for i in range(app.childCount):
        labels(app.getChildAtIndex(i), out, depth + 1)


def combo_value(node):
    value = ""
    try:
        value = node.queryText().getText(0, -1)
    except Exception:
        pass
    if not value:
        for i in range(node.childCount):
            child = node.getChildAtIndex(i)
            try:
                selection = child.querySelection()
                if selection.nSelectedChildren:
                    value = selection.getSelectedChild(0).name
            except Exception:
                pass
    return value


def tree(node, out, depth=0):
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
    value = combo_value(node) if role == "combo box" else ""
    out.append("%s%s|%s|%s" % ("  " * depth, role, name, value))
    for i in range(node.childCount):
        tree(node.getChildAtIndex(i), out, depth + 1)


def find_edit(node, name, depth=0):
    if node is None or depth > 16:
        return None
    try:
        if node.name == name and node.getRoleName() in ("text", "entry"):
            return node
        for i in range(node.childCount):
            found = find_edit(node.getChildAtIndex(i), name, depth + 1)
            if found is not None:
                return found
    except Exception:
        return None
    return None


def run(command, app_name, args):
    """The lines a command prints and whether it did what it was asked."""
    out = []
    apps = applications(app_name)
    if command == "labels":
        for app in apps:
            labels(app, out)
        return out, True
    if command == "tree":
        for app in apps:
            tree(app, out)
        return out, True
    if command == "settext" and len(args) == 2:
        for app in apps:
            edit = find_edit(app, args[0])
            try:
                if edit is not None and edit.queryEditableText().setTextContents(args[1]):
                    return out, True
            except Exception:
                pass
        return out, False
    return ["unknown request: %r" % ([command] + args)], False


def drain_events():
    # What the bus sent meanwhile (the events of the clock's changes) is taken off the
    # connection instead of piling up there for the whole test.
    context = GLib.MainContext.default()
    while context.pending():
        context.iteration(False)


def requests():
    """The request lines, until the input ends or the test's shell that started this
    reader has gone: whatever the test started after it (a speech server, say) holds the
    pipe open too, and must not keep the reader alive."""
    parent = os.getppid()
    while os.getppid() == parent:
        ready, _, _ = select.select([sys.stdin], [], [], 1.0)
        if not ready:
            continue
        line = sys.stdin.readline()
        if not line:
            return
        yield line


def serve(app_name):
    for line in requests():
        fields = line.rstrip("\n").split("\t")
        if not fields or not fields[0]:
            continue
        drain_events()
        try:
            out, done = run(fields[1] if len(fields) > 1 else "", app_name, fields[2:])
        except Exception as error:  # a reading must never end the reader
            out, done = ["reading failed: %s" % error], False
        sys.stdout.write("\x02%s\n" % fields[0])
        for text in out:
            sys.stdout.write(text + "\n")
        sys.stdout.write("\x04%s\t%d\n" % (fields[0], 0 if done else 1))
        sys.stdout.flush()


def main(argv):
    if len(argv) >= 3 and argv[1] == "serve":
        serve(argv[2])
        return 0
    if len(argv) < 3:
        sys.stderr.write(__doc__)
        return 2
    out, done = run(argv[1], argv[2], argv[3:])
    for text in out:
        print(text)
    return 0 if done else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
