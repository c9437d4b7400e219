#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A loss on time in the real window, with the voice's own log (KOE_LOG): no main time and a
# 10 s limit, so the count starts at once and the start is not said over it; the time over
# and the result are said before anyone answers the question; いいえ takes the result back
# aloud and the game goes on. Gote's reading in Config.ini holds Latin letters: the voice
# says the kana of it.
#   time_over_voice.sh PROGRAM_DIR [SCREENSHOT_DIR]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/session.sh"
prepare "$1"
export shots=${2:-$work}
export KOE_SOUND=silent KOE_LOG="$work/voice.log"
printf '[MaxTime]\nValue=0\n[LimitTime]\nValue=10\n[Taikyokusha]\nName0=山田\nYomi0=やまだ\nName1=藤井\nYomi1=ふじいFUJII\n[WindowSize]\nIsMaximized=0\n' \
  > "$work/kurenai/Config.ini"
start_x 0 0 wm

run() {
  start_game
  wait_for_label '^タイムオーバー!' 20 || { echo "no time-over question:"; echo "$seen"; cat "$KOE_LOG"; exit 1; }
  import -window root "$shots/time-over-question.png" 2>/dev/null || true
  # Said before the question was answered: the count from 1, the time over, the result.
  local said
  said=$(cut -f2 "$KOE_LOG")
  echo "--- said before the answer:"; echo "$said"
  grep -q 'かいしします' <<<"$said" && { echo "the start was said over the count"; exit 1; }
  [ "$(head -n1 <<<"$said")" = '<NUM VAL=1>。' ] || { echo "the count did not start at once"; exit 1; }
  grep -qxF "たいむお'ーばー。" <<<"$said" || { echo "no time over said"; exit 1; }
  grep -qxF "じかんぎれで、ご'て/ふじいさんの/か'ちです。" <<<"$said" || { echo "the result was not said at once"; exit 1; }
  # The arbiter lets the game go on: いいえ.
  answer_box Escape
  sleep 1
  grep -q 'とりけします' "$KOE_LOG" || { echo "いいえ did not take the result back"; cat "$KOE_LOG"; exit 1; }
  activate "$main"; xdotool key Return
  wait_for_label '^00[2-9]$' 5 || { echo "gote's clock does not run after いいえ:"; echo "$seen"; exit 1; }
  import -window root "$shots/time-over-continued.png" 2>/dev/null || true
  quit_program
}

in_session run
echo "time over: the count started at once, the result was said before the answer, いいえ took it back and the game went on"
