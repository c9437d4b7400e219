#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The time of every move as a user meets it, under a window manager: a dozen moves of
# known lengths played with Enter, 消費時間 opened with Ctrl+G beside the running clock
# (its screenshot is left in the folder $2 when given), the moves exported as CSV and
# the chart as PNG, the game saved; then the program killed and the game recovered, and
# the saved game loaded in a fresh run: each time the exported moves are the same.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/session.sh"
prepare "$1"
shots=${2:-}
export shots

printf '[WindowSize]\nIsMaximized=0\n' > "$work/kurenai/Config.ini"
start_x 251 290 wm 1280x1024

run() {
  start_accessibility
  key() { key_in "$1" "$2"; sleep 0.4; }
  # The moves of an exported CSV: game, move, side, seconds, sente's remaining time.
  csv_rows() { tr -d '\r' < "$1" | grep -E '^[0-9]+,[0-9]+,[^,]*,指し手,' | cut -d, -f1-3,6,7; }

  # The log window and one export from it: $1 the button's Alt key, $2 the dialog's title.
  open_log() {
    activate "$main"
    sleep 0.3
    xdotool key ctrl+g
    wait_for_named '^消費時間$' 6 || { echo "Ctrl+G opened no 消費時間 window"; exit 1; }
    logwin=$found
    activate "$logwin"
    sleep 0.8
  }
  export_from_log() {
    activate "$logwin"
    sleep 0.3
    xdotool key "$1"
    # Beside other tests on two cores the window manager may hand the focus back to the
    # window only after the key went elsewhere: asked once more, the window answers.
    if ! wait_for_named "$2" 6; then
      activate "$logwin"
      sleep 0.5
      xdotool key "$1"
      wait_for_named "$2" 6 || { echo "$1 opened no dialog $2; windows: $(xdotool search --all --pid "$pid" --onlyvisible --name '' getwindowname %@ 2>/dev/null | tr '\n' ' ')"; exit 1; }
    fi
    sleep 0.5
    activate "$found"
    xdotool key Return
    for _ in $(seq 30); do
      xdotool search --all --pid "$pid" --onlyvisible --name "$2" >/dev/null 2>&1 || break
      sleep 0.2
    done
    sleep 0.3
  }
  close_log() {
    activate "$logwin"
    sleep 0.3
    xdotool key Escape
    for _ in $(seq 20); do
      xdotool search --all --pid "$pid" --onlyvisible --name '^消費時間$' >/dev/null 2>&1 || return 0
      sleep 0.2
    done
    echo "Esc did not close 消費時間"; exit 1
  }
  exported() { ls -t "$app/TaikyokuData/"消費時間_*."$1" 2>/dev/null | head -n1; }

  start_program
  wait_for_window
  # The first press starts; move n then takes 1, 2 or 3 seconds.
  key "$main" Return
  wait_for_label '^今回消費 00:00:0[1-9]$' 10 || { echo "Enter started no game"; echo "$seen"; exit 1; }
  played=()
  for n in $(seq 12); do
    s=$(( n % 3 + 1 ))
    played+=("$s")
    sleep "$s"
    key "$main" Return
  done
  wait_for_label '^12手$' 5 || { echo "the moves were not made"; echo "$seen"; exit 1; }

  # 消費時間 beside the running clock: it stops nothing.
  open_log
  [ -n "$shots" ] && import -window root "$shots/move-log.png" 2>/dev/null || true
  import -window root "$work/move-log.png" 2>/dev/null || true
  before=$(labels | grep -E '^今回消費' | head -n1)
  sleep 1.2
  after=$(labels | grep -E '^今回消費' | head -n1)
  [ "$before" != "$after" ] || { echo "the clock stopped while 消費時間 was open: $before"; exit 1; }
  tree=$(accessible_tree)
  for want in 'table\|消費時間の記録' '1手ごとの消費時間のグラフ' '累計消費時間のグラフ'; do
    echo "$tree" | grep -qE "$want" || { echo "not in the accessibility tree: $want"; echo "$tree"; exit 1; }
  done
  unnamed=$(echo "$tree" | grep -E '^ *(push button|table)\|\|' || true)
  [ -z "$unnamed" ] || { echo "controls without a name:"; echo "$unnamed"; exit 1; }

  export_from_log alt+c '消費時間をCSVで書き出す'
  first=$(exported csv)
  [ -n "$first" ] || { echo "no CSV was written"; ls -la "$app/TaikyokuData"; exit 1; }
  mv "$first" "$work/first.csv"
  export_from_log alt+p 'グラフをPNGで書き出す'
  png=$(exported png)
  [ -n "$png" ] || { echo "no PNG was written"; exit 1; }
  size=$(identify -format '%wx%h' "$png")
  [ "$size" = 1200x900 ] || { echo "the PNG is $size"; exit 1; }
  cp "$png" "$work/exported.png"

  # The CSV holds the twelve moves played, sides alternating, each as long as it took
  # (a second more where the key's press fell late in a second).
  head -c 3 "$work/first.csv" | od -An -tx1 | grep -q 'ef bb bf' || { echo "the CSV has no UTF-8 mark"; exit 1; }
  grep -q '^局,手数,手番,内容,消費時間,消費時間(秒)' "$work/first.csv" || { echo "no header"; head -n8 "$work/first.csv"; exit 1; }
  for want in '^.?対局名,' '^先手,' '^後手,' '^日付,[0-9]{4}/[0-9]{2}/[0-9]{2}' '^対局方式,秒読み'; do
    tr -d '\r' < "$work/first.csv" | grep -qE "$want" || { echo "the CSV does not begin with $want"; head -n8 "$work/first.csv"; exit 1; }
  done
  # A spreadsheet reads every move's time as hours, minutes and seconds.
  if command -v libreoffice >/dev/null; then
    libreoffice -env:UserInstallation="file://$work/office-profile" --headless --infilter="CSV:44,34,76,1" \
      --convert-to fods --outdir "$work" "$work/first.csv" >"$work/office.log" 2>&1 ||
      { echo "LibreOffice did not open the CSV"; cat "$work/office.log"; exit 1; }
    "$here/spreadsheet_times.py" "$work/first.fods" > "$work/office-times.txt" ||
      { echo "LibreOffice reads the CSV's times wrongly"; exit 1; }
    [ "$(wc -l < "$work/office-times.txt")" -eq 12 ] || { echo "LibreOffice found not twelve moves"; cat "$work/office-times.txt"; exit 1; }
  else
    echo "libreoffice is missing (scripts/setup installs it): the spreadsheet's reading is not checked"
  fi
  [ "$(csv_rows "$work/first.csv" | wc -l)" -eq 12 ] || { echo "not twelve rows:"; cat "$work/first.csv"; exit 1; }
  n=0
  while IFS=, read -r game tesu side used nokori; do
    want=${played[$n]}
    n=$((n + 1))
    side_want=$([ $((n % 2)) -eq 1 ] && echo 先手 || echo 後手)
    [ "$game,$tesu,$side" = "1,$n,$side_want" ] || { echo "row $n: $game,$tesu,$side"; cat "$work/first.csv"; exit 1; }
    [ "$used" -ge $((want - 1)) ] && [ "$used" -le $((want + 1)) ] ||
      { echo "move $n took $want s but the log says $used"; cat "$work/first.csv"; exit 1; }
  done < <(csv_rows "$work/first.csv")
  csv_rows "$work/first.csv" > "$work/played.txt"

  # Pause and save.
  activate "$main"
  sleep 0.3
  key "$main" Escape
  wait_for_label '^\[時計スタート\]ボタンを押せば対局を再開します。$' 5 || { echo "Esc did not pause"; exit 1; }
  # Through the focus, not sent to the window: a Ctrl+S sent with --window now and then
  # left its S held, which typed into the save dialog's proposed name.
  activate "$main"
  sleep 0.3
  xdotool key ctrl+s
  sleep 0.4
  wait_for_named '現在の対局状態を保存' 6 || { echo "Ctrl+S opened no file dialog"; exit 1; }
  sleep 0.5
  press_until_gone "$found" Return || { echo "Return did not save from the file dialog"; exit 1; }
  find_box 3 || true
  # What the box said, for the report when the file is not there.
  local said
  said=$(labels | tail -n 3)
  answer_box Return
  for _ in $(seq 15); do
    saved=$(ls "$app/TaikyokuData/"TaikyokuData_*.ini 2>/dev/null | head -n1 || true)
    [ -n "$saved" ] && break
    sleep 0.2
  done
  [ -n "$saved" ] || { echo "no saved game; the box after Ctrl+S said:"; echo "$said"; ls -la "$app/TaikyokuData" "$app"; exit 1; }
  grep -q '^\[MoveLog\]' "$saved" || { echo "the saved game holds no log"; cat "$saved"; exit 1; }

  # A crash, and the recovered game's log.
  kill -9 "$pid"
  wait "$pid" 2>/dev/null || true
  start_program
  answer_recovery Return
  wait_for_window
  open_log
  export_from_log alt+c '消費時間をCSVで書き出す'
  recovered=$(exported csv)
  [ -n "$recovered" ] || { echo "no CSV after the recovery"; exit 1; }
  csv_rows "$recovered" | diff "$work/played.txt" - || { echo "the recovered log differs"; exit 1; }
  rm -f "$recovered"
  close_log
  quit_program

  # A fresh run loads the saved game.
  start_program
  wait_for_window
  key "$main" ctrl+o
  wait_for_named '保存された対局状態ファイルを開く' 6 || { echo "Ctrl+O opened no file dialog"; exit 1; }
  sleep 0.5
  activate "$found"
  xdotool type --delay 20 "$saved"
  xdotool key Return
  wait_for_label '^12手$' 5 || { echo "the saved game was not loaded"; echo "$seen"; exit 1; }
  open_log
  export_from_log alt+c '消費時間をCSVで書き出す'
  loaded=$(exported csv)
  [ -n "$loaded" ] || { echo "no CSV after the load"; exit 1; }
  csv_rows "$loaded" | diff "$work/played.txt" - || { echo "the loaded log differs"; exit 1; }
  [ -n "$shots" ] && cp "$work/exported.png" "$shots/move-log-export.png" || true
  close_log
  quit_program
}

in_session run
echo "move log: twelve moves in the table, chart and CSV; PNG 1200x900; the same log after a save and load and after a crash"
