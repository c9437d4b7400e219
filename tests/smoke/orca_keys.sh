#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Needs the Orca screen reader (skipped when it is missing). A game played with the keyboard
# alone, with and without Orca listening, counting the moves exactly: Enter, then both
# players' own keys; Orca started before the clock and after it (the accessibility
# bridge's key handling then comes behind or in front of the clock's own). Keys come
# through the X server's test extension, as a keyboard sends them.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/session.sh"
. "$here/orca_session.sh"
need_orca
prepare "$1"
start_x 251 290 wm

run() {
  start_accessibility
  # $1: none, before or after (Orca against the clock's start); $2: enter or players.
  game() {
    echo "Orca: $1, keys: $2" >&2
    rm -rf "$app/TaikyokuData"
    if [ "$2" = players ]; then
      printf '[WindowSize]\nIsMaximized=0\n[PlayerKeys]\nEnabled=1\nLeft=Shift_L\nRight=Shift_R\n' > "$app/Config.ini"
    else
      printf '[WindowSize]\nIsMaximized=0\n' > "$app/Config.ini"
    fi
    [ "$1" = before ] && start_orca
    start_program
    wait_for_window
    if [ "$1" = after ]; then start_orca; sleep 1; activate "$main"; fi
    local presses key i
    if [ "$2" = players ]; then
      # 後手 (right, Shift_R: key code 62) starts; then each player in turn, more than
      # the half-second lock-out apart.
      presses=9
      for i in $(seq 0 $((presses - 1))); do
        if [ $((i % 2)) -eq 0 ]; then key=62; else key=50; fi
        xdotool key "$key"; sleep 0.7
      done
    else
      presses=15
      for i in $(seq "$presses"); do xdotool key Return; sleep 0.3; done
    fi
    wait_for_label "^$((presses - 1))手$" 5 ||
      { echo "Orca $1, $2: $presses presses, expected $((presses - 1))手"; echo "$seen" | grep '手$'; cat "$work/log"; exit 1; }
    sleep 1.5
    seen=$(labels)
    echo "$seen" | grep -qx "$((presses - 1))手" ||
      { echo "Orca $1, $2: moves came later"; echo "$seen" | grep '手$'; exit 1; }
    kill "$pid"; wait "$pid" 2>/dev/null || true
    [ "$1" = none ] || stop_orca
  }
  for keys in enter players; do
    for orca in none after before; do game "$orca" "$keys"; done
  done
  grep -a 'keyEventError' "$work/log" >&2 || true
}
in_session run
