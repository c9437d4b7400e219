#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The clock's times in a game record, as a user gets them: four moves of known lengths
# played with Enter, a KIF record of them (Shift_JIS, CRLF, as shogi programs save it)
# given the times through 消費時間's 棋譜に消費時間を書き込む… (Alt+K, then G for this game)
# beside the running clock, the message read, the copy opened and checked (by tsshogi when
# the set-up installed it); then the game saved and a CSA record given its times by
# kurenai --merge-times without a screen. Screenshots are left in the folder $2 when given.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/session.sh"
prepare "$1"
shots=${2:-}
parser=${3:-}
export shots parser

printf '[WindowSize]\nIsMaximized=0\n' > "$work/kurenai/Config.ini"
mkdir -p "$work/kifu"
printf '手合割：平手\r\n手数----指手---------消費時間--\r\n   1 ７六歩(77)\r\n*初手のコメント\r\n   2 ３四歩(33)\r\n   3 ２六歩(27)\r\n   4 ８四歩(83)\r\n   5 投了\r\nまで4手で後手の勝ち\r\n' |
  iconv -f UTF-8 -t CP932 > "$work/kifu/game.kif"
printf "V2.2\r\nPI\r\n+\r\n+7776FU\r\n-3334FU\r\n+2726FU\r\n-8384FU\r\n" > "$work/kifu/game.csa"
cp "$work/kifu/game.kif" "$work/original.kif"
start_x 251 290 wm 1280x1024

run() {
  start_accessibility
  key() { key_in "$1" "$2"; sleep 0.4; }
  # The times of the KIF copy: "seconds total" a move, from its "( m:ss/hh:mm:ss)" column.
  kif_times() {
    iconv -f CP932 -t UTF-8 "$1" | tr -d '\r' | sed -nE 's/^ +([0-9]+) .*\( *([0-9]+):([0-9]+)\/([0-9]+):([0-9]+):([0-9]+)\)$/\1 \2 \3 \4 \5 \6/p' |
      while read -r n m s h tm ts; do echo "$n $((10#$m * 60 + 10#$s)) $((10#$h * 3600 + 10#$tm * 60 + 10#$ts))"; done
  }
  start_program
  wait_for_window
  key "$main" Return
  wait_for_label '^今回消費 00:00:0[1-9]$' 10 || { echo "Enter started no game"; echo "$seen"; exit 1; }
  played=(2 1 3 2)
  for s in "${played[@]}"; do
    sleep "$s"
    key "$main" Return
  done
  wait_for_label '^4手$' 5 || { echo "the moves were not made"; echo "$seen"; exit 1; }

  activate "$main"
  sleep 0.3
  xdotool key ctrl+g
  wait_for_named '^消費時間$' 6 || { echo "Ctrl+G opened no 消費時間 window"; exit 1; }
  logwin=$found
  activate "$logwin"
  sleep 0.8
  # The button's menu, and its item for the game on the clock.
  xdotool key alt+k
  sleep 0.6
  [ -n "$shots" ] && import -window root "$shots/record-menu.png" 2>/dev/null || true
  xdotool key g
  wait_for_named '消費時間を書き込む棋譜を開く' 6 || { echo "no dialog for the record"; exit 1; }
  sleep 0.5
  activate "$found"
  xdotool type --delay 20 "$work/kifu/game.kif"
  xdotool key Return
  wait_for_named '消費時間を書き込んだ棋譜の保存' 6 || { echo "no dialog for the copy"; exit 1; }
  sleep 0.5
  activate "$found"
  # The name proposed beside the record.
  xdotool key Return
  # The message is a notice inside the clock's window, which leaves the keys to the clock.
  wait_for_text '時計の記録と合った指し手: 1〜4手目（4手）' 6 ||
    { echo "no message after the copy; the windows read:"; echo "$seen"; ls -la "$work/kifu"; exit 1; }
  [ -n "$shots" ] && import -window root "$shots/record-merged.png" 2>/dev/null || true
  # The clock ran on all the while.
  before=$(labels | grep -E '^今回消費' | head -n1)
  sleep 1.2
  after=$(labels | grep -E '^今回消費' | head -n1)
  [ "$before" != "$after" ] || { echo "the clock stopped: $before"; exit 1; }

  copy="$work/kifu/game_消費時間.kif"
  [ -f "$copy" ] || { echo "no copy beside the record"; ls -la "$work/kifu"; exit 1; }
  cmp -s "$work/kifu/game.kif" "$work/original.kif" || { echo "the record itself was changed"; exit 1; }
  # The copy: each move as long as it took (a second more where a press fell late in a
  # second), each side's total running, the comment and the result line kept.
  local total0=0 total1=0 n=0
  while read -r number used total; do
    want=${played[$n]}
    n=$((n + 1))
    [ "$number" = "$n" ] || { echo "move $n is numbered $number"; exit 1; }
    [ "$used" -ge $((want - 1)) ] && [ "$used" -le $((want + 1)) ] || { echo "move $n took $want s, the copy says $used"; exit 1; }
    if [ $((n % 2)) = 1 ]; then total0=$((total0 + used)); t=$total0; else total1=$((total1 + used)); t=$total1; fi
    [ "$total" = "$t" ] || { echo "move $n: total $total, expected $t"; exit 1; }
  done < <(kif_times "$copy" | head -n 4)
  [ "$n" = 4 ] || { echo "the copy has $n timed moves:"; iconv -f CP932 -t UTF-8 "$copy"; exit 1; }
  iconv -f CP932 -t UTF-8 "$copy" | grep -q '^\*初手のコメント'$'\r''$' || { echo "the comment was lost"; exit 1; }
  iconv -f CP932 -t UTF-8 "$copy" | grep -q '^まで4手で後手の勝ち'$'\r''$' || { echo "the result line was lost"; exit 1; }
  iconv -f CP932 -t UTF-8 "$copy" | grep -q '^先手：' || { echo "no names were added"; exit 1; }
  if [ -n "$parser" ] && [ -d "$parser/node_modules/tsshogi" ] && command -v node >/dev/null; then
    read_back=$(node "$here/../records/read_record.mjs" "$parser" "$copy" kif shift_jis)
    echo "$read_back" | grep -q '^move 4 ' || { echo "tsshogi did not read the copy: $read_back"; exit 1; }
    echo "$read_back" | grep -qE '^move 1 [0-9]+ ' && ! echo "$read_back" | grep -q '^move 1 0 ' ||
      { echo "tsshogi read no time: $read_back"; exit 1; }
  else
    echo "tsshogi is not installed (scripts/setup installs it): the copy was checked without it"
  fi

  # Pause and save the game, for the command line.
  activate "$main"
  sleep 0.3
  key "$main" Escape
  wait_for_label '^\[時計スタート\]ボタンを押せば対局を再開します。$' 5 || { echo "Esc did not pause"; exit 1; }
  # Through the focus, not sent to the window: a Ctrl+S sent with --window left its S
  # down now and then, which repeated into the dialog's name or ate an S typed there.
  activate "$main"
  sleep 0.3
  xdotool key ctrl+s
  sleep 0.4
  wait_for_named '現在の対局状態を保存' 6 || { echo "Ctrl+S opened no file dialog"; exit 1; }
  sleep 0.5
  activate "$found"
  # A name of our own: under load a held key may have typed into the proposed one.
  xdotool key ctrl+a
  sleep 0.5
  xdotool key ctrl+a BackSpace
  xdotool type --delay 30 "$work/kept.ini"
  xdotool key Return
  find_box 3 || true
  local said
  said=$(labels | tail -n 3)
  answer_box Return
  saved=$work/kept.ini
  [ -f "$saved" ] || { echo "no saved game; the box after Ctrl+S said:"; echo "$said"; find "$work" -name '*.ini'; exit 1; }
  cp "$saved" "$work/saved-before.ini"
  quit_program

  # Without a screen: the saved game's times into the CSA record.
  env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM= "$app/kurenai" --merge-times "$saved" "$work/kifu/game.csa" "$work/kifu/copy.csa" >"$work/cli.out" 2>"$work/cli.err" ||
    { echo "--merge-times failed: $(cat "$work/cli.err")"; exit 1; }
  grep -q '時計の記録と合った指し手: 1〜4手目（4手）' "$work/cli.out" || { echo "--merge-times said: $(cat "$work/cli.out")"; exit 1; }
  [ "$(tr -d '\r' < "$work/kifu/copy.csa" | grep -cE '^T[0-9]+$')" = 4 ] || { echo "the CSA copy:"; cat "$work/kifu/copy.csa"; exit 1; }
  cmp -s "$saved" "$work/saved-before.ini" || { echo "--merge-times changed the saved game"; exit 1; }
  # The record itself as the copy is refused.
  if env -u DISPLAY "$app/kurenai" --merge-times "$saved" "$work/kifu/game.csa" "$work/kifu/game.csa" >/dev/null 2>"$work/cli.err"; then
    echo "--merge-times wrote over its record"; exit 1
  fi
  grep -q '元の棋譜は書き換えません' "$work/cli.err" || { echo "refusal said: $(cat "$work/cli.err")"; exit 1; }
}

in_session run
echo "record merge: four moves timed into a KIF copy from 消費時間 beside the running clock, a CSA copy from the saved game on the command line"
