#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Readings in the settings dialog as a user types them: one with Latin letters is refused
# with a box naming the letter, the dialog stays open and nothing is applied; half-width
# katakana is accepted and kept. The refusal's screenshot stays in the folder $2.
#   readings.sh PROGRAM_DIR [SCREENSHOT_DIR]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/session.sh"
prepare "$1"
export shots=${2:-$work}
printf '[WindowSize]\nIsMaximized=0\n' > "$work/kurenai/Config.ini"
start_x 0 0 wm

run() {
  start_accessibility
  start_program
  wait_for_window
  open_settings
  click() { xdotool mousemove --window "$dialog" "$1" "$2" click 1; sleep 0.3; }
  # The second page; the edits take text through the accessibility bus (the X server's
  # keyboard has no Japanese letters).
  click 480 28
  set_text 先手名前 藤井 || { echo "no edit 先手名前"; exit 1; }
  set_text '先手 読み仮名(全角)' 'ふじいFUJII' || { echo "no reading edit"; exit 1; }
  sleep 0.3
  click 736 609
  find_box 3 || { echo "a reading with Latin letters was taken without a word"; labels; exit 1; }
  local seen
  seen=$(labels)
  echo "$seen" | grep -qxF '先手の読み「ふじいFUJII」の「F」は読み上げられません。ひらがなかカタカナで入力してください。' ||
    { echo "the refusal does not name the letter:"; echo "$seen"; exit 1; }
  import -window root "$shots/reading-refused.png" 2>/dev/null || true
  answer_box Return
  xdotool search --all --pid "$pid" --onlyvisible --name 'くれないの設定' >/dev/null 2>&1 ||
    { echo "the dialog closed on a refused reading"; exit 1; }
  labels | grep -qx '先手 山田' || { echo "the refused players were applied"; labels; exit 1; }

  set_text '先手 読み仮名(全角)' 'ﾌｼﾞｲ' || { echo "no reading edit"; exit 1; }
  sleep 0.3
  activate "$dialog"
  click 736 609
  sleep 0.5
  xdotool search --all --pid "$pid" --onlyvisible --name 'くれないの設定' >/dev/null 2>&1 &&
    { echo "half-width katakana was refused:"; labels; exit 1; }
  wait_for_label '^先手 藤井$' 3 || { echo "the players were not applied"; echo "$seen"; exit 1; }
  activate "$main"
  quit_program
}

in_session run
grep -q '^Yomi0=ﾌｼﾞｲ' "$work/kurenai/Config.ini" || { echo "Config.ini lacks the reading:"; cat "$work/kurenai/Config.ini"; exit 1; }
echo "readings: Latin letters were refused by name, half-width katakana was kept"
