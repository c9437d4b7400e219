#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A reset from the menu while the end of sente's main time is being announced: when the
# announcement ends, the program must still run, with the clock ready for a new game.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/session.sh"
prepare "$1"

# Three seconds of main time, so that it runs out soon after the start.
printf '[MaxTime]\nValue=3\n[WindowSize]\nIsMaximized=0\n' > "$work/kurenai/Config.ini"
start_x 211 250 wm

run() {
  start_game
  # The start is announced, then three seconds run; the red 000 shows the end of the main
  # time, whose announcement takes a few seconds more.
  wait_for_label '^000$' || { echo "the main time never ran out:"; echo "$seen"; exit 1; }
  open_menu
  xdotool key r
  # The game under way is asked for; リセットする.
  answer_box alt+r
  sleep 6
  kill -0 "$pid" 2>/dev/null || { echo "the program died after the announcement"; cat "$work/log"; exit 1; }
  seen=$(labels)
  [ "$(echo "$seen" | grep -cx '00:00:03')" -eq 2 ] || { echo "the clock is not ready:"; echo "$seen"; exit 1; }
  echo "$seen" | grep -qx '0手' || { echo "the move count was not reset:"; echo "$seen"; exit 1; }
  quit_program
}

in_session run
echo "reset during the announcement: the clock is ready and the program runs on"
