#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The desktop launcher as a user meets it, in a real X server with a window manager:
# the menu writes it into the desktop folder that the XDG user dirs name, the menu item
# is off afterwards and after a restart, and the launcher starts the program from its
# own folder. The program sits in a folder whose name has a blank, a '%' and Japanese
# letters, and the desktop already holds a file of the user's under the launcher's name,
# which stays as it was: the launcher goes beside it.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/session.sh"
prepare "$1" "将棋 100% clock"

desktop="$work/デスクトップ"
mkdir -p "$work/config" "$desktop"
printf 'XDG_DESKTOP_DIR="%s"\n' "$desktop" > "$work/config/user-dirs.dirs"
export XDG_CONFIG_HOME="$work/config"
unset XDG_DESKTOP_DIR
printf 'my own notes\n' > "$desktop/くれない.desktop"

start_x 131 170 wm

run() {
  start_accessibility

  # Whether the menu's launcher item still acts: with the launcher moved aside, its
  # accelerator writes a new one only while the item is on.
  item_acts() {
    mv "$launcher" "$work/kept.desktop"
    open_menu
    xdotool key d
    sleep 0.7
    local acted=no
    [ -f "$launcher" ] && acted=yes
    xdotool key Escape
    sleep 0.3
    mv -f "$work/kept.desktop" "$launcher"
    echo "$acted"
  }

  launcher="$desktop/くれない (2).desktop"
  start_program
  wait_for_window
  open_menu
  xdotool key d
  sleep 0.7
  [ -f "$launcher" ] || { echo "no launcher in the desktop folder"; ls -la "$desktop"; exit 1; }
  [ -x "$launcher" ] || { echo "launcher not executable"; exit 1; }
  [ "$(cat "$desktop/くれない.desktop")" = "my own notes" ] || { echo "the user's file was changed"; exit 1; }
  ! command -v desktop-file-validate > /dev/null || desktop-file-validate "$launcher" || { echo "the launcher is not a valid desktop entry"; cat "$launcher"; exit 1; }
  [ "$(item_acts)" = no ] || { echo "the launcher item still acts after creating the launcher"; exit 1; }
  quit_program

  start_program
  wait_for_window
  [ "$(item_acts)" = no ] || { echo "the launcher item acts again after a restart"; exit 1; }
  quit_program

  # The desktop's own way of starting a launcher.
  gio launch "$launcher" > "$work/launch.log" 2>&1 || { echo "gio cannot launch it:"; cat "$work/launch.log"; exit 1; }
  # The program is found by its file, not its window: a box at start (a machine without
  # sound shows one) keeps the main window back until wait_for_window answers it.
  pid=""
  for _ in $(seq 50); do
    sleep 0.2
    for p in /proc/[0-9]*; do
      [ "$(readlink "$p/exe" 2>/dev/null)" = "$app/kurenai" ] && { pid=${p#/proc/}; break; }
    done
    [ -n "$pid" ] && break
  done
  [ -n "$pid" ] || { echo "the launcher started no program"; cat "$work/launch.log"; cat "$launcher"; exit 1; }
  [ "$(readlink "/proc/$pid/cwd")" = "$app" ] || { echo "runs in $(readlink "/proc/$pid/cwd")"; exit 1; }
  wait_for_window
  quit_program
}

export desktop
in_session run
echo "launcher: created from the menu beside the user's file, the item stays off after a restart, and it starts the program"
