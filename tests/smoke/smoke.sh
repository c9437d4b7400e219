#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Starts the built program in a real X server and plays it like a user: dismiss what
# it shows at start-up, click to start a game, let it run, check the clock moved as
# a screen reader reads it, then quit through the menu. The program must exit normally.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/session.sh"
prepare "$1"

start_x 90 130

run() {
  start_game
  # The clock starts when the start announcement has ended; then it counts down.
  wait_for_label '^00:59:5[0-7]$' || { echo "sente's clock did not run:"; echo "$seen"; exit 1; }
  echo "$seen" | grep -qE '^今回消費 00:00:(0[3-9]|10)$' || { echo "no used time shown"; echo "$seen"; exit 1; }

  # Enter held for two seconds is one move, however the X server repeats it.
  xdotool keydown Return
  sleep 2
  xdotool keyup Return
  sleep 0.7
  seen=$(labels)
  echo "$seen" | grep -qx '1手' || { echo "a held Enter made other than one move:"; echo "$seen" | grep '手$'; exit 1; }

  quit_program
}

in_session run
grep -q '^\[TaikyokuName\]' "$work/kurenai/Config.ini" 2>/dev/null || { echo "closing wrote no settings file"; exit 1; }
[ -d "$work/kurenai/TaikyokuData" ] || { echo "no saved-game folder"; exit 1; }
echo "smoke: the clock started, ran, closed and kept its settings"
