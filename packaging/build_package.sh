#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# build_package.sh BUILD_DIR: the Debian source package of this tree and the binary package
# built from it, in BUILD_DIR/deb/: kurenai_<version>.dsc and .tar.xz, then
# kurenai_<version>_<arch>.deb with its .changes and .buildinfo. The sources are copied as
# git knows them (new files included, ignored ones such as build folders left out), so the
# package holds exactly what a clean clone would.
#
# DEB_BUILD_OPTIONS passes through; `make package` sets nocheck, since `make test` runs every
# test in the ordinary build. The package's build configures the same compile flags as that
# build, so the compiler cache serves it.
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

# debhelper gives the build a HOME of its own; the compiler cache stays the user's.
if command -v ccache >/dev/null; then
  CCACHE_DIR=${CCACHE_DIR:-$(ccache -k cache_dir)}
  export CCACHE_DIR
fi
profiles=()
case " ${DEB_BUILD_OPTIONS:-} " in *" nocheck "*) profiles=(-Pnocheck) ;; esac

cd "$out"
dpkg-source -b "kurenai-$version" >"$out/source.log" 2>&1 || { cat "$out/source.log"; exit 1; }
cd "$tree"
dpkg-buildpackage -us -uc -b -J"$(nproc)" "${profiles[@]}" >"$out/build.log" 2>&1 ||
  { tail -60 "$out/build.log"; echo "build_package: dpkg-buildpackage failed (log: $out/build.log)"; exit 1; }
ls "$out"/*.deb
