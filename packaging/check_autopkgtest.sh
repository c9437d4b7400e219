#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# check_autopkgtest.sh BUILD_DIR: the package's own tests (debian/tests) run by autopkgtest's
# runner against the package in BUILD_DIR/deb, in a throwaway copy of the Debian 12 base system
# of the install test (an overlay over it, with no network: apt installs from the packages
# scripts/install-root fetched into it, and a package missing there fails the test). The screenshots the test takes are converted to PNG in
# BUILD_DIR/autopkgtest/artifacts. Skipped with the reason when autopkgtest, root or the base
# system is missing.
set -uo pipefail
build=$(cd "$1" && pwd)
src=$(cd "$(dirname "$0")/.." && pwd)
base=${KURENAI_INSTALL_ROOT:-/var/cache/kurenai/bookworm-root}
skip() { echo "SKIP: $*"; exit 77; }
fail() { echo "FAIL: $*"; exit 1; }

command -v autopkgtest >/dev/null || skip "autopkgtest is not installed (scripts/setup installs it)"
[ "$(id -u)" -eq 0 ] || skip "the chroot runner needs root"
[ -f "$base/.kurenai-base-ready" ] || skip "no Debian 12 base system in $base (scripts/install-root makes it)"
shopt -s nullglob
debs=("$build"/deb/kurenai_*_*.deb)
dscs=("$build"/deb/kurenai_*.dsc)
[ ${#debs[@]} -eq 1 ] && [ ${#dscs[@]} -eq 1 ] || fail "expected one package and one source package in $build/deb"

# What the tests depend on was fetched into the base system's cache by scripts/install-root
# (make test and make package-check run it); here apt has no network.
out=$build/autopkgtest
rm -rf "$out"
mkdir -p "$out"
work=$(mktemp -d /var/tmp/kurenai-autopkgtest.XXXXXX)
trap 'rm -rf "$work"' EXIT
export work base out deb=${debs[0]} dsc=${dscs[0]}

# A mount namespace of its own (nothing stays mounted) and a network namespace with nothing in it.
unshare --mount --net --fork bash -s <<'INSIDE'
set -uo pipefail
mount --make-rprivate /
root=$work/root
mkdir -p "$root" "$work/upper" "$work/overlay-work"
if ! mount -t overlay overlay -o "lowerdir=$base,upperdir=$work/upper,workdir=$work/overlay-work" "$root" 2>/dev/null; then
  echo "(no overlay here: copying the base system)"
  cp -a "$base/." "$root/"
fi
mount -t proc proc "$root/proc"
mount --rbind /dev "$root/dev"
mount -t tmpfs tmpfs "$root/tmp"
mount -t tmpfs tmpfs "$root/dev/shm" 2>/dev/null || true
autopkgtest --no-built-binaries --output-dir "$out/result" "$deb" "$dsc" -- chroot "$root"
INSIDE
rc=$?

for shot in "$out"/result/artifacts/*.xwd; do
  command -v convert >/dev/null && convert "xwd:$shot" "${shot%.xwd}.png" 2>/dev/null && rm -f "$shot"
done
[ -f "$out/result/summary" ] && cat "$out/result/summary"
# autopkgtest's exit status: 0 all passed, 2 some skipped, 8 no tests, others failures.
case $rc in
  0) echo "autopkgtest passed" ;;
  *) fail "autopkgtest ended with status $rc (log: $out/result/log)" ;;
esac
