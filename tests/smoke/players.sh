#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Two players at one clock under a window manager, as they would use it: each with a key
# of their own (both Shift keys; then a foot switch's F13 and F14) and a half of the window,
# a key held down, the start by 後手; then the arbiter's 時間の修正 during a pause, the
# game resumed from the corrected figures, saved with the record of the correction and
# loaded back. A screenshot of the correction dialog is left in the folder $2 when given.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/session.sh"
prepare "$1"
shots=${2:-}
export shots

start_x 251 290 wm

keys_config() {
  printf '[WindowSize]\nIsMaximized=0\n[PlayerKeys]\nEnabled=1\nLeft=%s\nRight=%s\n' "$1" "$2" > "$app/Config.ini"
}
export -f keys_config

run() {
  start_accessibility
  # Keys by their key codes, as a keyboard or a foot switch sends them: xdotool sends a
  # Shift key by its name with a left Shift pressed around it, and a key missing from the
  # map by a code it maps for the moment, which the clock may read before the map changes.
  code() { case $1 in Shift_L) echo 50 ;; Shift_R) echo 62 ;; F13) echo 191 ;; F14) echo 192 ;; *) echo "$1" ;; esac; }
  # The server's default map gives the keys F13 and F14 multimedia names; a foot switch's
  # owner maps them as F13 and F14.
  xkbcomp "$DISPLAY" - 2>/dev/null | sed -e 's/\[ *XF86Tools *\]/[ F13 ]/' -e 's/\[ *XF86Launch5 *\]/[ F14 ]/' |
    xkbcomp - "$DISPLAY" 2>/dev/null
  press() { xdotool key --window "$main" "$(code "$1")"; sleep 0.8; }
  moves() { wait_for_label "^$1手$" 4 || { echo "$2: expected $1手"; echo "$seen"; exit 1; }; }

  for pair in "Shift_L Shift_R" "F13 F14"; do
    read -r left right <<<"$pair"
    echo "keys: $left (先手, left) and $right (後手, right)" >&2
    keys_config "$left" "$right"
    start_program
    wait_for_window
    wait_for_label "後手が自分のキー\($right\)" 4 || { echo "the hint does not name 後手's key $right"; echo "$seen"; exit 1; }

    press "$left"
    press Return
    seen=$(labels)
    echo "$seen" | grep -q '今回消費 00:00:0[1-9]' && { echo "$left or Enter started the game"; exit 1; }
    press "$right"
    wait_for_label '^今回消費 00:00:0[1-9]$' 5 || { echo "$right (後手) did not start 先手's clock"; echo "$seen"; exit 1; }
    press "$right"
    moves 0 "後手's key during 先手's move"
    press "$left"
    moves 1 "先手's key"

    # Held down for two seconds: one move, however the server repeats it.
    xdotool keydown --window "$main" "$(code "$right")"; sleep 2; xdotool keyup --window "$main" "$(code "$right")"; sleep 0.8
    moves 2 "a held key"
    press "$left"
    moves 3 "先手's key again"

    # The halves: 後手 to move, so the left half does nothing and the right half moves.
    xdotool mousemove --window "$main" $((WIDTH / 4)) $((HEIGHT / 3)) click 1; sleep 0.8
    moves 3 "a click on the waiting player's half"
    xdotool mousemove --window "$main" $((WIDTH * 3 / 4)) $((HEIGHT / 3)) click 1; sleep 0.8
    moves 4 "a click on the half of the player to move"
    quit_program
  done

  # The arbiter: a game paused, every figure put right, resumed, saved and loaded.
  printf '[WindowSize]\nIsMaximized=0\n' > "$app/Config.ini"
  start_program
  wait_for_window
  # Sente's first move is charged from the press: a second under load makes 00:59:59.
  xdotool key --window "$main" Return; sleep 0.6
  xdotool key --window "$main" Return; sleep 0.8
  xdotool key --window "$main" Escape
  wait_for_label '^\[時計スタート\]ボタンを押せば対局を再開します。$' 5 || { echo "no pause"; echo "$seen"; exit 1; }
  key_in "$main" ctrl+k
  wait_for_named '^時間の修正$' 5 || { echo "Ctrl+K opened no correction during a pause"; exit 1; }
  correction=$found
  activate "$correction"
  sleep 0.5
  if [ -n "$shots" ]; then import -window root "$shots/correction.png" 2>/dev/null || true; fi
  # The first boxes are 先手's hours, minutes and seconds: two hours, then OK with Enter.
  xdotool key --window "$correction" ctrl+a; xdotool type --window "$correction" 2; sleep 0.2
  for _ in 1 2; do
    xdotool key --window "$correction" Tab ctrl+a; xdotool type --window "$correction" 0; sleep 0.2
  done
  xdotool key Return; sleep 1
  xdotool search --all --pid "$pid" --onlyvisible --name '^時間の修正$' >/dev/null 2>&1 &&
    { echo "Enter did not apply the correction"; exit 1; }
  activate "$main"
  wait_for_label '^02:00:00$' 5 || { echo "the corrected time is not shown"; echo "$seen"; exit 1; }
  # Resumed: 後手 moves on (their clock was not touched), then 先手's runs from 2:00:00.
  xdotool key --window "$main" Escape; sleep 0.8
  xdotool key --window "$main" Return
  wait_for_label '^01:59:5[0-9]$' 15 || { echo "先手's clock did not run on from the corrected figure"; echo "$seen"; exit 1; }

  xdotool key --window "$main" Escape; sleep 0.8
  # Through the focus: sent to the window, a Ctrl+S now and then typed a row of "s" into
  # the file dialog it opened.
  activate "$main"
  xdotool key ctrl+s
  wait_for_named '現在の対局状態を保存' 6 || { echo "Ctrl+S opened no file dialog"; exit 1; }
  sleep 0.5
  press_until_gone "$found" Return || { echo "Return did not save from the file dialog"; exit 1; }
  answer_box Return
  saved=$(ls "$app/TaikyokuData/"TaikyokuData_*.ini | head -n1)
  grep -q '^\[Corrections\]' "$saved" && grep -qxE '1=1,先手の残り時間,(01:00:00|00:59:5[0-9]),02:00:00' "$saved" ||
    { echo "the saved game does not show the correction:"; cat "$saved"; exit 1; }
  quit_program

  # Loaded into a fresh clock: the record and the figures come back.
  start_program
  wait_for_window
  key_in "$main" ctrl+o
  wait_for_named '保存された対局状態' 6 || { echo "Ctrl+O opened no file dialog"; exit 1; }
  sleep 0.5
  activate "$found"
  # The name goes in as a screen reader puts it: typing races the dialog's completion.
  set_text 'ファイル名(N):' "$(basename "$saved")" || { echo "no file name field"; exit 1; }
  sleep 0.3
  press_until_gone "$found" Return || { echo "Return did not load from the file dialog"; exit 1; }
  wait_for_label '^01:59:[0-9][0-9]$' 6 || { echo "the loaded game lost its corrected time"; echo "$seen"; exit 1; }
  quit_program
}

in_session run
echo "players: each key and half moved only its own player, a held key was one move, 後手 started; the correction during a pause reached the clock, the saved game and the loaded game"
