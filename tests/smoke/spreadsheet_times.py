#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# Reads back a CSV export of the move log as a spreadsheet opened it (a flat OpenDocument
# file the spreadsheet wrote): in every row of a move, the time the spreadsheet took from
# 消費時間 must be the seconds of 消費時間(秒). Prints one line per move, "tesu seconds".
#   spreadsheet_times.py FILE.fods
import re
import sys
import xml.etree.ElementTree as ET

NS = {
    "table": "urn:oasis:names:tc:opendocument:xmlns:table:1.0",
    "office": "urn:oasis:names:tc:opendocument:xmlns:office:1.0",
    "text": "urn:oasis:names:tc:opendocument:xmlns:text:1.0",
}


def q(prefix, name):
    return "{%s}%s" % (NS[prefix], name)


def cells(row):
    out = []
    for cell in row.findall("table:table-cell", NS):
        repeat = int(cell.get(q("table", "number-columns-repeated"), "1"))
        text = "".join(p.text or "" for p in cell.findall("text:p", NS))
        value = (cell.get(q("office", "value-type")), cell.get(q("office", "time-value")) or cell.get(q("office", "value")), text)
        out.extend([value] * min(repeat, 64))
    return out


def seconds_of(duration):
    m = re.fullmatch(r"-?PT(\d+)H(\d+)M(\d+(?:\.\d+)?)S", duration or "")
    if not m:
        return None
    return int(m.group(1)) * 3600 + int(m.group(2)) * 60 + round(float(m.group(3)))


def main():
    root = ET.parse(sys.argv[1]).getroot()
    header = None
    moves = 0
    for row in root.iter(q("table", "table-row")):
        values = cells(row)
        texts = [v[2] for v in values]
        if header is None:
            if "消費時間" in texts and "消費時間(秒)" in texts:
                header = {name: texts.index(name) for name in ("手数", "内容", "消費時間", "消費時間(秒)")}
            continue
        if len(texts) <= header["消費時間(秒)"] or texts[header["内容"]] != "指し手":
            continue
        kind, value, text = values[header["消費時間"]]
        if kind != "time":
            sys.exit("move %s: 消費時間 %r was read as %s, not as a time" % (texts[header["手数"]], text, kind))
        want = int(float(values[header["消費時間(秒)"]][1]))
        got = seconds_of(value)
        if got != want:
            sys.exit("move %s: 消費時間 %r was read as %s, that is %s s, not %s s"
                     % (texts[header["手数"]], text, value, got, want))
        print(texts[header["手数"]], got)
        moves += 1
    if header is None:
        sys.exit("no header row with 消費時間 and 消費時間(秒)")
    if moves == 0:
        sys.exit("no move rows")


main()
