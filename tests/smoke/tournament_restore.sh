#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A clock of an event killed mid-game and started again, its recovery copy taken (はい):
# the board's topic on a real mosquitto then holds the restored game (paused, its move
# count and figures as at the kill, a fresh time stamp, the new clock's connection), and
# the board is online again after the will had it offline.
#   tournament_restore.sh PROGRAM_DIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/broker.sh"
broker_tools || exit 77
. "$here/session.sh"
prepare "$1"
chmod 755 "$work"
trap 'kill $(jobs -p) 2>/dev/null || true; kill -9 ${broker:-} 2>/dev/null || true; rm -rf "$work"' EXIT
event=test大会
make_broker 1
start_broker
export event port # for the session's shell
make_clock 1 "$app" '[Taikyokusha]\nName0=羽生\nName1=藤井\n[WindowSize]\nIsMaximized=0\n'
start_x 0 0 wm
# A window shown while openbox is still starting can stay unmapped: wait for it first.
for _ in $(seq 100); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break; sleep 0.1; done

run() {
  start_accessibility
  enter() { activate "$main"; xdotool key Return; sleep 0.6; }
  start_program
  wait_for_window
  # Started by the hall, then three moves: gote to move when it is killed.
  for _ in $(seq 40); do [ "$(state 1 1 | field phase)" = ready ] && break; sleep 0.25; done
  hall_says start r1
  for _ in $(seq 40); do [ "$(state 1 1 | field phase)" = running ] && break; sleep 0.25; done
  sleep 1
  enter; enter; enter
  sleep 3
  local before
  before=$(state 1)
  [ "$(echo "$before" | field tesu)" = 3 ] || { echo "before the kill: $before"; exit 1; }
  kill -9 "$pid"; wait "$pid" 2>/dev/null || true
  local killed_at
  killed_at=$(date +%s%3N)
  for _ in $(seq 40); do [ "$(online 1 1)" = 0 ] && break; sleep 0.25; done
  [ "$(online 1 1)" = 0 ] || { echo "the killed clock is not offline"; exit 1; }

  start_program
  answer_recovery Return
  wait_for_window
  local after
  for _ in $(seq 40); do
    after=$(state 1 1)
    [ "$(echo "$after" | field phase)" = paused ] && break
    sleep 0.25
  done
  [ "$(echo "$after" | field phase)" = paused ] || { echo "the restored game is not on the broker: $after"; exit 1; }
  [ "$(echo "$after" | field tesu)" = 3 ] || { echo "restored move count: $after"; exit 1; }
  [ "$(echo "$after" | field teban)" = 1 ] || { echo "restored side to move: $after"; exit 1; }
  [ "$(echo "$after" | field clock)" != "$(echo "$before" | field clock)" ] || { echo "the state is the killed clock's: $after"; exit 1; }
  [ "$(echo "$after" | field time)" -gt "$killed_at" ] || { echo "the state is older than the kill: $after"; exit 1; }
  [ "$(online 1 1)" = 1 ] || { echo "the restored clock is not online"; exit 1; }
  python3 - "$before" "$after" <<'PY'
import json, sys
def seconds(t):
    h, m, s = (int(x) for x in t.split(":"))
    return h * 3600 + m * 60 + s
before, after = (json.loads(a) for a in sys.argv[1:])
for side in (0, 1):
    b, a = before["sides"][side]["figures"], after["sides"][side]["figures"]
    # The state before the kill is at most a second old, the copy at most a second
    # behind the kill, and gote's clock ran between the two.
    if not 0 <= seconds(b) - seconds(a) <= 3:
        sys.exit(f"side {side}: {b} on the broker before the kill, {a} restored")
    print(f"side {side}: {b} before the kill, {a} restored")
PY
  [ -n "${KURENAI_SHOTS:-}" ] && import -window root "$KURENAI_SHOTS/tournament-restored.png" 2>/dev/null || true
  kill -9 "$pid"; wait "$pid" 2>/dev/null || true
}

in_session run
echo "tournament restore: a killed clock's game, restored, is on its board's topic paused with its figures"
