#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# hts_engine_linking.sh KOE_HTS: koe-hts uses Debian's shared HTS Engine library, so that the
# library's fixes reach it: the library is needed by name, none of its code is copied in, every
# function koe-hts calls in it is one the shared library exports, and the audio functions koe-hts
# defines to hear each sample are exported, so the library calls them and not its own.
set -uo pipefail
program=$1
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

needed=$(readelf -d "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
library=$(echo "$needed" | grep '^libHTSEngine\.so\.') || fail "koe-hts does not need the shared libHTSEngine (needs: $(echo $needed))"
[ -n "$library" ] || { echo "$failures failures"; exit 1; }
path=$(ldd "$program" | awk -v lib="$library" '$1 == lib {print $3}')
[ -f "$path" ] || { fail "the dynamic linker finds no $library"; exit 1; }
echo "koe-hts needs $library ($path)"

exported=$(nm -D --defined-only "$path" | awk '{print $3}' | sort -u)
undefined=$(nm -D --undefined-only "$program" | awk '{print $2}' | grep '^HTS_' | sort -u)
defined=$(nm -D --defined-only "$program" | awk '{print $3}' | grep '^HTS_' | sort -u)
[ -n "$undefined" ] || fail "koe-hts calls nothing in the library"
missing=$(comm -23 <(echo "$undefined") <(echo "$exported"))
[ -z "$missing" ] || fail "the shared library does not export: $(echo $missing)"
echo "functions taken from the library: $(echo "$undefined" | wc -l), all exported by it"

# Copied-in engine code would show as the engine's own functions defined in koe-hts.
copied=$(nm --defined-only "$program" | awk '{print $3}' | grep -E '^HTS_(Engine|Model|PStream|SStream|GStream|Label)_' || true)
[ -z "$copied" ] || fail "koe-hts holds the engine's own code: $(echo $copied | head -c 200)"

for f in HTS_Audio_initialize HTS_Audio_set_parameter HTS_Audio_write HTS_Audio_flush HTS_Audio_clear; do
  grep -qx "$f" <<<"$exported" || fail "the library has no $f for koe-hts to take the place of"
  grep -qx "$f" <<<"$defined" || fail "koe-hts does not export its own $f: the library would call its own"
done

[ $failures -eq 0 ] && echo "koe-hts links the shared HTS Engine"
exit $((failures > 0))
