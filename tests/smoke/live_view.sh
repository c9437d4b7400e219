#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The live view beside the clock in a real X server, read by headless Chromium
# (live_view.py). $1 the program folder, $2 where the screenshots stay.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/session.sh"
prepare "$1"
export shots=${2:-$work}
mkdir -p "$shots"

# A free port on the loopback; a main time of one minute and 10 s a move after it.

port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
printf '[MaxTime]\nValue=60\n[LimitTime]\nValue=10\n[WindowSize]\nIsMaximized=0\n[LiveView]\nEnabled=1\nPort=%s\nLan=0\n' \
  "$port" > "$app/Config.ini"
export port
# The voice engine notes when each text's first sample goes to the device: the overlay
# that plays the clock's voice is compared with it.
export KOE_PLAY_LOG=$work/plays.log
start_x 0 0 wm

run() {
  start_accessibility
  start_program
  wait_for_window
  export pid main
  "$here/live_view.py" "$app" "$port" "$shots"
}

in_session run
