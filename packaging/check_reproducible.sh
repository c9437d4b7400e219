#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# check_reproducible.sh BUILD_DIR: the source package in BUILD_DIR/deb built a second time, as a
# buildd builds it, somewhere else and otherwise: another build path (deeper, another name),
# time zone, locale, umask, HOME and user name, an empty environment, some minutes later. The
# .deb and the -dbgsym package must be the same bytes as those of the first build; when they are
# not, diffoscope says where they differ (BUILD_DIR/reproducible/diffoscope.txt).
set -uo pipefail
build=$(cd "$1" && pwd)
shopt -s nullglob
dscs=("$build"/deb/kurenai_*.dsc)
[ ${#dscs[@]} -eq 1 ] || { echo "FAIL: no source package in $build/deb (make package makes it)"; exit 1; }
dsc=${dscs[0]}
version=$(basename "$dsc" .dsc); version=${version#kurenai_}
second=$build/reproducible/a/much/longer/path/elsewhere
rm -rf "$build/reproducible"
mkdir -p "$second"
dpkg-source -x "$dsc" "$second/kurenai-$version" >/dev/null 2>&1 || { echo "FAIL: dpkg-source -x"; exit 1; }
jobs=$(sed -n 's/.*parallel=\([0-9]*\).*/\1/p' <<<"${DEB_BUILD_OPTIONS:-}")
# The wall clock is not moved (faketime): the tests of the one-second timer measure real time
# and fail under it. What the build writes takes its dates from the changelog
# (SOURCE_DATE_EPOCH), and the second build runs later than the first anyway.
echo "second build in $second (TZ, locale, umask, HOME, user name and path differ)"
(
  cd "$second/kurenai-$version" && umask 0002 &&
    env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/nonexistent/second USER=second LOGNAME=second \
      TZ=Pacific/Kiritimati LANG=C LC_ALL=C DEB_BUILD_OPTIONS="parallel=${jobs:-4}" \
      dpkg-buildpackage -us -uc -b >"$build/reproducible/build.log" 2>&1
) || { tail -40 "$build/reproducible/build.log"; echo "FAIL: the second build failed"; exit 1; }

failures=0
for first in "$build"/deb/kurenai_*_*.deb "$build"/deb/kurenai-dbgsym_*_*.deb; do
  other=$second/$(basename "$first")
  if cmp -s "$first" "$other"; then
    echo "identical: $(basename "$first") $(sha256sum <"$first" | cut -c1-16)"
  else
    echo "FAIL: $(basename "$first") differs between the two builds"
    failures=$((failures + 1))
    if command -v diffoscope >/dev/null; then
      diffoscope --text "$build/reproducible/diffoscope.txt" "$first" "$other" >/dev/null 2>&1
      head -c 6000 "$build/reproducible/diffoscope.txt"
      echo "(diffoscope's whole report: $build/reproducible/diffoscope.txt)"
    fi
  fi
done
[ $failures -eq 0 ] && echo "the two builds are identical"
exit $((failures > 0))
