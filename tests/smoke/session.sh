# SPDX-License-Identifier: GPL-3.0-or-later
# Shared by the real-window tests: a virtual X server (with a window manager when asked),
# the accessibility bus, and the steps every test takes with the program's main window.
# Source it (with `here` set to this folder); then call prepare and start_x, and run the
# test's steps with in_session.

# A work folder removed at the end together with every process started here, and in it a
# copy of the program folder $1 named $2 (kurenai): the program writes its settings beside
# itself. Sets work and app.
prepare() {
  work=$(mktemp -d)
  trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT
  app="$work/${2:-kurenai}"
  cp -r "$1" "$app"
  export work app here
}

# Starts the program of the work folder; sets pid.
start_program() {
  "$app/kurenai" > "$work/log" 2>&1 &
  pid=$!
}

# A virtual screen on a display of its own (of the size $4, 1280x1024 by default), and
# openbox when $3 is "wm".
start_x() {
  # The server picks a free display itself and tells its number (-displayfd): tests that
  # run side by side never share one, which a search of our own could not promise. The
  # first two arguments, the range that search used, are ignored.
  local number
  number=$(mktemp)
  Xvfb -displayfd 1 -screen 0 "${4:-1280x1024}x24" -nolisten tcp >"$number" 2>/dev/null &
  for _ in $(seq 100); do [ -s "$number" ] && break; sleep 0.05; done
  DISPLAY=:$(head -n1 "$number")
  rm -f "$number"
  export DISPLAY
  for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
  # Now and then openbox ends at start-up on an interrupted call to the X server; started
  # again, it takes on the windows already there.
  export window_manager=${3:-}
  if [ "$window_manager" = wm ]; then
    ( while xdpyinfo >/dev/null 2>&1; do openbox >/dev/null 2>&1; sleep 0.1; done ) &
    wait_for_window_manager
  fi
}

# Until openbox manages new windows. A window mapped while it starts up (after it took
# the screen's map requests, before it handles them) is dropped: it stays unmapped, never
# seen, and the test waits for it in vain. So a window of our own, xmessage, is mapped
# again until openbox takes it on (it puts WM_STATE on the windows it manages).
wait_for_window_manager() {
  local title="window manager probe $BASHPID" probe window _
  for _ in $(seq 20); do
    xmessage -title "$title" -geometry +0+0 probe >/dev/null 2>&1 &
    probe=$!
    # Up to three seconds a probe: on a loaded machine its own start takes a while.
    for _ in $(seq 30); do
      sleep 0.1
      window=$(xdotool search --name "^$title\$" 2>/dev/null | head -n1 || true)
      if [ -n "$window" ] && xprop -id "$window" WM_STATE 2>/dev/null | grep -q 'Normal'; then
        kill "$probe" 2>/dev/null; wait "$probe" 2>/dev/null || true
        return 0
      fi
    done
    kill "$probe" 2>/dev/null; wait "$probe" 2>/dev/null || true
  done
  echo "openbox manages no window" >&2
  return 1
}

# Runs the function named $1 in a session bus of its own, with every function defined so
# far and the exported variables.
in_session() {
  dbus-run-session -- bash -c "set -euo pipefail; $(declare -f); $1"
}

# The accessibility bus must be up before the program starts, or it never registers; the
# reader that answers the test's readings starts on it.
start_accessibility() {
  export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_QPA_PLATFORM=xcb
  /usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
  wait_for_accessibility_bus
  start_reader
}

# Up to ten seconds for the launcher to tell the session where the accessibility bus is.
wait_for_accessibility_bus() {
  for _ in $(seq 100); do
    dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress 2>/dev/null |
      grep -q 'unix:' && return 0
    sleep 0.1
  done
  echo "no accessibility bus" >&2
  return 1
}

# One reader of the accessibility tree for the whole test (atspi_reader.py serve), asked
# through a pair of pipes; sets reader_pid, reader_in and reader_out. A new Python with its
# own bus connection for every poll took 60 ms on an idle machine (this reader 25 ms), far
# more on a loaded one, and loaded it further.
start_reader() {
  if [ -n "${reader_pid:-}" ] && kill -0 "$reader_pid" 2>/dev/null; then return 0; fi
  local fifo="$work/reader-$BASHPID"
  mkfifo "$fifo.in" "$fifo.out"
  "$here/atspi_reader.py" serve kurenai <"$fifo.in" >"$fifo.out" 2>>"$work/reader.log" &
  reader_pid=$!
  exec {reader_in}>"$fifo.in" {reader_out}<"$fifo.out"
  rm -f "$fifo.in" "$fifo.out"
  export reader_pid reader_in reader_out
}

# Asks the reader for the command $1 with the arguments after it (see atspi_reader.py);
# prints its answer and returns its status. Without a reader (no start_accessibility in
# this shell, or it died) a reader of its own answers once.
ask_reader() {
  if [ -z "${reader_pid:-}" ] || ! kill -0 "$reader_pid" 2>/dev/null; then
    "$here/atspi_reader.py" "$1" kurenai "${@:2}"
    return
  fi
  local id="$BASHPID-$EPOCHREALTIME" request line
  request="$id"
  for line in "$@"; do request+=$'\t'"$line"; done
  printf '%s\n' "$request" >&"$reader_in"
  # What is left of an answer that an earlier caller stopped reading (labels | grep -q)
  # comes first: it is skipped up to this answer's start.
  while IFS= read -r -t 30 -u "$reader_out" line; do
    [ "$line" = $'\x02'"$id" ] && break
  done
  while IFS= read -r -t 30 -u "$reader_out" line; do
    case $line in
      $'\x04'"$id"$'\t'*) return "${line##*$'\t'}" ;;
    esac
    printf '%s\n' "$line"
  done
  echo "the accessibility reader gave no answer to: $*" >&2
  return 1
}

# What a screen reader reads of the clock's windows: the labels' texts one a line; every
# showing object as role|name|value, indented by depth.
# Whoever reads them may stop early (labels | grep -q): that ends the reading, not the test.
labels() {
  ( trap '' PIPE; ask_reader labels ) 2>/dev/null || true
}

accessible_tree() {
  ( trap '' PIPE; ask_reader tree ) 2>/dev/null
}

# Types the text $2 into the clock's edit named $1 as assistive technology does; fails
# when there is none.
set_text() {
  ask_reader settext "$1" "$2"
}

# Waits for the main window of process $pid, answering whatever box start-up shows until
# only the main window is left; sets main, WIDTH and HEIGHT. $1 is the window's caption
# when the settings name another game.
wait_for_window() {
  main=""
  local boxes b
  for _ in $(seq 90); do
    main=$(xdotool search --all --pid "$pid" --onlyvisible --name "${1:-名人戦第1局}" 2>/dev/null | head -n1 || true)
    # Every box of the program is titled くれない; the main window carries the game's name.
    boxes=$(xdotool search --all --pid "$pid" --onlyvisible --name '^くれない$' 2>/dev/null || true)
    if [ -n "$main" ] && [ -z "$boxes" ]; then break; fi
    for b in $boxes; do
      activate "$b"; xdotool key Return 2>/dev/null || true
      break
    done
    sleep 0.2
  done
  [ -n "$main" ] || { echo "no main window"; cat "$work/log" 2>/dev/null; exit 1; }
  activate "$main"
  eval "$(xdotool getwindowgeometry --shell "$main")"
}

# Makes window $1 the active one. The window manager now and then misses a request while
# it is busy (or restarting after a failed start), so it is asked again before falling back
# to plain focus, which is all there is without a window manager.
activate() {
  [ "${window_manager:-}" = wm ] && for _ in 1 2 3 4 5; do
    timeout 5 xdotool windowactivate --sync "$1" 2>/dev/null && return 0
    sleep 0.3
  done
  xdotool windowfocus --sync "$1" 2>/dev/null || true
}

# Presses the keys $2... in the window $1 through the keyboard's focus, as a user does: the
# window is made the active one first. Never `xdotool key --window` for a key that brings
# a window: xdotool presses by XTEST while the window has the focus but releases by an
# event sent to the window once the new one has taken the focus, which leaves the key held
# down in the X server. A held Ctrl turns every later key into a Ctrl chord (Enter into
# Ctrl+Enter, which no dialog takes, Alt+D into Ctrl+Alt+D), and a held letter repeats.
key_in() {
  activate "$1"
  xdotool key "${@:2}"
}

# Waits up to $2 seconds for a visible window of process $pid whose title matches $1;
# sets found, empty when none came.
wait_for_named() {
  found=""
  for _ in $(seq $(( $2 * 5 ))); do
    sleep 0.2
    found=$(xdotool search --all --pid "$pid" --onlyvisible --name "$1" 2>/dev/null | head -n1 || true)
    [ -n "$found" ] && return 0
  done
  return 1
}

# Presses the key $2 in window $1 (a dialog or a box) until that window has gone, at
# most three times: under load the window manager may not have handed it the keyboard
# yet, and one key then goes nowhere. Fails when the window stays. Another window that
# the key brings (a box after a save) is not mistaken for this one: it has its own id.
press_until_gone() {
  local _
  for _ in 1 2 3; do
    activate "$1"
    sleep 0.2
    xdotool key "$2"
    for _ in $(seq 15); do
      sleep 0.2
      xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable' || return 0
    done
  done
  return 1
}

# Like wait_for_label, over everything a screen reader can read of the clock's windows
# (a notice line is an alert, not a label).
wait_for_text() {
  local tries=$(( ${2:-15} * 5 ))
  for _ in $(seq "$tries"); do
    seen=$(accessible_tree 2>/dev/null || true)
    echo "$seen" | grep -qE "$1" && return 0
    sleep 0.2
  done
  return 1
}

# Waits for the recovery question of process $pid and answers it with the key $1.
answer_recovery() {
  wait_for_named '^くれない$' 10 || { echo "no recovery question from $pid"; exit 1; }
  local seen
  seen=$(labels)
  echo "$seen" | grep -q '前回の対局が正常に終了しませんでした。' || { echo "another box came first:"; echo "$seen"; exit 1; }
  activate "$found"; xdotool key "$1"
}

# 設定 through the menu button and the item's accelerator; sets dialog.
open_settings() {
  open_menu
  xdotool key c
  wait_for_named 'くれないの設定' 6 || { echo "設定 opened no dialog"; exit 1; }
  dialog=$found
  activate "$dialog"
}

# The menu of the menu button, open once a window of the program shows that was not
# shown before the click (the menu is one of its own).
open_menu() {
  local before _
  before=$(shown_windows)
  xdotool mousemove --window "$main" $((WIDTH - 26)) 28 click 1
  for _ in $(seq 30); do
    if [ -n "$(comm -13 <(echo "$before") <(shown_windows))" ]; then
      # Shown, the menu takes the keyboard with the next request to the server.
      sleep 0.1
      return 0
    fi
    sleep 0.1
  done
  echo "the menu button opened no menu" >&2
}

# Every window of process $pid on the screen, one id a line, sorted.
shown_windows() {
  xdotool search --all --pid "$pid" --onlyvisible --class . 2>/dev/null | sort || true
}

# The box titled くれない that the program shows now, within $1 seconds (1 by default);
# sets box, empty when none came.
find_box() {
  box=""
  local tries=$(( ${1:-1} * 10 ))
  for _ in $(seq "$tries"); do
    box=$(xdotool search --all --pid "$pid" --onlyvisible --name '^くれない$' 2>/dev/null | head -n1 || true)
    [ -n "$box" ] && return 0
    sleep 0.1
  done
  return 1
}

# Answers the box of the program with the keys $@ (a button's Alt+letter, say); fails
# when no box came.
answer_box() {
  find_box 3 || { echo "no question came"; exit 1; }
  press_until_gone "$box" "$1" || echo "the box stayed after $1" >&2
  sleep 0.3
}

# Quits through the menu's 終了 and checks that the program ends normally; a game under
# way is given up (保存せずに終了).
quit_program() {
  open_menu
  xdotool key e
  if find_box 1; then answer_box alt+d; fi
  for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$pid" 2>/dev/null; then echo "did not exit"; exit 1; fi
  wait "$pid" 2>/dev/null || { local rc=$?; [ "$rc" -eq 127 ] || { echo "exited with $rc"; cat "$work/log"; exit 1; }; }
}

# Starts the program, waits for its window and starts a game with a click there.
start_game() {
  start_accessibility
  start_program
  wait_for_window
  xdotool mousemove --window "$main" 200 200 click 1
}

# Until no label matches the extended regular expression $1, for at most $2 seconds (15
# by default); sets seen to the last reading and fails when one still matched.
wait_for_label_gone() {
  local tries=$(( ${2:-15} * 5 ))
  for _ in $(seq "$tries"); do
    seen=$(labels)
    echo "$seen" | grep -qE "$1" || return 0
    sleep 0.2
  done
  return 1
}

# Until the window $1 is no longer shown, for at most $2 seconds (5 by default).
wait_for_unmapped() {
  local tries=$(( ${2:-5} * 10 ))
  for _ in $(seq "$tries"); do
    xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable' || return 0
    sleep 0.1
  done
  return 1
}

# Runs the command $@ every 0.2 s until it succeeds, for at most 5 seconds: a field that a
# window shows a moment after it is mapped.
wait_until() {
  for _ in $(seq 25); do
    "$@" && return 0
    sleep 0.2
  done
  return 1
}

# Reads the labels every 0.2 s until one matches the extended regular expression $1, for
# at most $2 seconds; sets seen to the last reading and fails when none matched.
wait_for_label() {
  local tries=$(( ${2:-15} * 5 ))
  for _ in $(seq "$tries"); do
    seen=$(labels)
    echo "$seen" | grep -qE "$1" && return 0
    sleep 0.2
  done
  return 1
}
