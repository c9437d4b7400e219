#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# 消費時間 on a small screen (1024×600) under a window manager, while the players play on
# with their own keys: the window opens within the work area, and with the focus in it
# each player's key still ends that player's move; keys that are not the players' stay
# the window's. A screenshot is left in the folder $2 when given.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/session.sh"
prepare "$1"
shots=${2:-}
export shots

printf '[WindowSize]\nIsMaximized=0\n[PlayerKeys]\nEnabled=1\nLeft=Shift_L\nRight=Shift_R\n' > "$app/Config.ini"
start_x 251 290 wm 1024x600

run() {
  start_accessibility
  # The Shift keys by their key codes, as the keyboard sends them.
  press() { xdotool key "$1"; sleep 0.8; }
  moves() { wait_for_label "^$1手$" 4 || { echo "$2: expected $1手"; echo "$seen"; exit 1; }; }

  start_program
  wait_for_window
  xdotool key --window "$main" 62 # 後手 starts 先手's clock
  wait_for_label '^今回消費 00:00:0[1-9]$' 5 || { echo "後手's key did not start the clock"; echo "$seen"; exit 1; }

  activate "$main"
  xdotool key ctrl+g
  wait_for_named '^消費時間$' 6 || { echo "Ctrl+G opened no 消費時間 window"; exit 1; }
  logwin=$found
  activate "$logwin"
  sleep 0.8
  [ "$(xdotool getactivewindow)" = "$logwin" ] || { echo "消費時間 did not take the focus"; exit 1; }

  # Within the screen: its frame (the window manager's borders around the client area)
  # ends inside 1024×600.
  local info x y w h extents left right top bottom
  info=$(xwininfo -id "$logwin")
  x=$(echo "$info" | sed -n 's/.*Absolute upper-left X: *//p')
  y=$(echo "$info" | sed -n 's/.*Absolute upper-left Y: *//p')
  w=$(echo "$info" | sed -n 's/.*Width: *//p')
  h=$(echo "$info" | sed -n 's/.*Height: *//p')
  extents=$(xprop -id "$logwin" _NET_FRAME_EXTENTS | sed -n 's/.*= *//p' | tr -d ' ')
  IFS=, read -r left right top bottom <<<"${extents:-0,0,0,0}"
  [ $((x - left)) -ge 0 ] && [ $((y - top)) -ge 0 ] && [ $((x + w + right)) -le 1024 ] && [ $((y + h + bottom)) -le 600 ] ||
    { echo "消費時間 reaches beyond the screen: ${w}x${h} at $x,$y, frame $extents"; exit 1; }

  press 50 # 先手's key, the focus in 消費時間
  moves 1 "先手's key with the focus in 消費時間"
  press 62
  moves 2 "後手's key with the focus in 消費時間"
  press 62
  moves 2 "後手's key during 先手's move"
  [ "$(xdotool getactivewindow)" = "$logwin" ] || { echo "a player's key took the focus from 消費時間"; exit 1; }
  tree=$(accessible_tree)
  echo "$tree" | grep -qE 'table\|消費時間の記録' || { echo "the table is not shown"; echo "$tree"; exit 1; }
  for want in 'CSVで書き出す' 'グラフをPNGで書き出す' 'グラフをPDFで書き出す' '閉じる'; do
    echo "$tree" | grep -qF "push button|$want" || { echo "no button $want"; echo "$tree"; exit 1; }
  done
  [ -n "$shots" ] && import -window root "$shots/move-log-1024x600.png" 2>/dev/null || true
  import -window root "$work/beside.png" 2>/dev/null || true
  xdotool key Escape
  sleep 0.5
  xdotool search --all --pid "$pid" --onlyvisible --name '^消費時間$' >/dev/null 2>&1 && { echo "Esc did not close 消費時間"; exit 1; }
  moves 2 "Esc in 消費時間"
  quit_program
}

in_session run
echo "move log beside the clock: within a 1024×600 screen, both players' keys played on with the focus in it"
