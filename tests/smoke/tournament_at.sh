#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The hall's start at a time of day on a real clock (under X, keys pressed as a user
# would) and a real mosquitto: the clock starts at that time and not before; a start
# still waiting when the arbiter resets the clock (Ctrl+R) does not start the new game.
#   tournament_at.sh PROGRAM_DIR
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
export event port
make_clock 1 "$app" '[WindowSize]\nIsMaximized=0\n'
start_x 0 0 wm
# A window shown while openbox is still starting can stay unmapped: wait for it first.
for _ in $(seq 100); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break; sleep 0.1; done

run() {
  phase() { state 1 1 | field phase; }
  start_at() { # $1 seconds from now, $2 the id
    mosquitto_pub $(hall) -t "kurenai/$event/command" -q 1 \
      -m "{\"command\":\"start\",\"id\":\"$2\",\"at\":\"$(date -d "+$1 seconds" +%H:%M:%S)\",\"time\":$(date +%s%3N)}"
  }
  start_program
  wait_for_window
  for _ in $(seq 40); do [ "$(phase)" = ready ] && break; sleep 0.25; done
  [ "$(phase)" = ready ] || { echo "the clock is not on the broker"; exit 1; }

  # A start 6 s ahead, and the arbiter's reset 2 s later: the time passes, nothing starts.
  start_at 6 at-reset
  sleep 2
  activate "$main"
  xdotool key ctrl+r
  sleep 6
  [ "$(phase)" = ready ] || { echo "the start of before the reset started the clock: $(state 1 1)"; exit 1; }

  # A start 4 s ahead: not before, then at its time.
  start_at 4 at-run
  local asked
  asked=$(date +%s%3N)
  sleep 2
  [ "$(phase)" = ready ] || { echo "started 2 s early"; exit 1; }
  for _ in $(seq 40); do [ "$(phase)" = running ] && break; sleep 0.2; done
  [ "$(phase)" = running ] || { echo "not started at its time: $(state 1 1)"; exit 1; }
  local late=$(( $(date +%s%3N) - asked - 4000 ))
  echo "started ${late} ms after its time (read through the broker, 0.2 s apart)"
  [ "$late" -lt 2500 ] || { echo "started too late"; exit 1; }
  kill -9 "$pid"; wait "$pid" 2>/dev/null || true
}

in_session run
echo "tournament at: the hall's start at a time started the clock then, and a reset dropped the one waiting"
