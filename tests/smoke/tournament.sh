#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Three real clocks of one event (offscreen) on a real mosquitto started here on
# 127.0.0.1 with its own users and ACL: their states on the broker, start, pause and
# resume of every board by the hall's messages, a command of a board's user refused by
# the ACL, the broker killed for 20 s mid-game and started again (the clocks keep time,
# the states are fresh after), and a clock killed (offline by its last will).
#   tournament.sh PROGRAM_DIR
set -euo pipefail
program=$1
here=$(cd "$(dirname "$0")" && pwd)
. "$here/broker.sh"
broker_tools || exit 77

work=$(mktemp -d)
chmod 755 "$work" # mosquitto started as root reads its files as its own user
pids=()
cleanup() { for p in "${pids[@]}" ${broker:-}; do kill -9 "$p" 2>/dev/null || true; done; kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT
event=test大会
boards=3
make_broker $boards
start_broker

# Waits until every board's phase is $1.
all_in() {
  local want=$1 b p
  for _ in $(seq 40); do
    local ok=1
    for b in $(seq $boards); do
      p=$(state "$b" 2 | field phase)
      [ "$p" = "$want" ] || { ok=0; break; }
    done
    [ $ok = 1 ] && return 0
    sleep 0.25
  done
  echo "not every board is $want:"; for b in $(seq $boards); do state "$b" 1; echo; done; exit 1
}

# The clocks: a program folder each, the password beside Config.ini in Secrets.ini.
export QT_QPA_PLATFORM=offscreen
start_clock() {
  local b=$1 dir="$work/clock$1"
  if [ ! -d "$dir" ]; then
    cp -r "$program" "$dir"
    make_clock "$b" "$dir"
  fi
  "$dir/kurenai" > "$work/clock$b.log" 2>&1 &
  pids[$b]=$!
}
for b in $(seq $boards); do start_clock "$b"; done
all_in ready
for b in $(seq $boards); do
  [ "$(state "$b" | field board)" = "$b" ] || { echo "board $b's state lacks its number"; exit 1; }
  [ "$(mosquitto_sub $(hall) -t "kurenai/$event/boards/$b/online" -C 1 -W 5)" = 1 ] || { echo "board $b not online"; exit 1; }
done

# A board's user may not command: the broker drops it, no clock starts.
mosquitto_pub -u board1 -P pw1 -h 127.0.0.1 -p "$port" -t "kurenai/$event/command" -q 1 -m '{"command":"start","id":"rogue"}'
sleep 1.5
all_in ready

# 大会本部 started with --hall under a window manager: its 全対局開始 (Alt+S), answered
# はい (Alt+Y), starts every board.
. "$here/session.sh"
start_x 0 0 wm
hall_dir="$work/hall"
cp -r "$program" "$hall_dir"
printf '[Tournament]\nBroker=127.0.0.1:%s\nUser=hall\nEvent=%s\n' "$port" "$event" > "$hall_dir/Config.ini"
printf '[Tournament]\nPassword=hall-pw\n' > "$hall_dir/Secrets.ini"
# The hall's windows on the screen (its main window, then its question).
viewable_halls() {
  local w
  for w in $(xdotool search --name '大会本部' 2>/dev/null || true); do
    xwininfo -id "$w" 2>/dev/null | grep -q 'IsViewable' && echo "$w"
  done
  return 0
}
QT_QPA_PLATFORM=xcb "$hall_dir/kurenai" --hall > "$work/hall.log" 2>&1 &
pids[0]=$!
for _ in $(seq 100); do
  window=$(viewable_halls | head -n1)
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || { echo "大会本部 did not open:"; cat "$work/hall.log"; for w in $(xdotool search --name "." 2>/dev/null); do xwininfo -id "$w" | grep -E "xwininfo|Map State|geometry"; done; exit 1; }
sleep 1
key_in "$window" alt+s
sleep 0.8
question=$(viewable_halls | grep -vx "$window" | head -n1 || true)
[ -n "$question" ] || { echo "全対局開始 asked nothing"; exit 1; }
[ -n "${KURENAI_SHOTS:-}" ] && import -window root "$KURENAI_SHOTS/hall-question.png" 2>/dev/null || true
key_in "$question" alt+y
all_in running
[ -n "${KURENAI_SHOTS:-}" ] && { sleep 1; import -window root "$KURENAI_SHOTS/hall-running.png" 2>/dev/null || true; }
kill "${pids[0]}"

# The hall's messages pause and resume every board.
hall_says pause r1-pause
all_in paused
# The same id again does nothing: the clocks stay paused.
hall_says resume r1-pause
sleep 1
all_in paused
hall_says resume r1-resume
all_in running

# The broker lost for 20 s mid-game: the clocks go on; when it is back their states are
# fresh (the broker kept nothing) and on time.
before=$(state 1 | figures 0)
kill -9 "$broker"; wait "$broker" 2>/dev/null || true
sleep 20
for b in $(seq $boards); do kill -0 "${pids[$b]}" || { echo "clock $b ended while the broker was away"; exit 1; }; done
start_broker
sleep 0.5
# Back within the library's longest wait between attempts (30 s).
for _ in $(seq 70); do [ -n "$(state 1 1)" ] && break; done
after=$(state 1 5)
[ -n "$after" ] || { echo "board 1 did not publish again after the broker came back"; exit 1; }
[ "$(echo "$after" | field phase)" = running ] || { echo "board 1 after the broker's return: $after"; exit 1; }
python3 - "$before" "$(echo "$after" | figures 0)" <<'PY'
import sys
def seconds(t):
    h, m, s = (int(x) for x in t.split(":"))
    return h * 3600 + m * 60 + s
spent = seconds(sys.argv[1]) - seconds(sys.argv[2])
# At least the 20 s the broker was away went by on the clock, and not much more than the
# wait for the reconnection (at most 30 s after the restart) on top.
if not 20 <= spent <= 60:
    sys.exit(f"sente's clock moved {spent} s while the broker was away for 20 s")
PY
stamp=$(echo "$after" | field time)
now=$(date +%s%3N)
[ $((now - stamp)) -lt 5000 ] || { echo "board 1's state is stale: $after"; exit 1; }

# A clock killed is offline by its will.
kill -9 "${pids[2]}"
for _ in $(seq 40); do
  [ "$(mosquitto_sub $(hall) -t "kurenai/$event/boards/2/online" -C 1 -W 2)" = 0 ] && break
  sleep 0.25
done
[ "$(mosquitto_sub $(hall) -t "kurenai/$event/boards/2/online" -C 1 -W 2)" = 0 ] || { echo "board 2 not offline after its end"; exit 1; }
echo "tournament: three clocks on the broker, started by 大会本部's button, paused and resumed by the hall's messages, a board's command refused, the broker lost for 20 s and back, a killed clock offline by its will"
