#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The time controls as a user meets them, in a real X server with a window manager: each
# mode chosen in the settings dialog, a few moves with Enter, the figures, the units and
# the info panel read as a screen reader reads them, and the end of the time.
#   切れ負け    1 minute: the last minute runs out and the time-over question comes.
#   フィッシャー 1 minute + 5 s: a completed move gives its player the increment.
#   考慮時間    no main time, 10 s a move, one unit of 30 s: the unit starts at the limit,
#              its count shows, and the time is over when it ends.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/session.sh"
prepare "$1"

printf '[WindowSize]\nIsMaximized=0\n' > "$work/kurenai/Config.ini"
start_x 331 370 wm

run() {
  start_accessibility
  start_program
  wait_for_window

  enter() { activate "$main"; xdotool key Return; sleep 0.6; }
  # Opens 設定, sets the main time to その他 $1 h $2 min, the mode to row $3, runs the
  # steps in $4 (a function) for the mode's own fields, and presses OK.
  configure() {
    open_settings
    click() { xdotool mousemove --window "$dialog" "$1" "$2" click 1; sleep 0.3; }
    retype() { click "$1" "$2"; xdotool key ctrl+a; xdotool type --delay 60 "$3"; sleep 0.2; }
    pickrow() { click "$1" "$2"; xdotool key Home; for _ in $(seq "$3"); do xdotool key Down; done; xdotool key Return; sleep 0.3; }
    pickrow 66 102 13
    retype 160 102 "$1"
    retype 250 102 "$2"
    pickrow 87 425 "$3"
    "$4"
    import -window root "${SHOTS:-$work}/dialog-$3.png" 2>/dev/null || true
    click 736 609
    sleep 0.5
    if xdotool search --all --pid "$pid" --onlyvisible --name 'くれないの設定' >/dev/null 2>&1; then
      echo "the dialog stayed open after OK:"; labels; exit 1
    fi
    activate "$main"
  }
  expect() {
    local seen
    seen=$(labels)
    for want in "$@"; do
      echo "$seen" | grep -qxF -- "$want" || { echo "main window lacks $want:"; echo "$seen"; exit 1; }
    done
  }
  # The time-over question, answered Yes: the result box follows; both are read.
  time_over() {
    wait_for_label '^タイムオーバー!' "$1" || { echo "no time-over question:"; echo "$seen"; exit 1; }
    local box
    box=$(xdotool search --all --pid "$pid" --onlyvisible --name '^くれない$' | head -n1)
    activate "$box"; xdotool key Return
    wait_for_label '勝ち!!$' 5 || { echo "no result after the time over:"; echo "$seen"; exit 1; }
    box=$(xdotool search --all --pid "$pid" --onlyvisible --name '^くれない$' | head -n1)
    activate "$box"; xdotool key Return
    sleep 0.5
  }
  # A game under way is asked for first: リセットする.
  reset_clock() { open_menu; xdotool key r; if find_box 1; then answer_box alt+r; fi; sleep 0.5; }
  no_fields() { :; }

  # 切れ負け, one minute.
  configure 0 1 1 no_fields
  expect '切れ負け' '消費後' '00:01:00'
  enter
  wait_for_label '^00:00:5[0-9]$' 15 || { echo "the clock does not run down"; echo "$seen"; exit 1; }
  time_over 70
  expect '00:00:00'
  import -window root "${SHOTS:-$work}/kiremake.png" 2>/dev/null || true
  reset_clock

  # フィッシャー, one minute and five seconds a move.
  fischer_fields() { retype 320 425 5; }
  configure 0 1 3 fischer_fields
  expect '+5秒' '1手ごとに加算'
  enter          # sente's clock starts
  sleep 2.2
  enter          # sente moves after about 2 s: 58 + 5
  wait_for_label '^00:01:0[2-4]$' 3 || { echo "no increment after the move:"; echo "$seen"; exit 1; }
  reset_clock

  # 考慮時間: no main time, 10 s a move, one unit of 30 s.
  kouryo_fields() {
    pickrow 422 102 4
    retype 516 102 10
    retype 288 425 1
    retype 412 425 30
  }
  configure 0 0 2 kouryo_fields
  expect '1手10秒・考慮' '30秒×1回'
  enter
  expect '考慮時間 残り1回'
  wait_for_label '^考慮1回目 残り0回$' 15 || { echo "the unit did not start at the limit:"; echo "$seen"; exit 1; }
  import -window root "${SHOTS:-$work}/kouryo.png" 2>/dev/null || true
  time_over 40
  # Nothing went wrong on the way: no box but the ones answered above.
  grep -qi 'error\|読み上げ' "$work/log" && { echo "the log reports:"; cat "$work/log"; exit 1; }
  quit_program
}

in_session run
echo "time controls: 切れ負け ran out and asked, フィッシャー added its increment, 考慮時間 spent its unit and ran out"
