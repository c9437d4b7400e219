#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The clock without a mouse, on a netbook's 1024x600 screen under a window manager: a game
# started, moved, paused and saved with keys alone; a close during the game that the
# question's default answer keeps open; the settings dialog fitted to the screen with OK
# pressed by Enter; and every control of both windows named over AT-SPI. A screenshot of
# the dialog is left in the folder named by $2 when given.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/session.sh"
prepare "$1"
shots=${2:-}
export shots

printf '[WindowSize]\nIsMaximized=0\n' > "$work/kurenai/Config.ini"
start_x 251 290 wm 1024x600

run() {
  start_accessibility
  start_program
  wait_for_window
  key() { key_in "$main" "$@"; sleep 0.4; }

  # Start, two moves, pause: all by keys.
  key Return
  wait_for_label '^今回消費 00:00:0[1-9]$' 10 || { echo "Enter started no game"; echo "$seen"; exit 1; }
  key Return
  key Return
  wait_for_label '^2手$' 5 || { echo "Enter made no moves"; echo "$seen"; exit 1; }
  key Escape
  wait_for_label '^\[時計スタート\]ボタンを押せば対局を再開します。$' 5 || { echo "Esc did not pause"; echo "$seen"; exit 1; }

  # Ctrl+S: the file dialog proposes a name, Enter saves, Enter closes the report.
  key ctrl+s
  wait_for_named '現在の対局状態を保存' 6 || { echo "Ctrl+S opened no file dialog"; exit 1; }
  sleep 0.5
  activate "$found"
  xdotool key Return
  echo "saving: the report" >&2
  answer_box Return
  ls "$app/TaikyokuData/"TaikyokuData_*.ini >/dev/null 2>&1 || { echo "Ctrl+S saved nothing"; ls -la "$app/TaikyokuData"; exit 1; }

  # Esc resumes; Ctrl+Q asks, and Esc (the default, キャンセル) keeps the game.
  activate "$main"
  key Escape
  key ctrl+q
  echo "closing during the game" >&2
  answer_box Escape
  sleep 0.5
  kill -0 "$pid" 2>/dev/null || { echo "the program ended although the question was answered キャンセル"; exit 1; }
  activate "$main"
  seen=$(labels)
  echo "$seen" | grep -qx '2手' || { echo "the game is gone after キャンセル"; echo "$seen"; exit 1; }

  # Pause again and open the settings with Ctrl+,: the dialog fits the screen.
  key Escape
  key ctrl+comma
  wait_for_named 'くれないの設定' 6 || { echo "Ctrl+, opened no dialog"; exit 1; }
  dialog=$found
  sleep 0.5
  # xwininfo's absolute place of the dialog's inside, below the window manager's title.
  info=$(xwininfo -id "$dialog")
  D_X=$(echo "$info" | sed -n 's/^ *Absolute upper-left X: *//p')
  D_Y=$(echo "$info" | sed -n 's/^ *Absolute upper-left Y: *//p')
  D_WIDTH=$(echo "$info" | sed -n 's/^ *Width: *//p')
  D_HEIGHT=$(echo "$info" | sed -n 's/^ *Height: *//p')
  [ $((D_Y + D_HEIGHT)) -le 600 ] && [ $((D_X + D_WIDTH)) -le 1024 ] && [ "$D_Y" -ge 0 ] ||
    { echo "the dialog does not fit 1024x600: ${D_WIDTH}x${D_HEIGHT} at $D_X,$D_Y"; exit 1; }
  if [ -n "$shots" ]; then import -window root "$shots/settings-1024x600.png" 2>/dev/null || true; fi

  # Every control of both windows has a name, and the lists are named by their labels.
  tree=$(accessible_tree)
  unnamed=$(echo "$tree" | grep -E '^ *(push button|check box|combo box|text|page tab|menu item|radio button|spin button)\|\|' || true)
  [ -z "$unnamed" ] || { echo "controls without a name:"; echo "$unnamed"; echo "$tree"; exit 1; }
  echo "$tree" | grep -qE '^ *combo box\|持ち時間\|' || { echo "the main-time list is not named by its label:"; echo "$tree"; exit 1; }
  echo "$tree" | grep -qE '^ *push button\|メニュー\|' || { echo "no menu button:"; echo "$tree"; exit 1; }
  echo "$tree" | grep -qE '^ *panel\|手番: 先手\|' || { echo "the turn marker says nothing:"; echo "$tree"; exit 1; }

  # Enter presses OK.
  press_until_gone "$dialog" Return || { echo "Enter did not press OK; the windows read:"; labels | tail -n 12; exit 1; }

  # Ctrl+Q, 保存せずに終了; the key once the window manager has given the clock the
  # keyboard back from the closed dialog.
  echo "quitting" >&2
  for _ in 1 2 3; do
    activate "$main"
    sleep 0.5
    key ctrl+q
    find_box 2 && break
  done
  answer_box alt+d
  for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$pid" 2>/dev/null; then echo "did not exit; its windows read:"; labels | tail -n 5; exit 1; fi
}

in_session run
echo "keyboard: a game played, paused, saved and kept through a cancelled close without the mouse; the settings fit 1024x600; every control is named"
