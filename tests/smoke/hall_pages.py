#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""大会本部's pages in headless Chromium: /hall shows both boards with the figures the
clocks keep on the broker and follows them once the hall's start runs the clocks;
/overlay?board=2 shows that board alone as a bar on a transparent background; a clock
killed is オフライン on both pages; the columns stand still, and on a phone the figures and the
phase are whole.

Arguments: the pages' port, the folder for the screenshots. The broker's port, the
event and the clocks' pids come in the environment (hall_pages.sh)."""
import json
import os
import re
import signal
import subprocess
import sys
import time

import live_browser

page_port, shots = int(sys.argv[1]), sys.argv[2]
broker_port, event = os.environ["port"], os.environ["event"]
hall = ["-u", "hall", "-P", "hall-pw", "-h", "127.0.0.1", "-p", broker_port]
base = f"http://127.0.0.1:{page_port}"


def step(message):
    print("hall pages:", message, flush=True)


def fail(message):
    print("hall pages:", message)
    sys.exit(1)


def broker_state(board):
    out = subprocess.run(["mosquitto_sub", *hall, "-t", f"kurenai/{event}/boards/{board}/state", "-C", "1",
                          "-W", "3"], capture_output=True, text=True).stdout
    return json.loads(out) if out.strip() else None


def seconds(figures):
    h, m, s = (int(x) for x in figures.split(":"))
    return h * 3600 + m * 60 + s


ROWS = """JSON.stringify([...document.querySelectorAll('#rows tr')].map(tr =>
  [...tr.children].map(td => td.textContent)))"""
COLUMNS = """JSON.stringify([...document.querySelectorAll('thead th')].map(th => Math.round(th.getBoundingClientRect().left)))"""
BAR = """JSON.stringify([...document.querySelectorAll('#bar span')].map(s => s.textContent))"""


def rows(session):
    return json.loads(browser.evaluate(session, ROWS) or "[]")


def wait(what, check, seconds_=15):
    deadline = time.time() + seconds_
    last = None
    while time.time() < deadline:
        last = check()
        if last:
            return last
        time.sleep(0.25)
    fail(f"{what}: {last!r}")


browser = live_browser.Browser()
try:
    page = browser.open(base + "/hall")
    # 盤, 先手, 時間, 後手, 時間, 手数, 状態
    shown = wait("/hall shows both boards ready", lambda: (r := rows(page)) and len(r) == 2 and
                 all(row[6] == "対局前" for row in r) and r)
    if [row[0] for row in shown] != ["1", "2"] or shown[0][1] != "羽生" or shown[1][3] != "森内":
        fail(f"/hall's rows: {shown}")
    for row in shown:
        if row[2] != "00:10:00" or row[4] != "00:10:00":
            fail(f"/hall's figures before the start: {row}")
    step(f"/hall before the start: {shown}")
    columns = json.loads(browser.evaluate(page, COLUMNS))
    browser.screenshot(page, os.path.join(shots, "hall-page-ready.png"))

    subprocess.run(["mosquitto_pub", *hall, "-t", f"kurenai/{event}/command", "-q", "1", "-m",
                    '{"command":"start","id":"pages-1"}'], check=True)
    running = wait("/hall shows both boards running", lambda: (r := rows(page)) and
                   all(row[6] == "対局中" for row in r) and r)
    # Sente's clock runs on both boards: the page follows it second by second, with the
    # figures the clock keeps on the broker.
    first = seconds(wait("board 1's figures move", lambda: (r := rows(page)) and r[0][2] != "00:10:00" and r[0][2]))
    later = seconds(wait("board 1's figures move on", lambda: (r := rows(page)) and
                         seconds(r[0][2]) <= first - 2 and r[0][2]))
    on_broker = broker_state(1)
    shown_now = rows(page)
    if abs(seconds(on_broker["sides"][0]["figures"]) - seconds(shown_now[0][2])) > 2:
        fail(f"/hall shows {shown_now[0]}, the broker holds {on_broker['sides'][0]['figures']}")
    if shown_now[1][4] != "00:10:00":
        fail(f"gote's clock of board 2 moved on /hall: {shown_now[1]}")
    step(f"/hall running: {shown_now} (board 1's sente from {first} s to {later} s)")
    browser.screenshot(page, os.path.join(shots, "hall-page-running.png"))

    overlay = browser.open(base + "/overlay?board=2", width=900, height=120, transparent=True)
    bar = wait("/overlay?board=2 shows board 2", lambda: (b := json.loads(browser.evaluate(overlay, BAR) or "[]"))
               and len(b) >= 6 and b)
    if bar[0] != "第2盤" or bar[1] != "先手 谷川" or bar[3] != "後手 森内" or not re.fullmatch(r"00:0\d:\d\d", bar[2]):
        fail(f"/overlay?board=2 shows {bar}")
    step(f"/overlay?board=2: {bar}")
    path = os.path.join(shots, "hall-overlay.png")
    browser.screenshot(overlay, path)
    # Outside the bar the page is transparent, for a stream program's browser source.
    if live_browser.png_pixel(path, 890, 110)[3] != 0:
        fail("the overlay's background is not transparent")

    # A clock killed: offline by its will on both pages.
    os.kill(int(os.environ["clock2"]), signal.SIGKILL)
    wait("/hall shows board 2 offline", lambda: (r := rows(page)) and r[1][6] == "オフライン" and r)
    wait("/overlay shows board 2 offline",
         lambda: "オフライン" in json.loads(browser.evaluate(overlay, BAR) or "[]"))
    step("board 2 killed: オフライン on /hall and /overlay?board=2")
    # On a projector the columns stand still whatever their cells say.
    if json.loads(browser.evaluate(page, COLUMNS)) != columns:
        fail(f"/hall's columns moved: {columns} before, {json.loads(browser.evaluate(page, COLUMNS))} now")
    browser.screenshot(page, os.path.join(shots, "hall-page-offline.png"))

    # A phone held upright: the figures and the phase are whole, not cut short.
    phone = browser.open(base + "/hall", width=390, height=844)
    wait("/hall on a phone", lambda: len(rows(phone)) == 2)
    # (names may be: the figures, the move count and the phase may not.)
    cut = browser.evaluate(phone, """JSON.stringify([...document.querySelectorAll('#rows td')]
      .filter((td, i) => ![1, 3].includes(i % 7) && td.scrollWidth > td.clientWidth).map(td => td.textContent))""")
    browser.screenshot(phone, os.path.join(shots, "hall-page-phone.png"))
    if json.loads(cut):
        fail(f"/hall on a phone cuts figures short: {cut}")
finally:
    browser.close()
print("hall pages: /hall and /overlay?board=N follow two real clocks on a real mosquitto")
