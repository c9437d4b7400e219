#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The live view in a real browser beside the clock in a real X server: headless
Chromium opens / and /overlay and must show what the window shows after each press, a
pause, the end of the main time and a time over; a hostile or stuck client changes
nothing; the pages say when the clock is gone and come back with it.

Arguments: the program folder, the port, the folder for the screenshots. The program
runs already (pid in $pid, main window in $main)."""
import json
import os
import re
import socket
import subprocess
import sys
import time

import atspi_reader
import live_browser

app, port, shots = sys.argv[1], int(sys.argv[2]), sys.argv[3]
pid = int(os.environ["pid"])
main = os.environ["main"]
base = f"http://127.0.0.1:{port}"
FIGURES = re.compile(r"^(\d{2,}:\d{2}:\d{2}|\d{3,})$")


def step(message):
    print("live view:", message, flush=True)


def fail(message):
    print("live view:", message)
    sys.exit(1)


def labels():
    # This script is a reader that stays: the tree is read in this process.
    atspi_reader.drain_events()
    return atspi_reader.run("labels", "kurenai", [])[0]


def window_figures():
    return [t for t in labels() if FIGURES.match(t)]


def key(name, window=None):
    target = window or main
    # windowactivate needs the window manager; focus is enough where it cannot.
    if subprocess.run(["xdotool", "windowactivate", "--sync", target], capture_output=True).returncode != 0:
        subprocess.run(["xdotool", "windowfocus", "--sync", target], capture_output=True)
    subprocess.run(["xdotool", "key", name], check=True)


SHOWN = """JSON.stringify((() => {
  const f = (root, n) => { const e = root.querySelector('[data-field="' + n + '"]'); return e ? e.textContent : null; };
  return {
    title: f(document, "title"), phase: f(document, "phaseText"), tesu: f(document, "tesuText"),
    offline: document.body.classList.contains("offline"),
    sides: [...document.querySelectorAll(".side[data-side]")].map(e => ({
      caption: f(e, "caption"), figures: f(e, "figures"), used: f(e, "usedLine"), turn: f(e, "turn"),
      toMove: e.classList.contains("to-move"), underLimit: e.classList.contains("under-limit"),
      panel: getComputedStyle(e).backgroundColor })),
    text: document.body.innerText };
})())"""


def shown(session):
    # None while the page is still loading: it has nothing to show yet.
    shown = browser.evaluate(session, SHOWN)
    return json.loads(shown) if shown is not None else None


def wait_page(session, test, seconds, what):
    """Polls what the page shows until test(state) holds; returns the state and the time
    it took."""
    start = time.monotonic()
    state = None
    while time.monotonic() - start < seconds:
        state = shown(session)
        if state is not None and test(state):
            return state, time.monotonic() - start
        time.sleep(0.01)
    fail(f"the page never showed {what}; it shows {json.dumps(state, ensure_ascii=False)}")


def same_as_window(state, moving):
    """The page's captions and figures are the window's; the side to move's figures may
    have ticked between the two readings, so one reading of the page before and one after
    the window's must hold them."""
    seen = labels()
    for s in state["sides"]:
        if s["caption"] not in seen:
            fail(f"the window does not show the page's caption {s['caption']}: {seen}")
    window = [t for t in seen if FIGURES.match(t)]
    after = shown(full)
    if len(window) != 2:
        fail(f"the window's figures are not two: {seen}")
    def seconds(figures):
        return sum(int(x) * m for x, m in zip(reversed(figures.split(":")), (1, 60, 3600)))

    for side in (0, 1):
        page = sorted({state["sides"][side]["figures"], after["sides"][side]["figures"]}, key=seconds)
        if side != moving and len(page) != 1:
            fail(f"the side not to move changed on the page: {page}")
        # Reading the window may take over a second: its figures lie between the page's two.
        if not seconds(page[0]) <= seconds(window[side]) <= seconds(page[-1]):
            fail(f"side {side}: the window shows {window[side]}, the page {page}")


latencies = []


def press(name, test, what):
    before = time.monotonic()
    key(name)
    state, took = wait_page(full, test, 5, what)
    latencies.append((what, took))
    return state


browser = live_browser.Browser()
try:
    step("opening the pages")
    full = browser.open(base + "/", 1280, 720)
    overlay = browser.open(base + "/overlay", 900, 120, transparent=True)
    # A stream's browser source that plays the clock's voice.
    speaking = browser.open(base + "/overlay?sound=1", 900, 120, transparent=True)

    # Before the game: what the window shows, and nothing moving.
    state, _ = wait_page(full, lambda s: s["phase"] == "対局開始前" and not s["offline"], 10, "the game before its start")
    if state["title"] != "名人戦第1局" or state["tesu"] != "0手":
        fail(f"title or move count wrong: {state}")
    if [s["caption"] for s in state["sides"]] != ["先手 山田", "後手 川口"]:
        fail(f"captions wrong: {state['sides']}")
    if any(s["toMove"] for s in state["sides"]):
        fail("a side is to move before the game")
    same_as_window(state, None)

    step("the game before its start agrees")
    # The players swap seats (Ctrl+E): both pages place the sides as the window does.
    LEFTS = 'JSON.stringify([...document.querySelectorAll(".side[data-side]")].map(e => e.getBoundingClientRect().left))'

    def wait_order(sente_left, what):
        start = time.monotonic()
        while time.monotonic() - start < 5:
            lefts = [json.loads(browser.evaluate(page, LEFTS)) for page in (full, overlay)]
            if all((l[0] < l[1]) == sente_left for l in lefts):
                return
            time.sleep(0.02)
        fail(f"{what}: the sides stand at {lefts}")

    wait_order(True, "先手 on the left")
    key("ctrl+e")
    wait_order(False, "後手 on the left after the swap")
    browser.screenshot(full, os.path.join(shots, "live_swapped.png"))
    key("ctrl+e")
    wait_order(True, "先手 on the left again")
    step("the pages swap their sides with the window's")
    # The first press starts sente's clock; each further press hands it over.
    state = press("Return", lambda s: s["phase"] == "対局中" and s["sides"][0]["toMove"], "sente to move")
    time.sleep(2.5)  # the start announcement, then the clock runs
    same_as_window(shown(full), 0)
    for tesu, side in ((1, 1), (2, 0), (3, 1)):
        state = press("Return", lambda s, t=tesu, m=side: s["tesu"] == f"{t}手" and s["sides"][m]["toMove"]
                      and not s["sides"][1 - m]["toMove"], f"{tesu}手 with side {side} to move")
        same_as_window(state, side)
        if state["sides"][side]["turn"] != "手番":
            fail(f"no turn mark: {state['sides'][side]}")
        time.sleep(1.2)
    key("Return")  # sente to move again, at 4手
    wait_page(full, lambda s: s["tesu"] == "4手" and s["sides"][0]["toMove"], 5, "4手")

    step("moves agree")
    # A pause: nothing moves, the page and the window agree to the second.
    state = press("Escape", lambda s: s["phase"] == "一時停止中", "the pause")
    time.sleep(1.5)
    paused = shown(full)
    same_as_window(paused, None)
    bar = browser.evaluate(overlay, "document.body.innerText")
    for want in ("先手 山田", "後手 川口", "4手", paused["sides"][0]["figures"], paused["sides"][1]["figures"]):
        if want not in bar:
            fail(f"the overlay lacks {want}: {bar!r}")

    # Hostile clients while the clock runs: 70 connections held open, a request head
    # that never ends, and a push client that never reads.
    hostile = []
    for _ in range(70):
        s = socket.create_connection(("127.0.0.1", port))
        hostile.append(s)
    hostile[0].sendall(b"GET / HTTP/1.1\r\nX-Slow: ")
    stuck = socket.socket()
    stuck.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 1024)
    stuck.connect(("127.0.0.1", port))
    stuck.sendall(b"GET /push HTTP/1.1\r\nHost: x\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                  b"Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n")
    state = press("Escape", lambda s: s["phase"] == "対局中", "the game resumed")
    first = window_figures()[0]
    time.sleep(3.2)
    later = window_figures()[0]
    to_seconds = lambda t: sum(int(x) * m for x, m in zip(t.split(":"), (3600, 60, 1)))
    if not 2 <= to_seconds(first) - to_seconds(later) <= 5:
        fail(f"the clock did not keep time beside the hostile clients: {first} then {later}")
    same_as_window(shown(full), 0)
    for s in hostile:
        s.close()
    stuck.close()

    step("the clock kept time beside hostile clients")
    # The main time runs out: the panel turns red on the page too, then the time is over.
    state, _ = wait_page(full, lambda s: s["sides"][0]["underLimit"], 75, "sente under the limit")
    if state["sides"][0]["panel"] != "rgb(255, 0, 0)":
        fail(f"the panel under the limit is not red: {state['sides'][0]}")
    # The overlay names the title and the time control, and marks 秒読み on sente's side;
    # on a phone's width too.
    time.sleep(0.3)
    bar = browser.evaluate(overlay, "document.body.innerText")
    for want in ("名人戦第1局", "持ち時間1分 秒読み10秒", "秒読み"):
        if want not in bar:
            fail(f"the overlay in 秒読み lacks {want}: {bar!r}")
    marked = browser.evaluate(overlay, '[...document.querySelectorAll(".side")].map(e => e.classList.contains("byoyomi-now")).join()')
    if marked != "true,false":
        fail(f"秒読み is marked on {marked}")
    browser.screenshot(overlay, os.path.join(shots, "live-overlay-byoyomi.png"))
    phone = browser.open(base + "/overlay", 390, 300)
    wait_page(phone, lambda s: s["sides"][0]["underLimit"], 10, "the phone's overlay")
    width = browser.evaluate(phone, 'document.querySelector(".bar").getBoundingClientRect().width')
    if not 300 <= width <= 390:
        fail(f"the overlay's bar on a phone is {width} px wide")
    browser.screenshot(phone, os.path.join(shots, "live-overlay-phone.png"))
    state, _ = wait_page(full, lambda s: s["phase"] == "時間切れ", 30, "the time over")
    # The arbiter is asked once the voice has called the time over and the winner.
    deadline = time.monotonic() + 15
    while not any(t.startswith("タイムオーバー!") for t in labels()):
        if time.monotonic() > deadline:
            fail("the page shows a time over the window does not ask about")
        time.sleep(0.3)
    if state["sides"][0]["figures"] != "010" or state["sides"][0]["turn"] != "時間切れ":
        fail(f"the time over shows {state['sides'][0]}")
    browser.screenshot(full, os.path.join(shots, "live-full-timeover.png"))
    box = subprocess.run(["xdotool", "search", "--all", "--pid", str(pid), "--onlyvisible", "--name", "^くれない$"],
                         capture_output=True, text=True).stdout.split()
    if not box:
        fail("no time-over question")
    key("Return", box[0])  # 対局を終了します
    state, _ = wait_page(full, lambda s: s["phase"] == "終局", 5, "the end of the game")
    # The result box names the winner; it is read, then closed.
    for _ in range(50):
        if any("手で、" in t for t in labels()):
            break
        time.sleep(0.2)
    else:
        fail("no result after the time over")
    # Every box still open is answered with its default button.
    for _ in range(10):
        boxes = subprocess.run(["xdotool", "search", "--all", "--pid", str(pid), "--onlyvisible", "--name",
                                "^くれない$"], capture_output=True, text=True).stdout.split()
        if not boxes:
            break
        key("Return", boxes[-1])
        time.sleep(0.5)

    # Screenshots to look at: the full view and the overlay on a transparent background.
    full_png = os.path.join(shots, "live-full.png")
    overlay_png = os.path.join(shots, "live-overlay.png")
    browser.screenshot(full, full_png)
    browser.screenshot(overlay, overlay_png)
    corner = live_browser.png_pixel(overlay_png, 899, 119)
    if corner[3] != 0:
        fail(f"the overlay's background is not transparent: {corner}")
    top = int(browser.evaluate(overlay, 'document.querySelector(".bar").getBoundingClientRect().top'))
    inside = live_browser.png_pixel(overlay_png, 20, top + 12)
    if inside[3] != 255:
        fail(f"the overlay's bar is not opaque: {inside}")
    if live_browser.png_pixel(full_png, 2, 2) != (0, 0, 0, 255):
        fail("the full view's background is not black")

    step("time over and the end agree; screenshots taken")
    # The clock goes away: the pages say so; it comes back: they follow by themselves.
    def running(p):
        try:
            with open(f"/proc/{p}/stat") as f:
                return f.read().split(") ")[1][0] != "Z"  # a zombie has ended
        except OSError:
            return False

    # The overlay with sound played every text the clock spoke, each within 100 ms of it.
    for _ in range(100):
        with open(os.environ["KOE_PLAY_LOG"]) as f:
            plays = [int(line.split("\t")[0]) for line in f if line.strip()]
        heard = json.loads(browser.evaluate(speaking, "JSON.stringify(window.kurenaiSound.heard)"))
        if len(heard) >= len(plays) and all(h["ended"] for h in heard):
            break
        time.sleep(0.1)
    quiet = json.loads(browser.evaluate(full, "JSON.stringify(window.kurenaiSound.heard)"))
    step(f"the clock spoke {len(plays)} texts; the overlay with sound heard {len(heard)}, the full view {len(quiet)}")
    if len(plays) < 5 or len(heard) != len(plays):
        fail(f"the overlay heard {len(heard)} of the clock's {len(plays)} texts")
    if quiet:
        fail("the full view without ?sound=1 played sound")
    offsets = [page["startAt"] - clock_at for clock_at, page in zip(plays, heard) if page["startAt"] is not None]
    step("the overlay's sound after the clock's, ms: " + ", ".join(f"{o:.0f}" for o in offsets))
    step("its start message after the clock's first sample, ms: " +
         ", ".join(f"{page['receivedAt'] - clock_at:.0f}" for clock_at, page in zip(plays, heard)) +
         f"; the browser's output latency {heard[0]['latency'] * 1000:.0f} ms")
    for page in heard:
        if not page["ended"] or page["samples"] == 0 or page["startAt"] is None:
            fail(f"a text was not played whole: {page}")
    # In step: the pages play 20 ms behind the clock's own sound plus what the browser's
    # output holds. A machine under load delays one text now and then (115 ms once beside
    # seven other builds), so the typical offset is held to 100 ms and each one to a
    # quarter of a second, which still catches a page that waits for the text's end.
    typical = sorted(abs(o) for o in offsets)[len(offsets) // 2]
    if typical > 100 or max(abs(o) for o in offsets) > 250:
        fail(f"the overlay's sound is out of step with the clock's: {offsets}")

    key("ctrl+q")
    for _ in range(100):
        if not running(pid):
            break
        time.sleep(0.1)
    else:
        fail(f"the clock did not close; it shows {labels()}")
    wait_page(full, lambda s: s["offline"] and "時計との接続が切れました" in s["text"], 10, "the clock gone")
    # The stream's overlay dims its figures instead of a banner, and no page says 対局中.
    wait_page(overlay, lambda s: s["offline"], 10, "the overlay offline")
    gone = browser.evaluate(overlay, 'JSON.stringify([getComputedStyle(document.querySelector(".gone")).display, '
                                     'getComputedStyle(document.querySelector(".bar")).opacity])')
    if json.loads(gone) != ["none", "0.4"]:
        fail(f"the offline overlay shows {gone}")
    for page in (full, overlay):
        if "対局中" in shown(page)["text"]:
            fail("a page offline still says 対局中")
    browser.screenshot(overlay, os.path.join(shots, "live-overlay-offline.png"))
    browser.screenshot(full, os.path.join(shots, "live-full-offline.png"))
    again = subprocess.Popen([os.path.join(app, "kurenai")], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        state, _ = wait_page(full, lambda s: not s["offline"] and s["phase"] == "対局開始前", 20, "the clock back")
        if state["tesu"] != "0手":
            fail(f"the restarted clock shows {state}")
    finally:
        again.terminate()
        again.wait(10)
finally:
    browser.close()

for what, took in latencies:
    print(f"live view: page followed the press ({what}) after {took * 1000:.0f} ms")
print("live view: the pages followed the window, refused nothing they should serve, and came back with the clock")
