#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The clock under a Wayland compositor, weston (its X11 back end inside Xvfb): natively on
# Wayland, and as an X client of Xwayland. The players' own keys start the game and end
# moves; a report comes in the middle of the game (a recovery copy that cannot be written), and
# the players' keys must still end every move while it is shown: weston gives a new window
# the keyboard whatever it is asked, so a report must be no window of its own. Screenshots
# of both runs stay in $2.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/session.sh"
for c in weston Xwayland xwininfo; do
  command -v "$c" >/dev/null || { echo "SKIP: $c is missing (scripts/setup installs it)"; exit 77; }
done
[ -e /usr/lib/x86_64-linux-gnu/qt6/plugins/platforms/libqwayland-generic.so ] ||
  ls /usr/lib/*/qt6/plugins/platforms/libqwayland-generic.so >/dev/null 2>&1 ||
  { echo "SKIP: qt6-wayland is missing (scripts/setup installs it)"; exit 77; }
prepare "$1"
shots=${2:-$work}
export shots

# Both Shift keys are the players' keys; Enter ends nothing.
printf '[MaxTime]\nValue=61\n[LimitTime]\nValue=30\n[Taikyokusha]\nName0=山田\nYomi0=やまだ\nName1=川口\nYomi1=かわぐち\n[PlayerKeys]\nEnabled=1\nLeft=Shift_L\nRight=Shift_R\n[WindowSize]\nIsMaximized=0\n' > "$app/Config.ini"
start_x 0 0 "" 1280x800

# weston in the virtual screen, with Xwayland when $1 is "xwayland"; sets compositor (its
# X window, which gets the keys) and socket.
start_weston() {
  socket=kurenai-$$-$1
  local extra=()
  [ "$1" = xwayland ] && extra=(--xwayland)
  weston --backend=x11-backend.so --socket="$socket" --use-pixman --width=1100 --height=700 --idle-time=0 \
    "${extra[@]}" >"$work/weston-$1.log" 2>&1 &
  weston_pid=$!
  compositor=""
  for _ in $(seq 100); do
    compositor=$(xwininfo -root -tree 2>/dev/null | awk '/"Weston Compositor - screen0"/ { print $1; exit }')
    [ -n "$compositor" ] && [ -S "$XDG_RUNTIME_DIR/$socket" ] && break
    sleep 0.1
  done
  [ -n "$compositor" ] || { echo "weston did not start:"; cat "$work/weston-$1.log"; exit 1; }
  xdotool windowfocus --sync "$compositor" 2>/dev/null || true
}

stop_weston() {
  [ -n "${weston_pid:-}" ] || return 0
  kill "$weston_pid" 2>/dev/null || true
  wait "$weston_pid" 2>/dev/null || true
}

# A key by its code, sent to weston's window, which hands it to the focused client.
key() {
  xdotool key --window "$compositor" "$1"
  sleep 0.8
}

moves() {
  wait_for_label "^$1手$" 4 || { echo "$2: expected $1手"; echo "$seen"; import -window root "$shots/wayland-$mode-failed.png"; exit 1; }
}

# The clock's windows as a screen reader sees them: how many there are.
windows() {
  accessible_tree | grep -cE '^  ?[^ ]' || true
}

play() {
  mode=$1
  start_weston "$mode"
  /usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
  wait_for_accessibility_bus
  start_reader
  export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
  if [ "$mode" = wayland ]; then
    QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY=$socket "$app/kurenai" >"$work/log" 2>&1 &
  else
    local xdisplay=""
    for _ in $(seq 50); do
      xdisplay=$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$work/weston-$mode.log" | head -n1)
      [ -n "$xdisplay" ] && break
      sleep 0.1
    done
    [ -n "$xdisplay" ] || { echo "weston started no Xwayland:"; cat "$work/weston-$mode.log"; exit 1; }
    DISPLAY=$xdisplay QT_QPA_PLATFORM=xcb WAYLAND_DISPLAY=$socket "$app/kurenai" >"$work/log" 2>&1 &
  fi
  pid=$!
  wait_for_label '^0手$' 15 || { echo "$mode: the clock did not come up:"; cat "$work/log"; exit 1; }
  sleep 1
  import -window root "$shots/wayland-$mode-start.png"

  # 後手's key starts the game with 先手 to move.
  key 62
  # A report mid-game: the folder of the recovery copy becomes a file, so the next copy
  # (made at every second of a running clock) cannot be written.
  mv "$app/TaikyokuData" "$app/TaikyokuData.away"
  : >"$app/TaikyokuData"
  wait_for_text '対局の復元用の記録 .* を保存できません' 10 ||
    { echo "$mode: no report of the recovery copy that cannot be written:"; echo "$seen"; exit 1; }
  import -window root "$shots/wayland-$mode-notice.png"
  local shown
  shown=$(windows)
  [ "$shown" -le 1 ] || { echo "$mode: the report is a window of its own ($shown windows):"; accessible_tree; exit 1; }
  # The players' keys end every move while the report is shown.
  key 50
  moves 1 "$mode: 先手's key with the report shown"
  key 62
  moves 2 "$mode: 後手's key with the report shown"
  key 50
  moves 3 "$mode: 先手's key again"
  import -window root "$shots/wayland-$mode-moves.png"
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  # Killed, it left its recovery copy: the next run starts afresh.
  rm -f "$app/TaikyokuData"
  mv "$app/TaikyokuData.away" "$app/TaikyokuData"
  rm -f "$app/TaikyokuData/".Recovery*
  stop_weston
}

run() {
  export XDG_RUNTIME_DIR="$work/runtime"
  mkdir -m 700 "$XDG_RUNTIME_DIR"
  # A failed step ends the test at once: weston and the clock go with it.
  weston_pid="" pid=""
  trap 'kill $pid 2>/dev/null || true; stop_weston' EXIT
  play wayland
  play xwayland
}

in_session run
echo "weston: natively and under Xwayland, the players' keys end every move while a report is shown"
