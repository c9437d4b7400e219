#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# build_package.sh BUILD_DIR: the Debian source package of this tree and the binary package
# built from it as a buildd builds it, in BUILD_DIR/deb/: kurenai_<version>.dsc and .tar.xz,
# unpacked again with dpkg-source -x, then kurenai_<version>_<arch>.deb (and its -dbgsym) with
# its .changes and .buildinfo. The sources are copied as git knows them (new files included,
# ignored ones such as build folders left out), so the package holds exactly what a clean
# clone would.
#
# DEB_BUILD_OPTIONS passes through: the package's tests run unless it says nocheck (`make test`
# says so: it runs every test in the ordinary build), as many at once as its parallel= says
# (4 when it says nothing).
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
build=$(mkdir -p "$1" && cd "$1" && pwd)
version=$(dpkg-parsechangelog -l "$src/debian/changelog" -S Version)
out=$build/deb
tree=$out/kurenai-$version

rm -rf "$out"
mkdir -p "$tree"
if git -C "$src" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  (cd "$src" && git ls-files -z --cached --others --exclude-standard |
    tar --null --no-recursion --ignore-failed-read -T - -cf - 2>/dev/null) | tar -C "$tree" -xf -
else
  tar -C "$src" --exclude=./build --exclude='./build-*' --exclude=./.git -cf - . | tar -C "$tree" -xf -
fi

profiles=()
case " ${DEB_BUILD_OPTIONS:-} " in *" nocheck "*) profiles=(-Pnocheck) ;; esac
case " ${DEB_BUILD_OPTIONS:-} " in *" parallel="*) ;; *) export DEB_BUILD_OPTIONS="${DEB_BUILD_OPTIONS:+$DEB_BUILD_OPTIONS }parallel=4" ;; esac

cd "$out"
dpkg-source -b "kurenai-$version" >"$out/source.log" 2>&1 || { cat "$out/source.log"; exit 1; }
# What a buildd gets is the source package, not this tree.
rm -rf "$tree"
dpkg-source -x "kurenai_$version.dsc" "kurenai-$version" >>"$out/source.log" 2>&1 || { cat "$out/source.log"; exit 1; }
cd "$tree"
dpkg-buildpackage -us -uc -b "${profiles[@]}" >"$out/build.log" 2>&1 ||
  { tail -60 "$out/build.log"; echo "build_package: dpkg-buildpackage failed (log: $out/build.log)"; exit 1; }
grep -E '^[0-9]+% tests passed|tests failed out of' "$out/build.log" || true
ls "$out"/*.deb
