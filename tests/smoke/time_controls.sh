#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The time controls as a user meets them, in a real X server with a window manager: each
# mode chosen in the settings dialog, a few moves with Enter, the figures, the units and
# the info panel read as a screen reader reads them, and the end of the time. The ends
# are not waited for in real minutes: the game is paused and saved (Ctrl+S), an arbiter's
# edit of the saved file leaves it seconds from its end, and it is loaded (Ctrl+O) and
# resumed.
#   切れ負け    1 minute: saved with 5 s left, which run out, and the time-over question comes.
#   フィッシャー 1 minute + 5 s: a completed move gives its player the increment.
#   考慮時間    no main time, 10 s a move, one unit of 30 s: saved 3 s before the limit ends,
#              the unit starts at the limit and its count shows; saved again with 4 s of the
#              unit left, the time is over when it ends.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/session.sh"
prepare "$1"

printf '[WindowSize]\nIsMaximized=0\n' > "$work/kurenai/Config.ini"
# The voice's own log: a line "seconds<TAB>text" for every text it took.
export KOE_LOG="$work/voice.log"
start_x 331 370 wm

run() {
  start_accessibility
  start_program
  wait_for_window

  # Presses come 0.6 s apart at least: the clock takes no press within 500 ms of the last.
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
    if ! wait_for_unmapped "$dialog" 5; then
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
    press_until_gone "$box" Return || { echo "Return did not answer the time-over question"; exit 1; }
    wait_for_label '勝ち!!$' 5 || { echo "no result after the time over:"; echo "$seen"; exit 1; }
    box=$(xdotool search --all --pid "$pid" --onlyvisible --name '^くれない$' | head -n1)
    press_until_gone "$box" Return || { echo "Return did not close the result"; exit 1; }
  }
  # Pauses the game (Esc) and saves it as $1.ini in the games' folder.
  save_paused() {
    activate "$main"
    xdotool key Escape
    wait_for_label '^\[時計スタート\]ボタンを押せば対局を再開します。$' 5 || { echo "Esc did not pause:"; echo "$seen"; exit 1; }
    xdotool key ctrl+s
    wait_for_named '現在の対局状態を保存' 6 || { echo "Ctrl+S opened no file dialog"; exit 1; }
    local dialog=$found
    activate "$dialog"
    wait_until set_text 'ファイル名(N):' "$1.ini" || { echo "no file name field in the save dialog"; exit 1; }
    press_until_gone "$dialog" Return || { echo "Return did not save from the file dialog"; exit 1; }
    wait_for_label '^保存しました。$' 5 || { echo "no report of the save:"; echo "$seen"; exit 1; }
    answer_box Return
    [ -f "$app/TaikyokuData/$1.ini" ] || { echo "Ctrl+S did not save $1.ini:"; ls -la "$app/TaikyokuData"; exit 1; }
  }
  # Sets the entry $3 of the section [$2] of the saved game $1 to $4, as an arbiter edits
  # the file; fails when the clock did not write that entry.
  edit_saved() {
    local file="$app/TaikyokuData/$1.ini"
    awk -v section="[$2]" -v key="$3" -v value="$4" '
      /^\[/ { inside = ($0 == section) }
      inside && index($0, key "=") == 1 { $0 = key "=" value; done = 1 }
      { print }
      END { exit !done }' "$file" > "$file.edited" || { echo "the saved game has no [$2] $3:"; cat "$file"; exit 1; }
    mv "$file.edited" "$file"
  }
  # Loads the saved game $1 over the paused one (Ctrl+O, 読み込む); it comes paused.
  load_saved() {
    activate "$main"
    xdotool key ctrl+o
    wait_for_named '保存された対局状態' 6 || { echo "Ctrl+O opened no file dialog"; exit 1; }
    local dialog=$found
    activate "$dialog"
    # The name goes in as a screen reader puts it: typing races the dialog's completion.
    wait_until set_text 'ファイル名(N):' "$1.ini" || { echo "no file name field in the open dialog"; exit 1; }
    press_until_gone "$dialog" Return || { echo "Return did not load from the file dialog"; exit 1; }
    wait_for_label '対局状態を読み込みますか' 5 || { echo "no question before the paused game was replaced:"; echo "$seen"; exit 1; }
    answer_box alt+l
    wait_for_label '^\[時計スタート\]ボタンを押せば対局を再開します。$' 5 || { echo "the loaded game is not paused:"; echo "$seen"; exit 1; }
  }
  resume() {
    activate "$main"
    xdotool key Escape
    wait_for_label_gone '^\[時計スタート\]ボタンを押せば対局を再開します。$' 5 || { echo "Esc did not resume the loaded game"; exit 1; }
  }
  # What the voice took since the mark (said_mark), one text a line.
  said_mark() { said_from=$(( $(wc -l < "$KOE_LOG" 2>/dev/null || echo 0) + 1 )); }
  said_since() { tail -n "+$said_from" "$KOE_LOG" 2>/dev/null | cut -f2; }
  said_matches() { grep -q -- "$1" <<<"$(said_since)"; }
  # Fails unless the voice said each of the texts $@ (whole lines) since the mark.
  expect_said() {
    local said
    said=$(said_since)
    for want in "$@"; do
      grep -qxF -- "$want" <<<"$said" || { echo "the voice did not say $want; it said:"; echo "$said"; exit 1; }
    done
  }
  # A game under way is asked for first: リセットする.
  reset_clock() {
    open_menu; xdotool key r; if find_box 1; then answer_box alt+r; fi
    wait_for_label '^0手$' 5 || { echo "the reset left a game:"; echo "$seen"; exit 1; }
  }
  no_fields() { :; }

  # 切れ負け, one minute, saved and loaded with five seconds left.
  configure 0 1 1 no_fields
  expect '切れ負け' '消費後' '00:01:00'
  enter
  wait_for_label '^00:00:5[0-9]$' 15 || { echo "the clock does not run down"; echo "$seen"; exit 1; }
  save_paused kiremake
  edit_saved kiremake NokoriTime 0 5
  load_saved kiremake
  expect '切れ負け' '00:00:05'
  said_mark
  resume
  time_over 15
  expect '00:00:00'
  # The last seconds counted down, then the time over.
  expect_said '<NUM VAL=4>。' '<NUM VAL=3>。' '<NUM VAL=2>。' '<NUM VAL=1>。' "たいむお'ーばー。"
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
  # Seven seconds of the ten spent: the unit starts three seconds after the resumption.
  save_paused kouryo
  edit_saved kouryo KeikaTime 0 7
  load_saved kouryo
  expect '1手10秒・考慮' '考慮時間 残り1回'
  said_mark
  resume
  wait_for_label '^考慮1回目 残り0回$' 8 || { echo "the unit did not start at the limit:"; echo "$seen"; exit 1; }
  # Said as it starts: the first unit, and that it is the last.
  wait_until said_matches "こうりょじかん、.*これが/さ'いごです。" || { echo "the start of the unit was not said:"; said_since; exit 1; }
  import -window root "${SHOTS:-$work}/kouryo.png" 2>/dev/null || true
  # The limit and 26 s of the unit spent: four seconds are left of it.
  save_paused kouryo-unit
  edit_saved kouryo-unit KeikaTime 0 36
  load_saved kouryo-unit
  expect '考慮1回目 残り0回'
  said_mark
  resume
  time_over 15
  expect_said "たいむお'ーばー。"
  # Nothing went wrong on the way: no box but the ones answered above.
  grep -qi 'error\|読み上げ' "$work/log" && { echo "the log reports:"; cat "$work/log"; exit 1; }
  quit_program
}

in_session run
echo "time controls: 切れ負け ran out and asked, フィッシャー added its increment, 考慮時間 spent its unit and ran out"
