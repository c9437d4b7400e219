#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# speech_log.sh PROGRAM_FOLDER [SCREENSHOT_FOLDER]: the clock started with --speech-log
# plays three seconds of main time and a limit of ten to the loss on time. The log it
# appends to holds a line for every text the voice was given, on the monotonic clock of
# the run, and the count of the last nine seconds one a second as the figures show them.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/session.sh"
prepare "$1"
shots=${2:-}

printf '[MaxTime]\nValue=3\n[LimitTime]\nValue=10\n[WindowSize]\nIsMaximized=0\n' > "$app/Config.ini"
export log="$work/said.log" shots
# A line from before: the log is appended to, never emptied.
printf 'earlier\n' > "$log"
start_x 0 0 wm

run() {
  start_accessibility
  began=$(python3 -c 'import time; print(time.monotonic())')
  "$app/kurenai" --speech-log "$log" > "$work/log" 2>&1 &
  pid=$!
  wait_for_window
  xdotool mousemove --window "$main" 200 200 click 1
  # Three seconds, then ten of the limit: the count ends in the loss on time and its box.
  find_box 30 || { echo "no result box:"; cat "$log"; exit 1; }
  if [ -n "$shots" ]; then import -window root "$shots/speech_log.png" 2>/dev/null || true; fi
  ended=$(python3 -c 'import time; print(time.monotonic())')
  # Each line is on disk once it is written: the log is read with the box still open.
  export began ended
  python3 - "$log" <<'PY'
import os, re, sys
lines = open(sys.argv[1], encoding="utf-8").read().split("\n")
assert lines[0] == "earlier", f"the earlier line went: {lines[:2]}"
assert lines[-1] == "", "the last line is not ended"
began, ended = float(os.environ["began"]), float(os.environ["ended"])
said = []
for line in lines[1:-1]:
    m = re.fullmatch(r"(\d+\.\d{3})\t(taken|refused|no-voice)\t(.+)", line)
    assert m, f"not a line of the log: {line!r}"
    t = float(m[1])
    assert began <= t <= ended, f"{t} is not within the run's {began}..{ended}: {line!r}"
    assert m[2] == "taken", f"the voice did not take it: {line!r}"
    said.append((t, m[3]))
times = [t for t, _ in said]
assert times == sorted(times), "the times go back"
count = {text: t for t, text in said if re.fullmatch(r"<NUM VAL=[1-9]>。", text)}
assert len(count) == 9, f"the count of the last nine seconds is not all there: {said}"
ts = [count[f"<NUM VAL={k}>。"] for k in range(1, 10)]
gaps = [b - a for a, b in zip(ts, ts[1:])]
assert all(0.7 <= g <= 1.3 for g in gaps), f"the count is not one a second: {gaps}"
over = [t for t, text in said if "たいむお'ーばー" in text]
assert over and 0.7 <= over[0] - ts[-1] <= 1.3, f"the time over does not follow the count by a second: {said}"
print(f"{len(said)} texts logged, the count one a second ({min(gaps):.3f}..{max(gaps):.3f} s apart)")
PY
  kill "$pid"
}

in_session run
echo "speech log: every text with its time, the count one a second"
