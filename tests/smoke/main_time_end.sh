#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The end of the main time in the real window, with the voice's own log of what it said
# (KOE_LOG) laid beside the figures the window showed: the first move is charged from the
# starting press, the per-move limit starts the second the main time is spent and runs
# while the voice says so, and the limit's ten-second call comes as the figures show 010.
# First in seconds mode (5 s of main time), then in whole-minute mode (one minute).
#   main_time_end.sh PROGRAM_DIR [SCREENSHOT_DIR]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/session.sh"
prepare "$1"
export shots=${2:-$work}
export KOE_SOUND=silent KOE_LOG="$work/voice.log"
start_x 0 0 wm

run() {
  now() { date +%s.%N; }
  # Plays one game from the press until sente's figures show 010 under the limit, writing
  # "seconds<TAB>what sente's clock showed" to $work/figures.log as it changes.
  play() {
    : > "$KOE_LOG"
    : > "$work/figures.log"
    start_accessibility
    start_program
    wait_for_window
    local pressed last="" shown t
    pressed=$(now)
    xdotool mousemove --window "$main" 200 200 click 1
    printf '%s\tpress\n' "$pressed" >> "$work/figures.log"
    for _ in $(seq 600); do
      t=$(now)
      # Sente's clock is the first figures read; the limit's figures have three digits.
      shown=$(labels | grep -E '^([0-9]{2}:)*[0-9]{2}$|^[0-9]{3}$' | head -n1 || true)
      if [ -n "$shown" ] && [ "$shown" != "$last" ]; then
        printf '%s\t%s\n' "$t" "$shown" >> "$work/figures.log"
        last=$shown
        [ "$shown" = 000 ] && import -window root "$shots/main-time-end-$1-000.png" 2>/dev/null || true
        [ "$shown" = 010 ] && break
      fi
      sleep 0.1
    done
    import -window root "$shots/main-time-end-$1-010.png" 2>/dev/null || true
    quit_program
    echo "--- $1: what the window showed and what the voice said"
    sort -n "$work/figures.log" "$KOE_LOG" | awk -F'\t' -v t0="$pressed" '{ printf "%6.2f s  %s\n", $1 - t0, $2 }'
    python3 - "$work/figures.log" "$KOE_LOG" "$2" <<'PY'
import sys
figures = [l.rstrip("\n").split("\t") for l in open(sys.argv[1])]
said = [l.rstrip("\n").split("\t") for l in open(sys.argv[2])]
main_time = int(sys.argv[3])
first = {}
for t, what in figures:
    first.setdefault(what, float(t))
def spoken(piece):
    return next((float(t) for t, text in said if piece in text), None)
problems = []
pressed = first["press"]
if "000" not in first or "010" not in first:
    problems.append("the figures never reached 000 and 010")
else:
    spent = first["000"] - pressed
    limit10 = first["010"] - first["000"]
    # Each first sight of a figure comes up to a reading of the labels late.
    if abs(spent - main_time) > 1.5:
        problems.append(f"the main time ran out {spent:.1f} s after the press, not {main_time} s")
    if abs(limit10 - 10) > 1.5:
        problems.append(f"010 came {limit10:.1f} s after 000: the limit did not run from the end of the main time")
    end = spoken("もちじかんが/なくなりました")
    ten = spoken("<NUMK VAL=10 COUNTER=びょう>")
    if end is None or abs(end - first["000"]) > 1.5:
        problems.append("the end of the main time was not said as the figures showed 000")
    if ten is None or abs(ten - first["010"]) > 1.5:
        problems.append("the limit's ten seconds were not said as the figures showed 010")
if spoken("たいきょくを/かいしします") is None:
    problems.append("the start was not said")
if problems:
    print("\n".join(problems))
    sys.exit(1)
PY
  }

  printf '[MaxTime]\nValue=5\n[WindowSize]\nIsMaximized=0\n' > "$app/Config.ini"
  play seconds 5
  printf '[MaxTime]\nValue=60\n[IsNoNokoriSecond]\nValue=1\n[WindowSize]\nIsMaximized=0\n' > "$app/Config.ini"
  play whole-minutes 60
}

in_session run
echo "end of the main time: the limit ran from the second the main time was spent, and the voice's calls matched the figures"
