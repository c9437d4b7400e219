#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The clock on the desktop's own sound server: PipeWire with its PulseAudio server and
# wireplumber, in a runtime folder and on a session bus of their own, playing into a null
# sink that is recorded. The move sound must be in the recording at every press, and the
# voice at the start and at the tick of 秒読み that speaks; their delays from the press (or
# the tick) are printed.
# Then the server is stopped in the middle of the game and started again: no box comes,
# the clock runs on, the window says once that the sound is gone, and the move sound and
# the voice come back by themselves. $2 is where the screenshot is left.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/session.sh"
python=/usr/bin/python3
for c in pipewire wireplumber pipewire-pulse pactl parec sox; do
  command -v "$c" >/dev/null || { echo "SKIP: $c is missing (scripts/setup installs it)"; exit 77; }
done
"$python" -c 'import numpy' 2>/dev/null || { echo "SKIP: python3-numpy is missing (scripts/setup installs it)"; exit 77; }
prepare "$1"
shots=${2:-$work}
export python shots

# No main time and 30 s of 秒読み: the voice says 10秒 at the tenth second of a move and
# nothing before, so the presses of short moves are heard alone.
printf '[MaxTime]\nValue=0\n[LimitTime]\nValue=30\n[WindowSize]\nIsMaximized=0\n' > "$app/Config.ini"
sox "$app/Data/decision2.mp3" -t raw -r 48000 -e signed -b 16 -c 1 "$work/move.raw"
start_x 0 0 wm

# The three servers in the order they need each other, the null sink made the default,
# and its monitor recorded into $work/rec$1.raw.
start_sound() {
  pipewire >>"$work/pipewire.log" 2>&1 &
  echo $! >"$work/pipewire.pid"
  sleep 0.3
  wireplumber >>"$work/pipewire.log" 2>&1 &
  echo $! >"$work/wireplumber.pid"
  sleep 0.3
  # On a loaded machine the PulseAudio server now and then gives up at its start ("File
  # exists" on its socket folder): it is started again, up to three times.
  local ok="" attempt
  for attempt in 1 2 3; do
    pipewire-pulse >>"$work/pipewire.log" 2>&1 &
    echo $! >"$work/pipewire-pulse.pid"
    for _ in $(seq 50); do
      pactl info >/dev/null 2>&1 && { ok=1; break; }
      kill -0 "$(cat "$work/pipewire-pulse.pid")" 2>/dev/null || break
      sleep 0.1
    done
    [ -n "$ok" ] && break
    kill "$(cat "$work/pipewire-pulse.pid")" 2>/dev/null || true
    wait "$(cat "$work/pipewire-pulse.pid")" 2>/dev/null || true
    echo "the PulseAudio server of PipeWire did not start (attempt $attempt)" >&2
    rm -rf "$XDG_RUNTIME_DIR/pulse"
    sleep 0.5
  done
  [ -n "$ok" ] || { echo "the PulseAudio server of PipeWire did not start"; cat "$work/pipewire.log"; exit 1; }
  for _ in $(seq 50); do
    pactl load-module module-null-sink sink_name=recorded >/dev/null 2>&1 && break
    sleep 0.1
  done
  pactl set-default-sink recorded
  recording="$work/rec$1.raw"
  parec -d recorded.monitor --format=s16le --rate=48000 --channels=1 --raw --latency-msec=10 >"$recording" &
  echo $! >"$work/parec.pid"
  for _ in $(seq 50); do [ -s "$recording" ] && break; sleep 0.05; done
  : >"$work/marks$1"
  marks="$work/marks$1"
}

stop_sound() {
  local p
  for p in parec pipewire-pulse wireplumber pipewire; do
    kill "$(cat "$work/$p.pid")" 2>/dev/null || true
    wait "$(cat "$work/$p.pid")" 2>/dev/null || true
  done
}

# Where the recording stands now, in seconds.
now_in_recording() {
  echo "$(stat -c %s "$recording")" | awk '{ printf "%.3f", $1 / 96000 }'
}

# A press of Enter, marked in the recording: the sound $1 (move or voice) is due at it, and
# the voice at the tick $2 seconds after it, when given.
press() {
  local at
  at=$(now_in_recording)
  xdotool key Return
  echo "$1 $at" >>"$marks"
  [ -z "${2:-}" ] || echo "voice $(echo "$at $2" | awk '{ printf "%.3f", $1 + $2 }')" >>"$marks"
}

# Four short moves, each with its move sound, then one to its tenth second, when the voice
# says 10秒.
play_moves() {
  local i
  for i in 1 2 3 4; do
    press move
    sleep 1.5
  done
  press move 10
  sleep 10.8
}

# Checks every mark of the recording $1: each sound present, its delay printed.
check_recording() {
  local found
  found=$("$python" "$here/sound_onsets.py" "$work/rec$1.raw" "$work/move.raw" "$work/marks$1")
  echo "$found" | sed 's/^/  /'
  if echo "$found" | grep -q ' none$'; then
    echo "a sound is missing from the recording (every sound found in it:)"
    "$python" "$here/sound_onsets.py" "$work/rec$1.raw" "$work/move.raw" - | sed 's/^/  /'
    cp "$work/rec$1.raw" "$work/marks$1" "$shots/"
    echo "the recording is left in $shots/rec$1.raw"
    exit 1
  fi
  # Heard at the press, not later: a sound more than 300 ms after it belongs to no press.
  echo "$found" | awk '$3 > 300 { bad = 1 } END { exit bad }' ||
    { echo "a sound came more than 300 ms after its press or tick"; exit 1; }
}

no_box() {
  if find_box 0; then
    echo "a box came during the game: $1"
    labels
    import -window root "$shots/pipewire-box.png" 2>/dev/null || true
    exit 1
  fi
}

run() {
  export XDG_RUNTIME_DIR="$work/runtime"
  mkdir -m 700 "$XDG_RUNTIME_DIR"
  unset PULSE_SERVER PIPEWIRE_REMOTE
  trap stop_sound EXIT
  start_sound 1
  start_accessibility
  start_program
  wait_for_window
  activate "$main"
  # The start is announced; the clock starts once it has been said.
  press voice
  sleep 2.5
  play_moves
  echo "sound at each press and tick:"
  check_recording 1
  no_box "with the sound server running"

  stop_sound
  sleep 0.5
  local before
  before=$(labels | grep -E '^[0-9]+手$' || true)
  xdotool key Return
  sleep 1.5
  xdotool key Return
  sleep 1.5
  no_box "after the sound server stopped"
  wait_for_text 'サウンドサーバー' 5 ||
    { echo "the window does not say that the sound is gone:"; echo "$seen"; exit 1; }
  local said
  said=$(echo "$seen" | grep -c 'サウンドサーバー' || true)
  [ "$said" -eq 1 ] || { echo "the loss is said $said times:"; echo "$seen"; exit 1; }
  local after
  after=$(labels | grep -E '^[0-9]+手$' || true)
  [ -n "$after" ] && [ "$before" != "$after" ] ||
    { echo "the presses without sound ended no move ($before, $after)"; exit 1; }
  import -window root "$shots/pipewire-server-gone.png"

  start_sound 2
  # The sound comes back by itself: no press needed for it.
  wait_for_text '音が戻りました' 10 ||
    { echo "the window does not say that the sound is back:"; echo "$seen"; exit 1; }
  play_moves
  echo "sound at each press and tick after the server came back:"
  check_recording 2
  no_box "after the sound server came back"
  import -window root "$shots/pipewire-server-back.png"
  quit_program
  stop_sound
}

in_session run
echo "PipeWire: the move sound and the voice at every press and tick, also after the server came back"
