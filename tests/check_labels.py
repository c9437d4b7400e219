#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# check_labels.py BUILD_FOLDER: every test of the build carries one of the labels the
# trees run by (ctest -L unit, window, smoke, package), so that none is left out of a run
# that chooses by label. Names each test without one.
import json
import subprocess
import sys

KNOWN = {"unit", "window", "smoke", "package"}
listing = subprocess.run(["ctest", "--show-only=json-v1"], cwd=sys.argv[1], check=True,
                         capture_output=True, text=True).stdout
tests = json.loads(listing)["tests"]
unlabelled = []
for test in tests:
    labels = set()
    for prop in test.get("properties", []):
        if prop["name"] == "LABELS":
            labels.update(prop["value"])
    if not labels & KNOWN:
        unlabelled.append(test["name"])
if unlabelled:
    print(f"{len(unlabelled)} of {len(tests)} tests carry none of {sorted(KNOWN)}:")
    for name in unlabelled:
        print("  " + name)
    sys.exit(1)
print(f"all {len(tests)} tests carry a label")
