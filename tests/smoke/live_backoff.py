#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""A live page whose push channel is refused, in headless Chromium: it must try again
less and less often rather than every second (hundreds of open pages would otherwise
keep a clock busy). A small server of the test on 127.0.0.1 serves the page from
data/live and refuses /push, counting the attempts.

Argument: the folder with the pages (data/live). Skips (77) without Chromium."""
import http.server
import os
import shutil
import socketserver
import sys
import threading
import time

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, here)
pages = sys.argv[1]
if not shutil.which("chromium"):
    print("live back-off: chromium is not installed; skipped")
    sys.exit(77)
import live_browser  # noqa: E402

attempts = []


class Handler(http.server.BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def do_GET(self):
        path = self.path.split("?")[0]
        if path == "/push":
            attempts.append(time.monotonic())
            self.send_response(403)
            self.send_header("Content-Length", "0")
            self.send_header("Connection", "close")
            self.end_headers()
            return
        files = {"/": ("index.html", "text/html"), "/live.js": ("live.js", "text/javascript"),
                 "/live.css": ("live.css", "text/css")}
        if path not in files:
            self.send_response(404)
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        name, kind = files[path]
        with open(os.path.join(pages, name), "rb") as f:
            body = f.read().replace(b"{{query}}", b"")
        self.send_response(200)
        self.send_header("Content-Type", kind + "; charset=utf-8")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)


server = socketserver.ThreadingTCPServer(("127.0.0.1", 0), Handler)
server.daemon_threads = True
threading.Thread(target=server.serve_forever, daemon=True).start()
port = server.server_address[1]

seconds = 16
browser = live_browser.Browser()
try:
    session = browser.open(f"http://127.0.0.1:{port}/", 800, 600)
    time.sleep(seconds)
    offline = browser.evaluate(session, 'document.body.classList.contains("offline")')
finally:
    browser.close()
    server.shutdown()

gaps = [round(b - a, 1) for a, b in zip(attempts, attempts[1:])]
print(f"live back-off: {len(attempts)} attempts in {seconds} s, gaps {gaps}")
if not offline:
    print("live back-off: the page does not say it is offline")
    sys.exit(1)
# Every second would be about 16; doubling from one second gives five or six.
if not 2 <= len(attempts) <= 7:
    print("live back-off: the page does not back off")
    sys.exit(1)
if any(later < earlier * 0.9 for earlier, later in zip(gaps, gaps[1:]) if later < 8):
    print("live back-off: the waits do not grow")
    sys.exit(1)
print("live back-off: the page waits longer after each refusal")
