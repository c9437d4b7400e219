#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Needs the Orca screen reader (skipped when it is missing). A loss on time with Orca
# listening: the clock's voice says the time over and the winner first, and only then does
# the arbiter's question open, so that Orca reading the question does not talk over the
# call: Orca begins to read the question no sooner than the call, as long as the voice
# takes to say it, after the voice began it.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/session.sh"
. "$here/orca_session.sh"
need_orca
prepare "$1"
printf '[MaxTime]\nValue=0\n[LimitTime]\nValue=10\n[WindowSize]\nIsMaximized=0\n' > "$app/Config.ini"
start_x 251 290 wm

run() {
  start_accessibility
  start_orca
  ( export KOE_SOUND=silent KOE_LOG=$work/voice.log; start_program; echo "$pid" > "$work/pid" )
  pid=$(cat "$work/pid")
  wait_for_window
  activate "$main"
  mark_speech
  xdotool key Return
  # No main time and a 10 s limit: the count, then the time over.
  wait_for_speech 'タイムオーバー' 40 ||
    { echo "Orca never read the time-over question; it said:"; heard_since; cat "$work/voice.log" 2>/dev/null; exit 1; }
  grep -qF "たいむお'ーばー。" "$work/voice.log" || { echo "no time over said:"; cat "$work/voice.log"; exit 1; }
  grep -qF "か'ちです" "$work/voice.log" || { echo "no winner said before the question:"; cat "$work/voice.log"; exit 1; }
  # When the voice began the time over, how long the call and the winner take to say (the
  # clock's voice writes them to a file just as it speaks them), and when Orca began to
  # read the question.
  local called said asked read_at
  called=$(grep -F "たいむお'ーばー。" "$work/voice.log" | head -n1 | cut -f1)
  grep -A1 -F "たいむお'ーばー。" "$work/voice.log" | cut -f2 > "$work/call.txt"
  mapfile -t texts < "$work/call.txt"
  "$app/kurenai-talk" --wav "$work/call.wav" "${texts[@]}" >/dev/null 2>&1 ||
    { echo "kurenai-talk could not say the call"; exit 1; }
  said=$(python3 -c 'import sys, wave; w = wave.open(sys.argv[1]); print(w.getnframes() / w.getframerate())' "$work/call.wav")
  asked=$(grep -a 'SPEECH OUTPUT' "$work/orca.debug" | grep -a 'タイムオーバー' | head -n1 | cut -d' ' -f1)
  read_at=$(date -d "$(date +%F) $asked" +%s.%N)
  echo "the call began at $called and takes $said s; Orca read the question at $read_at" >&2
  awk -v r="$read_at" -v c="$called" -v d="$said" 'BEGIN { exit !(r >= c + d - 0.3) }' ||
    { echo "Orca read the question while the clock's voice still spoke"; cat "$work/voice.log"; exit 1; }
  answer_box Escape
}
in_session run
echo "time over with Orca: the call and the winner were said before the question was read"
