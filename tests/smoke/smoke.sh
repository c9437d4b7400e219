#!/usr/bin/env bash
# Starts the built program in a real X server and plays it like a user: dismiss what
# it shows at start-up, click to start a game, let it run, check the clock moved as
# a screen reader reads it, then quit through the menu. The program must exit normally.
set -euo pipefail
program_dir=$1
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT

# A program folder of its own: the program writes its settings beside itself.
cp -r "$program_dir" "$work/kurenai"
for n in $(seq 90 130); do
  [ -e /tmp/.X11-unix/X$n ] || [ -e /tmp/.X$n-lock ] || { display=:$n; break; }
done
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
export DISPLAY=$display
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

run() {
  export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_QPA_PLATFORM=xcb
  # The accessibility bus must be up before the program starts, or it never registers.
  /usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
  sleep 0.5
  "$work/kurenai/kurenai" > "$work/log" 2>&1 &
  pid=$!
  # Answer whatever box start-up shows (missing voice, greeting) until only the
  # main window is left on screen.
  main=""
  for _ in $(seq 60); do
    sleep 0.3
    main=$(xdotool search --all --pid "$pid" --onlyvisible --name '名人戦第1局' 2>/dev/null | head -n1 || true)
    boxes=$(xdotool search --all --pid "$pid" --onlyvisible --name '' 2>/dev/null | grep -vx "${main:-none}" || true)
    if [ -n "$main" ] && [ -z "$boxes" ]; then break; fi
    for b in $boxes; do xdotool windowfocus --sync "$b" key Return 2>/dev/null || true; break; done
  done
  [ -n "$main" ] || { echo "no main window"; cat "$work/log"; exit 1; }

  xdotool windowfocus --sync "$main" 2>/dev/null || true
  eval "$(xdotool getwindowgeometry --shell "$main")"
  xdotool mousemove --window "$main" 200 200 click 1
  # The clock starts when the start announcement has ended; then it counts down.
  labels=""
  for _ in $(seq 30); do
    sleep 0.5
    labels=$("$here/read_labels.py" kurenai || true)
    echo "$labels" | grep -qE '^00:59:5[0-7]$' && break
  done
  echo "$labels" | grep -qE '^00:59:5[0-7]$' || { echo "sente's clock did not run:"; echo "$labels"; exit 1; }
  echo "$labels" | grep -qE '^今回消費 00:00:(0[3-9]|10)$' || { echo "no used time shown"; echo "$labels"; exit 1; }

  # Enter held for two seconds is one move, however the X server repeats it.
  xdotool keydown Return
  sleep 2
  xdotool keyup Return
  sleep 0.7
  labels=$("$here/read_labels.py" kurenai || true)
  echo "$labels" | grep -qx '1手' || { echo "a held Enter made other than one move:"; echo "$labels" | grep '手$'; exit 1; }

  # Quit through the menu: the menu button, then the exit item's accelerator.
  xdotool mousemove --window "$main" $((WIDTH - 26)) 28 click 1
  sleep 0.5
  xdotool key e
  for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$pid" 2>/dev/null; then echo "did not exit"; exit 1; fi
  wait "$pid" || { echo "exited with $?"; cat "$work/log"; exit 1; }
}

dbus-run-session -- bash -c "$(declare -f run); work='$work' here='$here' DISPLAY='$DISPLAY' run"
grep -q '^\[TaikyokuName\]' "$work/kurenai/Config.ini" 2>/dev/null || { echo "closing wrote no settings file"; exit 1; }
[ -d "$work/kurenai/TaikyokuData" ] || { echo "no saved-game folder"; exit 1; }
echo "smoke: the clock started, ran, closed and kept its settings"
