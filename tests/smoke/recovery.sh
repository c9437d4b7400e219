#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A game killed in the middle comes back: the program is killed with SIGKILL while
# sente's clock runs, started again, and the players answer the question. Yes brings the
# game back paused (names, move count, side to move, read as a screen reader reads them)
# and it plays on, paused and resumed by Esc and Pause; No keeps it among the saved games. Then the program is killed at
# random moments KILLS times in a row (200 for a long run): every start must find a whole
# recovery copy or none.
#   recovery.sh PROGRAM_DIR [KILLS]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
export kills=${2:-5}
. "$here/session.sh"
prepare "$1"

printf '[Taikyokusha]\nName0=羽生\nYomi0=はぶ\nName1=藤井\nYomi1=ふじい\n[WindowSize]\nIsMaximized=0\n' \
  > "$work/kurenai/Config.ini"
start_x 251 290 wm

run() {
  start_accessibility
  copy="$work/kurenai/TaikyokuData/.Recovery.ini"
  enter() { activate "$main"; xdotool key Return; sleep 0.6; }

  # A game with three moves, gote then sente to move; killed while sente's clock runs.
  start_program
  wait_for_window
  enter
  sleep 2
  enter; enter; enter; enter
  # Long enough for a copy every few seconds to fall behind: what the window shows at the
  # kill must come back to within a second.
  sleep 13
  local shown
  shown=$(labels | grep -E '^0[01]:[0-9]{2}:[0-9]{2}$' | sort | tr '\n' ' ')
  kill -9 "$pid"; wait "$pid" 2>/dev/null || true
  [ -f "$copy" ] || { echo "no recovery copy after the kill"; exit 1; }

  start_program
  answer_recovery Return
  wait_for_window
  local seen
  seen=$(labels)
  for want in '先手 羽生' '後手 藤井' '4手' '[時計スタート]ボタンを押せば対局を再開します。'; do
    echo "$seen" | grep -qxF "$want" || { echo "restored game lacks $want:"; echo "$seen"; exit 1; }
  done
  local before after
  before=$(echo "$seen" | grep -E '^0[01]:[0-9]{2}:[0-9]{2}$' | sort | tr '\n' ' ')
  seconds() { local h m s; IFS=: read -r h m s <<<"$1"; echo $((10#$h * 3600 + 10#$m * 60 + 10#$s)); }
  local a b i
  read -ra a <<<"$shown"; read -ra b <<<"$before"
  [ "${#a[@]}" -eq 2 ] && [ "${#b[@]}" -eq 2 ] || { echo "figures: shown '$shown', restored '$before'"; exit 1; }
  for i in 0 1; do
    local d=$(( $(seconds "${a[$i]}") - $(seconds "${b[$i]}") ))
    [ "${d#-}" -le 1 ] || { echo "restored $before, but the window showed $shown at the kill"; exit 1; }
  done
  echo "the window showed $shown at the kill; restored $before"
  # The players resume with Esc and play on; Esc pauses again and Pause resumes, as the
  # button would.
  activate "$main"
  xdotool key Escape
  sleep 2.5
  seen=$(labels)
  after=$(echo "$seen" | grep -E '^0[01]:[0-9]{2}:[0-9]{2}$' | sort | tr '\n' ' ')
  [ "$before" != "$after" ] || { echo "Esc did not resume the restored clock: $before"; echo "$seen"; exit 1; }
  xdotool key Escape
  wait_for_label '^\[時計スタート\]ボタンを押せば対局を再開します。$' 5 || { echo "Esc did not pause the restored game"; labels; exit 1; }
  # A hand's pace: a second toggle within half a second counts as a bounce.
  sleep 0.6
  xdotool key Pause
  sleep 0.8
  labels | grep -qxF '[時計スタート]ボタンを押せば対局を再開します。' && { echo "Pause did not resume the restored game"; exit 1; }
  kill -9 "$pid"; wait "$pid" 2>/dev/null || true

  # No keeps the game as a saved game and starts afresh.
  start_program
  answer_recovery Escape
  wait_for_window
  labels | grep -qx '0手' || { echo "No did not start afresh"; exit 1; }
  ls "$work/kurenai/TaikyokuData"/Recovered_*.ini >/dev/null 2>&1 || { echo "No kept no saved game"; exit 1; }
  [ -f "$copy" ] && { echo "the copy is still there after No"; exit 1; }
  quit_program

  # Killed at random moments: a copy is whole or absent, never cut short.
  for n in $(seq "$kills"); do
    start_program
    if [ -f "$copy" ]; then
      grep -q '^\[Recovery\]' "$copy" && grep -q '^MadeAt=' "$copy" || { echo "run $n: broken copy"; cat "$copy"; exit 1; }
      answer_recovery $([ $((n % 2)) -eq 0 ] && echo Return || echo Escape)
    fi
    wait_for_window
    enter
    for _ in $(seq $((RANDOM % 4))); do enter; done
    sleep "0.$((RANDOM % 10))"
    kill -9 "$pid"; wait "$pid" 2>/dev/null || true
  done
}

in_session run
echo "recovery: a killed game came back paused and played on, No kept it aside, $kills random kills left whole copies"
