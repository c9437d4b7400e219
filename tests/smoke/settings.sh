#!/usr/bin/env bash
# The settings dialog as a user meets it, in a real X server with a window manager:
# 設定 from the menu, the main time set to その他 1 h 30 min, other names, OK. The clock
# must show the new time and names at once (read as a screen reader reads them), and
# Config.ini must hold them after the program is closed.
set -euo pipefail
program_dir=$1
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT

cp -r "$program_dir" "$work/kurenai"
for n in $(seq 171 210); do
  [ -e /tmp/.X11-unix/X$n ] || [ -e /tmp/.X$n-lock ] || { display=:$n; break; }
done
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
export DISPLAY=$display
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
openbox >/dev/null 2>&1 &

run() {
  set -euo pipefail
  export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_QPA_PLATFORM=xcb
  /usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
  sleep 0.5
  "$work/kurenai/kurenai" > "$work/log" 2>&1 &
  pid=$!
  main=""
  for _ in $(seq 60); do
    sleep 0.3
    main=$(xdotool search --all --pid "$pid" --onlyvisible --name '名人戦第1局' 2>/dev/null | head -n1 || true)
    boxes=$(xdotool search --all --pid "$pid" --onlyvisible --name '' 2>/dev/null | grep -vx "${main:-none}" || true)
    if [ -n "$main" ] && [ -z "$boxes" ]; then break; fi
    for b in $boxes; do xdotool windowactivate --sync "$b" key Return 2>/dev/null || true; break; done
  done
  [ -n "$main" ] || { echo "no main window"; cat "$work/log"; exit 1; }
  xdotool windowactivate --sync "$main" 2>/dev/null || true
  eval "$(xdotool getwindowgeometry --shell "$main")"

  # 設定 through the menu button and the item's accelerator.
  xdotool mousemove --window "$main" $((WIDTH - 26)) 28 click 1
  sleep 0.7
  xdotool key c
  dialog=""
  for _ in $(seq 30); do
    sleep 0.2
    dialog=$(xdotool search --all --pid "$pid" --onlyvisible --name 'くれないの設定' 2>/dev/null | head -n1 || true)
    [ -n "$dialog" ] && break
  done
  [ -n "$dialog" ] || { echo "設定 opened no dialog"; exit 1; }
  xdotool windowactivate --sync "$dialog" 2>/dev/null || true
  click() { xdotool mousemove --window "$dialog" "$1" "$2" click 1; sleep 0.3; }
  retype() { click "$1" "$2"; xdotool key ctrl+a; xdotool type --delay 60 "$3"; sleep 0.2; }

  # The main-time list, its last row "その他", then hours and minutes.
  click 66 102
  xdotool key End Return
  sleep 0.3
  retype 160 102 1
  retype 250 102 30
  # The second page, both names.
  click 480 28
  retype 247 183 羽生
  retype 247 262 藤井
  # The red OK panel.
  click 736 609
  sleep 0.5
  if xdotool search --all --pid "$pid" --onlyvisible --name 'くれないの設定' >/dev/null 2>&1; then
    echo "the dialog stayed open after OK"; exit 1
  fi

  labels=$("$here/read_labels.py" kurenai || true)
  for want in '01:30:00' '1時間30分' '先手 羽生' '後手 藤井'; do
    [ "$(echo "$labels" | grep -cx "$want")" -ge 1 ] || { echo "main window lacks $want:"; echo "$labels"; exit 1; }
  done
  [ "$(echo "$labels" | grep -cx '01:30:00')" -eq 2 ] || { echo "both clocks must read 01:30:00"; echo "$labels"; exit 1; }

  xdotool windowactivate --sync "$main" 2>/dev/null || true
  xdotool mousemove --window "$main" $((WIDTH - 26)) 28 click 1
  sleep 0.7
  xdotool key e
  for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$pid" 2>/dev/null; then echo "did not exit"; exit 1; fi
}

dbus-run-session -- bash -c "$(declare -f run); work='$work' here='$here' DISPLAY='$DISPLAY' run"
config="$work/kurenai/Config.ini"
for want in '^Value=5400' '^Name0=羽生' '^Name1=藤井'; do
  grep -q "$want" "$config" || { echo "Config.ini lacks $want:"; cat "$config"; exit 1; }
done
echo "settings: the dialog set the main time and the names, and Config.ini kept them"
