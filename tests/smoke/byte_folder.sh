#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A program folder whose name is not UTF-8, as an archive made on Windows unpacks it: here
# 将棋 in Shift_JIS. Started from elsewhere, the program must find everything beside it:
# the settings placed there (their game's name is the window's caption), its voice (the
# HTS helper of 男声1 runs from the folder), the move sound and the pictures (no box
# reports one missing); a game's recovery copy and the settings written on closing go
# there too, and nothing lands in the folder it was started from.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/session.sh"
prepare "$1" $'\x8f\xab\x8a\xfb'

export title='竜王戦第3局'
printf '[TaikyokuName]\nValue=%s\n[VoiceNo]\nValue=2\n' "$title" > "$app/Config.ini"
mkdir "$work/elsewhere"
cd "$work/elsewhere"
start_x 251 290 wm

run() {
  start_accessibility
  start_program
  fail() { echo "$*"; echo "--- labels:"; labels; echo "--- log:"; cat "$work/log"; exit 1; }
  main=""
  for _ in $(seq 60); do
    sleep 0.3
    main=$(xdotool search --all --pid "$pid" --onlyvisible --name "$title" 2>/dev/null | head -n1 || true)
    [ -n "$main" ] && break
    if xdotool search --all --pid "$pid" --onlyvisible --name '^くれない$' >/dev/null 2>&1; then
      fail "a box came before the window"
    fi
  done
  [ -n "$main" ] || fail "no window captioned $title: the settings beside the program were not read"
  # The move sound's report waits for the event loop: give it time to come.
  sleep 2
  if xdotool search --all --pid "$pid" --onlyvisible --name '^くれない$' >/dev/null 2>&1; then
    fail "a box reports something missing"
  fi

  local helper="" c
  for c in $(pgrep -P "$pid" || true); do
    [ "$(readlink "/proc/$c/exe" || true)" = "$app/m1/koe-hts" ] && helper=$c
  done
  [ -n "$helper" ] || fail "the voice's helper does not run from the program folder"

  wait_for_window "$title"
  xdotool mousemove --window "$main" 200 200 click 1
  for _ in $(seq 25); do [ -e "$app/TaikyokuData/.Recovery.ini" ] && break; sleep 0.2; done
  [ -e "$app/TaikyokuData/.Recovery.ini" ] || fail "the running game has no recovery copy in the program folder"
  quit_program
}

in_session run
config="$app/Config.ini"
grep -q "^Value=$title" "$config" || { echo "Config.ini lost the game's name:"; cat "$config"; exit 1; }
grep -q '^\[WindowSize\]' "$config" || { echo "Config.ini was not written back on closing:"; cat "$config"; exit 1; }
[ -z "$(ls -A "$work/elsewhere")" ] || { echo "files written where the program was started:"; ls -A "$work/elsewhere"; exit 1; }
echo "byte-named folder: settings, voice, sound, pictures and the recovery copy all beside the program"
