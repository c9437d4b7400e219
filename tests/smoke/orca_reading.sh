#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Needs the Orca screen reader (skipped when it is missing). The clock as a blind player
# meets it with Orca and the keyboard alone: the settings dialog walked with every value
# heard as it changes (a list's new choice, a check box), Ctrl+Tab to the other page; the
# menu's items with their keys and check marks; during a game both clocks reached with Tab
# and read with whose turn it is; F5 said in the clock's own voice (recorded through an
# ALSA file device) while Orca says nothing over it.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/session.sh"
. "$here/orca_session.sh"
need_orca
prepare "$1"
printf '[WindowSize]\nIsMaximized=0\n' > "$app/Config.ini"
start_x 251 290 wm

run() {
  start_accessibility
  start_orca
  # The clock's voice goes to a file, through ALSA, in a home of the program's own.
  mkdir -p "$work/apphome"
  printf 'pcm.!default { type file slave.pcm "null" file "%s" format "raw" }\n' "$work/voice.raw" \
    > "$work/apphome/.asoundrc"
  ( export HOME=$work/apphome KOE_SOUND=alsa; start_program; echo "$pid" > "$work/pid" )
  pid=$(cat "$work/pid")
  wait_for_window
  hear() { wait_for_speech "$1" "${2:-8}" || { echo "Orca did not say $1 ($3); it said:"; echo "$heard"; grep -a "EVENT MANAGER: object:\|KEYBOARD EVENT\|SPEECH OUTPUT" "$work/orca.debug" | tail -40; exit 1; }; }
  press() { mark_speech; xdotool key "$1"; }

  # The settings, field by field.
  press ctrl+comma
  hear 'くれないの設定 dialog' 10 "the settings dialog"
  press Tab
  hear '^持ち時間 combo box' 25 "the main-time list"
  hear '^1時間\.?$' 4 "the main time's value with its list"
  press Down
  hear '^2時間\.?$' 8 "a new main time chosen with Down"
  press Down
  hear '^3時間\.?$' 8 "the next one"
  press Up
  hear '^2時間\.?$' 8 "Up"
  press Tab
  hear 'check box not checked' 8 "the next field, a check box"
  press space
  hear '^checked' 8 "the check box ticked"
  press ctrl+Tab
  hear '対局名/対局者/対局開始時刻など' 8 "Ctrl+Tab to the other page"
  # Closed without keeping the changes: the question is read, and answered with its key.
  press Escape
  hear '変更を反映しますか' 8 "the question on closing"
  hear 'push button' 4 "the question's button with the focus"
  xdotool key alt+n
  sleep 1
  activate "$main"

  # The menu: keys and check marks.
  press ctrl+t
  sleep 1
  press Menu
  hear '^設定\(C\) Ctrl\+,' 8 "the first item with its key"
  press Down
  hear '^手番側の時計をクリックしたときだけ手番を変更する\(T\) Ctrl\+T checked' 8 "a ticked item"
  press Escape
  sleep 1
  press ctrl+t
  sleep 1

  # A game: both clocks are Tab stops, read with whose turn it is.
  activate "$main"
  press Return
  sleep 3
  press Return
  sleep 1
  local stops=""
  for _ in 1 2 3 4 5; do
    press Tab
    wait_for_speech '^(先手|後手|時計ストップ|メニュー)' 8 || true
    stops="$stops$heard"$'\n'
    echo "$heard" | grep -qE '^後手 川口、手番、1手、' && break
  done
  heard=$stops
  echo "$heard" | grep -qE '^後手 川口、手番、1手、' || { echo "Tab never read the clock of the side to move"; echo "$heard"; exit 1; }
  echo "$heard" | grep -E '^後手 ' >&2

  # F5: the clock's voice speaks and Orca does not talk over it.
  # The voice's file over six quiet seconds, then over the six after F5.
  local quiet before after
  sleep 2
  quiet=$(stat -c %s "$work/voice.raw" 2>/dev/null || echo 0)
  sleep 6
  before=$(stat -c %s "$work/voice.raw" 2>/dev/null || echo 0)
  quiet=$((before - quiet))
  press F5
  sleep 6
  after=$(stat -c %s "$work/voice.raw" 2>/dev/null || echo 0)
  [ "$((after - before))" -gt $((quiet + 44100)) ] ||
    { echo "F5: the voice said nothing ($before -> $after bytes, $quiet in quiet seconds)"; cat "$work/log"; exit 1; }
  others=$(heard_since | grep -vE '^(F5|f5|shift) ?$' || true)
  [ -z "$others" ] || { echo "Orca spoke over the clock's reading:"; echo "$others"; exit 1; }
  echo "F5: the voice wrote $((after - before)) bytes ($quiet in as many quiet seconds); Orca said: $(heard_since | tr '\n' ' ')" >&2
}
in_session run
