# SPDX-License-Identifier: GPL-3.0-or-later
# The Orca screen reader beside the clock, for the real-window tests that hear what it
# says. Source after session.sh. Orca speaks through speech-dispatcher with its dummy
# output module (nothing is heard) and writes every text it speaks to its debug file as a
# line with "SPEECH OUTPUT". Everything lives in the test's work folder: its own home,
# runtime folder and speech server socket.

# Exits with 77 (ctest's skip) when Orca or speech-dispatcher is missing, saying so; under
# CI, where the set-up installs them, a missing one fails instead.
need_orca() {
  local missing=""
  command -v orca >/dev/null 2>&1 || missing="orca"
  [ -x /usr/lib/speech-dispatcher-modules/sd_dummy ] || missing="$missing speech-dispatcher"
  [ -z "$missing" ] && return 0
  if [ -n "${CI:-}" ]; then echo "FAIL: $missing missing although scripts/setup installs it"; exit 1; fi
  echo "SKIP: this test needs the Orca screen reader:$missing not installed (bash scripts/setup installs it)"
  exit 77
}

# The speech server, inside in_session; exports what Orca needs to find it. Each Orca gets
# a server of its own, stopped with it.
start_speech() {
  export HOME=$work/home XDG_RUNTIME_DIR=$work/run
  mkdir -p "$HOME" "$XDG_RUNTIME_DIR" "$work/speechd"
  chmod 700 "$XDG_RUNTIME_DIR"
  # The dummy module opens a sound device all the same: ALSA's null device of this home.
  printf 'pcm.!default { type null }\n' > "$HOME/.asoundrc"
  printf 'AddModule "dummy" "sd_dummy" ""\nDefaultModule dummy\nLanguageDefaultModule "ja" "dummy"\nAudioOutputMethod "alsa"\n' \
    > "$work/speechd/speechd.conf"
  speech-dispatcher -s -t 0 -C "$work/speechd" -c unix_socket -S "$work/speechd.sock" -L "$work" \
    > "$work/speechd.log" 2>&1 &
  speech_pid=$!
  # It never ends by itself (-t 0): it goes with the test, however the test ends.
  trap stop_orca EXIT
  export SPEECHD_ADDRESS=unix_socket:$work/speechd.sock
  for _ in $(seq 50); do [ -S "$work/speechd.sock" ] && break; sleep 0.1; done
}

# Orca on the accessibility bus (start_accessibility first); waits until it has spoken.
start_orca() {
  start_speech
  # Orca runs once per user on the whole machine: while another test's Orca runs, this one
  # says so and ends at once, and is started again once the other has gone (up to 2 min).
  # Never --replace: that would end the other test's reader.
  local tries
  for tries in $(seq 60); do
    : > "$work/orca.debug"
    orca -u "$work/orca-prefs" --debug-file="$work/orca.debug" > "$work/orca.log" 2>&1 &
    orca_pid=$!
    sleep 2
    kill -0 "$orca_pid" 2>/dev/null && break
    grep -q 'Another screen reader' "$work/orca.log" || break
    [ "$tries" -eq 1 ] && echo "waiting for another test's Orca to end" >&2
  done
  # Its first words ("Screen reader on"), within 30 s on a busy machine; its debug file is
  # written in blocks, which a Shift press (echoed) now and then fills.
  local i
  for i in $(seq 300); do
    grep -aq 'SPEECH OUTPUT' "$work/orca.debug" 2>/dev/null && break
    sleep 0.1
    [ $((i % 20)) -eq 0 ] && xdotool key shift
  done
  grep -aq "SPEECH OUTPUT" "$work/orca.debug" || { echo "Orca never spoke"; cat "$work/orca.log"; tail -20 "$work/orca.debug"; exit 1; }
}

stop_orca() {
  kill "${orca_pid:-}" 2>/dev/null || true
  wait "${orca_pid:-}" 2>/dev/null || true
  kill "${speech_pid:-}" 2>/dev/null || true
  wait "${speech_pid:-}" 2>/dev/null || true
  rm -f "$work/speechd.sock"
}

# What Orca has said so far, one text a line (the texts of its SPEECH OUTPUT lines); with
# $1, only what it said after that time of day (HH:MM:SS.micro, as its lines begin).
spoken() {
  grep -a 'SPEECH OUTPUT' "$work/orca.debug" | awk -v after="${1:-}" '$1 > after' |
    sed -E "s/^.*SPEECH OUTPUT: '(.*)' ?\{'established.*$/\1/"
}

# Marks the moment from which heard_since reads. Orca's debug file is written in blocks,
# so what it said is found by the time it said it, not by where the file ended.
mark_speech() {
  speech_mark=$(date +%H:%M:%S.%6N)
}

# What Orca said since mark_speech.
heard_since() {
  spoken "$speech_mark"
}

# Waits up to $2 seconds (5 by default) for Orca to say a text matching the extended
# regular expression $1 after the mark; sets heard, fails when it did not. Now and then
# Orca leaves an event it has received unpresented until the next one comes (seen under
# Xvfb, seconds or for good): every two seconds a Shift press, which the clock ignores
# and Orca only echoes ("shift"), gives it one.
wait_for_speech() {
  local tries=$(( ${2:-5} * 5 )) i
  for i in $(seq "$tries"); do
    heard=$(heard_since)
    echo "$heard" | grep -qE "$1" && return 0
    sleep 0.2
    [ $((i % 10)) -eq 0 ] && xdotool key shift
  done
  return 1
}
