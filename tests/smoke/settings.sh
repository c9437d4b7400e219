#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The settings dialog as a user meets it, in a real X server with a window manager:
# 設定 from the menu, the main time set to その他 1 h 30 min, other names, OK. The clock
# must show the new time and names at once (read as a screen reader reads them), and
# Config.ini must hold them after the program is closed.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/session.sh"
prepare "$1"

start_x 171 210 wm

run() {
  start_accessibility
  start_program
  wait_for_window

  open_settings
  click() { xdotool mousemove --window "$dialog" "$1" "$2" click 1; sleep 0.3; }
  retype() { click "$1" "$2"; xdotool key ctrl+a; xdotool type --delay 100 "$3"; sleep 0.3; }

  # The main-time list, its last row "その他", then hours and minutes.
  click 66 102
  xdotool key End Return
  sleep 0.3
  retype 160 102 1
  retype 250 102 30
  # The second page, both names, typed through the accessibility bus (the X server's
  # keyboard has no Japanese letters).
  click 480 28
  set_text 先手名前 羽生 || { echo "no edit 先手名前"; exit 1; }
  set_text 後手名前 藤井 || { echo "no edit 後手名前"; exit 1; }
  sleep 0.3
  # The red OK panel.
  click 736 609
  sleep 0.5
  if xdotool search --all --pid "$pid" --onlyvisible --name 'くれないの設定' >/dev/null 2>&1; then
    import -window root /tmp/settings-fail.png 2>/dev/null || true
    echo "the dialog stayed open after OK"; exit 1
  fi

  local seen
  seen=$(labels)
  for want in '01:30:00' '1時間30分' '先手 羽生' '後手 藤井'; do
    echo "$seen" | grep -qx "$want" || { echo "main window lacks $want:"; echo "$seen"; exit 1; }
  done
  [ "$(echo "$seen" | grep -cx '01:30:00')" -eq 2 ] || { echo "both clocks must read 01:30:00"; echo "$seen"; exit 1; }

  activate "$main"
  quit_program
}

in_session run
config="$work/kurenai/Config.ini"
for want in '^Value=5400' '^Name0=羽生' '^Name1=藤井'; do
  grep -q "$want" "$config" || { echo "Config.ini lacks $want:"; cat "$config"; exit 1; }
done
echo "settings: the dialog set the main time and the names, and Config.ini kept them"
