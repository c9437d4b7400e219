#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# command_line.sh PROGRAM_FOLDER: both programs answer --help and --version on the output
# stream with success, refuse what they do not know with 2, and the clock started without
# a screen says so in one line and ends with 1.
set -uo pipefail
folder=$1
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
out=$(mktemp) err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT

# program, arguments, expected exit, a pattern the output stream holds, one the error stream holds
while IFS='|' read -r program args code stdout_has stderr_has; do
  # shellcheck disable=SC2086
  env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM= "$folder/$program" $args >"$out" 2>"$err"
  got=$?
  [ "$got" = "$code" ] || fail "$program $args: exit $got, expected $code"
  [ -z "$stdout_has" ] || grep -q -- "$stdout_has" "$out" || fail "$program $args: output lacks '$stdout_has': $(cat "$out")"
  [ -z "$stderr_has" ] || grep -q -- "$stderr_has" "$err" || fail "$program $args: errors lack '$stderr_has': $(cat "$err")"
  if [ "$code" = 0 ]; then
    [ ! -s "$err" ] || fail "$program $args: wrote to the error stream: $(cat "$err")"
  else
    [ ! -s "$out" ] || fail "$program $args: wrote to the output stream: $(cat "$out")"
  fi
done <<'CASES'
kurenai|--help|0|--version|
kurenai|-h|0|使い方: kurenai|
kurenai|--version|0|^kurenai [0-9]|
kurenai|--frobnicate|2||知らないオプションです: --frobnicate
kurenai||1||画面がないので起動できません
kurenai-talk|--help|0|--voice|
kurenai-talk|--version|0|^kurenai-talk [0-9]|
kurenai-talk|--frobnicate x|2||unknown option --frobnicate
kurenai-talk||2||usage:
CASES

# Without a screen: exactly one line, no abort (134) and none of Qt's own warnings.
env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM= "$folder/kurenai" >"$out" 2>"$err"
[ "$(wc -l <"$err")" = 1 ] || fail "no screen: expected one line, got: $(cat "$err")"
# A screen named but not there.
env -u WAYLAND_DISPLAY DISPLAY=:987 QT_QPA_PLATFORM=xcb "$folder/kurenai" >"$out" 2>"$err"
got=$?
[ "$got" = 1 ] || fail "absent display: exit $got"
[ "$(wc -l <"$err")" = 1 ] && grep -q 画面に接続できないので "$err" || fail "absent display: $(cat "$err")"

[ "$failures" -eq 0 ] && echo "command line: all passed"
exit $((failures > 0))
