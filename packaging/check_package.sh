#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# check_package.sh BUILD_DIR: the Debian source package of this tree and the binary package
# built from it (by `make package` or `make test`, or here when they are missing or older than
# the sources), checked for what they hold, what they depend on, and what Debian's own tools
# say about them.
set -uo pipefail
build=$(cd "$1" && pwd)
src=$(cd "$(dirname "$0")/.." && pwd)
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

shopt -s nullglob
changes=("$build"/deb/kurenai_*_*.changes)
stale=""
if [ ${#changes[@]} -eq 1 ]; then
  stale=$(find "$src" \( -path "$src/.git" -o -path "$build" -o \( -type d -name 'build*' \) \) -prune -o \
               -type f -newer "${changes[0]}" -print -quit)
fi
if [ ${#changes[@]} -ne 1 ] || [ -n "$stale" ]; then
  echo "building the package${stale:+ (newer source: $stale)}"
  DEB_BUILD_OPTIONS=nocheck bash "$src/packaging/build_package.sh" "$build" >/dev/null ||
    { echo "FAIL: the package does not build"; exit 1; }
fi
debs=("$build"/deb/kurenai_*_*.deb)
dscs=("$build"/deb/kurenai_*.dsc)
changes=("$build"/deb/kurenai_*_*.changes)
[ ${#debs[@]} -eq 1 ] || { echo "FAIL: expected one kurenai_<version>_<arch>.deb, found ${#debs[@]}"; exit 1; }
[ ${#dscs[@]} -eq 1 ] || { echo "FAIL: expected one source package kurenai_<version>.dsc, found ${#dscs[@]}"; exit 1; }
deb=${debs[0]}
echo "package: $deb"
echo "source package: ${dscs[0]}"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The source package unpacks, holds the Debian build description and no build output.
dpkg-source -x "${dscs[0]}" "$work/source" >/dev/null || fail "dpkg-source -x of the source package"
for f in debian/control debian/rules debian/changelog debian/copyright debian/source/format LICENSE CMakeLists.txt; do
  [ -f "$work/source/$f" ] || fail "the source package lacks $f"
done
grep -qx '13' <(sed -n 's/.*debhelper-compat (= \([0-9]*\)).*/\1/p' "$work/source/debian/control") ||
  fail "debian/control does not ask for debhelper compat 13"
[ -n "$(find "$work/source" -name CMakeCache.txt -o -name '*.o' | head -1)" ] && fail "the source package holds build output"

dpkg-deb -x "$deb" "$work/root" || { echo "FAIL: dpkg-deb -x"; exit 1; }
dpkg-deb -c "$deb" >"$work/contents"

# Every file a user gets, and what kind of file it must be.
while read -r kind path; do
  f=$work/root$path
  case $kind in
    exe)  [ -f "$f" ] && [ -x "$f" ] || fail "$path is not an executable file" ;;
    file) [ -f "$f" ] && [ -s "$f" ] || fail "$path is missing or empty" ;;
    dir)  [ -d "$f" ] || fail "$path is not a folder" ;;
    gz)   gzip -t "$f" 2>/dev/null || fail "$path is not gzip data" ;;
  esac
done <<'LIST'
exe  /usr/lib/kurenai/kurenai
exe  /usr/lib/kurenai/kurenai-talk
exe  /usr/lib/kurenai/m1/koe-hts
file /usr/lib/kurenai/libkoe.so
file /usr/share/kurenai/ReadMe.txt
dir  /usr/share/kurenai/Data
file /usr/share/kurenai/Data/emblem.png
file /usr/share/kurenai/Data/menu.png
file /usr/share/kurenai/Data/teban.png
file /usr/share/kurenai/Data/Blue0.png
file /usr/share/kurenai/Data/星空1.png
file /usr/share/kurenai/Data/歩(表).png
file /usr/share/kurenai/Data/歩(裏).png
file /usr/share/kurenai/Data/decision2.mp3
file /usr/lib/kurenai/f1/voice.ini
file /usr/lib/kurenai/f2/voice.ini
file /usr/lib/kurenai/m1/voice.ini
file /usr/lib/kurenai/m2/voice.ini
file /usr/lib/kurenai/r1/voice.ini
file /usr/share/kurenai/screenshots/kurenai-game.png
file /usr/share/kurenai/screenshots/kurenai-start.png
file /usr/share/applications/kurenai.desktop
file /usr/share/metainfo/org.example.kurenai.metainfo.xml
file /usr/share/icons/hicolor/scalable/apps/kurenai.svg
file /usr/share/doc/kurenai/copyright
gz   /usr/share/doc/kurenai/changelog.gz
gz   /usr/share/man/man6/kurenai.6.gz
gz   /usr/share/man/man6/kurenai-talk.6.gz
LIST

# Links: the commands into the program folder (which both find through /proc/self/exe), with
# the games; each
# voice folder's library to the one library, and the program folder's data, which the program
# looks for beside itself, to /usr/share.
while read -r link target; do
  [ -L "$work/root$link" ] || fail "$link is not a link"
  [ "$(readlink -f "$work/root$link")" = "$(readlink -f "$work/root$target")" ] ||
    fail "$link points to $(readlink "$work/root$link"), not $target"
done <<'LINKS'
/usr/games/kurenai /usr/lib/kurenai/kurenai
/usr/games/kurenai-talk /usr/lib/kurenai/kurenai-talk
/usr/lib/kurenai/f1/libkoe.so /usr/lib/kurenai/libkoe.so
/usr/lib/kurenai/f2/libkoe.so /usr/lib/kurenai/libkoe.so
/usr/lib/kurenai/m1/libkoe.so /usr/lib/kurenai/libkoe.so
/usr/lib/kurenai/m2/libkoe.so /usr/lib/kurenai/libkoe.so
/usr/lib/kurenai/r1/libkoe.so /usr/lib/kurenai/libkoe.so
/usr/lib/kurenai/Data /usr/share/kurenai/Data
/usr/lib/kurenai/ReadMe.txt /usr/share/kurenai/ReadMe.txt
LINKS
# Nothing the same on every architecture stays below /usr/lib.
arch_free=$(find "$work/root/usr/lib/kurenai" -type f \( -name '*.png' -o -name '*.mp3' -o -name '*.txt' -o -name '*.html' -o -name '*.js' -o -name '*.css' \) | sed "s|^$work/root||")
[ -z "$arch_free" ] && echo "no architecture-independent data below /usr/lib/kurenai" ||
  fail "architecture-independent files below /usr/lib/kurenai: $(echo $arch_free | head -c 300)"
copies=$(find "$work/root" -name 'libkoe.so*' -type f | wc -l)
[ "$copies" -eq 1 ] || fail "the voice library is installed $copies times"

# The icons: PNG at the size their theme folder names, and the scalable one as SVG on the
# emblem's square.
for px in 48 128 256; do
  icon=$work/root/usr/share/icons/hicolor/${px}x${px}/apps/kurenai.png
  read -r w1 w2 w3 w4 h1 h2 h3 h4 < <(od -An -tu1 -j16 -N8 "$icon" 2>/dev/null) || true
  size="$(( (${w1:-0} << 24) + (${w2:-0} << 16) + (${w3:-0} << 8) + ${w4:-0} ))x$(( (${h1:-0} << 24) + (${h2:-0} << 16) + (${h3:-0} << 8) + ${h4:-0} ))"
  [ "$size" = "${px}x${px}" ] || fail "icon ${px}x${px} is $size"
done
svg=$work/root/usr/share/icons/hicolor/scalable/apps/kurenai.svg
xmllint --noout "$svg" || fail "the SVG icon is not well-formed XML"
[ "$(xmllint --xpath 'string(/*[local-name()="svg"]/@viewBox)' "$svg" 2>/dev/null)" = "0 0 96 96" ] ||
  fail "the SVG icon is not drawn on the emblem's square"
[ "$(xmllint --xpath 'count(//*[local-name()="path"])' "$svg" 2>/dev/null)" -ge 5 ] ||
  fail "the SVG icon has fewer shapes than the emblem"

# Man pages: section 6 for the commands in /usr/games, headed as such.
while read -r page section heading; do
  th=$(zcat "$work/root/usr/share/man/man$section/$page.$section.gz" | grep -m1 '^\.TH')
  [[ $th == *" $section "*"\"$heading\"" ]] || fail "$page.$section is headed '$th'"
done <<'PAGES'
kurenai 6 Games
kurenai-talk 6 Games
PAGES

# What a run from a build folder leaves behind is no part of the package.
if grep -E 'Config\.ini|TaikyokuData|Recovery\.ini' "$work/contents"; then fail "the package holds files of a run"; fi

# The licence: our own code under GPL-3+, the voice packages' terms named.
copyright=$work/root/usr/share/doc/kurenai/copyright
grep -q '^License: GPL-3+' "$copyright" || fail "copyright does not name GPL-3+"
grep -qi 'proprietary\|all rights reserved' "$copyright" && fail "copyright still says proprietary"
for p in mbrola-jp1 mbrola-jp2 mbrola-jp3 hts-voice-nitech-jp-atr503-m001 mbrola; do
  grep -q "$p" "$copyright" || fail "copyright does not name the terms of $p"
done

# Dependencies: the computed libraries and what is read at run time, all from main or
# contrib; the MBROLA voices (non-free) only recommended.
field() { dpkg-deb -f "$deb" "$1" | sed -e 's/ *([^)]*)//g' -e 's/ *| */\n/g' -e 's/, */\n/g'; }
field Depends >"$work/depends"
field Recommends >"$work/recommends"
echo "Depends: $(dpkg-deb -f "$deb" Depends)"
echo "Recommends: $(dpkg-deb -f "$deb" Recommends)"
for p in libqt6widgets6 libmpg123-0 libc6 libstdc++6 libhtsengine1 hts-voice-nitech-jp-atr503-m001 fonts-noto-cjk \
         libasound2 libpulse0 qt6-qpa-plugins qt6-wayland; do
  grep -Fqx "$p" "$work/depends" || fail "Depends lacks $p"
done
for p in mbrola mbrola-jp1 mbrola-jp2 mbrola-jp3; do
  grep -Fqx "$p" "$work/recommends" || fail "Recommends lacks $p"
  grep -Fqx "$p" "$work/depends" && fail "$p is a dependency; it must only be recommended"
done
section=$(dpkg-deb -f "$deb" Section)
[[ $section == contrib/* ]] || fail "Section '$section' is not in contrib, where a package depending on contrib belongs"
# A game clock belongs with the games, as its desktop entry's Game;BoardGame says.
[ "${section#contrib/}" = games ] || fail "Section '$section' is not contrib/games"
grep -q '^Categories=Game;BoardGame;' "$work/root/usr/share/applications/kurenai.desktop" ||
  fail "the desktop entry's Categories are not Game;BoardGame"
while read -r p; do
  [ -n "$p" ] || continue
  area=$(apt-cache show --no-all-versions "$p" 2>/dev/null | sed -n 's/^Section: //p' | head -n1)
  [ -n "$area" ] || { echo "(apt knows no $p here)"; continue; }
  case $area in
    non-free/*|non-free-firmware/*) fail "dependency $p is in $area" ;;
  esac
done <"$work/depends"

# The package's version is the programs' own version and the number of the package's release
# (1.71.1, 1.71.2...): the changelog names each release, newest first, each one newer than the
# one below it, so apt offers every new build of the package.
version=$(dpkg-deb -f "$deb" Version)
program_version=$(sed -n 's/^set(KURENAI_VERSION \([^)]*\))/\1/p' "$src/CMakeLists.txt")
[[ $version =~ ^${program_version//./\\.}\.[1-9][0-9]*$ ]] ||
  fail "the package's version $version is not the program's $program_version and a release number"
for program in games/kurenai games/kurenai-talk; do
  said=$(QT_QPA_PLATFORM=offscreen "$work/root/usr/$program" --version 2>/dev/null | head -n1)
  program=${program#*/}
  [ "$said" = "$program $program_version" ] || fail "$program --version says '$said', the program is $program_version"
done
mapfile -t releases < <(dpkg-parsechangelog -l "$src/debian/changelog" --format rfc822 --all | sed -n "s/^Version: //p")
[ "${releases[0]}" = "$version" ] || fail "the package is $version, the changelog's newest entry ${releases[0]}"
for ((i = 1; i < ${#releases[@]}; i++)); do
  dpkg --compare-versions "${releases[i-1]}" gt "${releases[i]}" ||
    fail "changelog entry ${releases[i-1]} is not newer than the ${releases[i]} below it"
done
changes_text=$(dpkg-parsechangelog -l "$src/debian/changelog" -S Changes | grep -c '^ *\*' || true)
[ "$changes_text" -ge 1 ] || fail "the changelog's newest entry says nothing of what changed"
echo "package $version of the program $program_version; changelog releases: ${releases[*]}"

# The installed program's own reading, without a voice.
reading=$("$work/root/usr/games/kurenai-talk" --reading "<NUMK VAL=3 COUNTER=ふん>")
[ "$reading" = "さんぷん" ] || fail "kurenai-talk --reading gave '$reading'"

desktop-file-validate "$work/root/usr/share/applications/kurenai.desktop" || fail "desktop-file-validate"
grep -q '^Name=くれない$' "$work/root/usr/share/applications/kurenai.desktop" || fail "desktop entry's Name"
appstreamcli validate --no-net --pedantic "$work/root/usr/share/metainfo/org.example.kurenai.metainfo.xml" ||
  fail "appstreamcli validate"
# Its screenshots are the pictures the build drew and the package holds, PNG of the window's size.
shots=$(xmllint --xpath '//screenshot/image/text()' "$work/root/usr/share/metainfo/org.example.kurenai.metainfo.xml" 2>/dev/null |
  sed 's|.*/||')
[ "$(echo "$shots" | wc -w)" -eq 2 ] || fail "the metainfo names $(echo "$shots" | wc -w) screenshots, not 2"
for shot in $shots; do
  png=$work/root/usr/share/kurenai/screenshots/$shot
  [ "$(head -c 8 "$png" 2>/dev/null | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] ||
    fail "the screenshot $shot the metainfo names is not a PNG in the package"
done

# lintian over the binary upload and the source package, pedantic: no error, no warning, no
# pedantic tag. The informational tags left are printed for the record.
lintian --pedantic --tag-display-limit 0 --display-info --allow-root "${changes[0]}" "${dscs[0]}" >"$work/lintian" 2>&1
cat "$work/lintian"
if grep -qE '^[EWP]: ' "$work/lintian"; then fail "lintian reports errors, warnings or pedantic tags"; fi

[ $failures -eq 0 ] && echo "package checks passed"
exit $((failures > 0))
