#!/usr/bin/env bash
# check_package.sh BUILD_DIR: builds the Debian package of that build and checks what it
# holds, what it depends on, and what Debian's own tools say about it.
set -uo pipefail
build=$1
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# What `make package` runs once the build is done (the tests run after the build, so
# cpack alone is enough here and builds nothing).
rm -f "$build"/kurenai_*_*.deb
(cd "$build" && cpack --config CPackConfig.cmake) >"$build/package.log" 2>&1 ||
  { cat "$build/package.log"; echo "FAIL: cpack"; exit 1; }
shopt -s nullglob
debs=("$build"/kurenai_*_*.deb)
[ ${#debs[@]} -eq 1 ] || { echo "FAIL: expected one kurenai_<version>_<arch>.deb, found ${#debs[@]}"; exit 1; }
deb=${debs[0]}
echo "package: $deb"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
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
file /usr/lib/kurenai/ReadMe.txt
dir  /usr/lib/kurenai/Data
file /usr/lib/kurenai/Data/emblem.png
file /usr/lib/kurenai/Data/menu.png
file /usr/lib/kurenai/Data/teban.png
file /usr/lib/kurenai/Data/Blue0.png
file /usr/lib/kurenai/Data/星空1.png
file /usr/lib/kurenai/Data/歩(表).png
file /usr/lib/kurenai/Data/歩(裏).png
file /usr/lib/kurenai/Data/decision2.mp3
file /usr/lib/kurenai/f1/libkoe.so
file /usr/lib/kurenai/f1/voice.ini
file /usr/lib/kurenai/f2/libkoe.so
file /usr/lib/kurenai/f2/voice.ini
file /usr/lib/kurenai/m1/libkoe.so
file /usr/lib/kurenai/m1/voice.ini
file /usr/lib/kurenai/m2/libkoe.so
file /usr/lib/kurenai/m2/voice.ini
file /usr/lib/kurenai/r1/libkoe.so
file /usr/lib/kurenai/r1/voice.ini
file /usr/share/applications/kurenai.desktop
file /usr/share/metainfo/example.kurenai.Kurenai.metainfo.xml
file /usr/share/doc/kurenai/copyright
gz   /usr/share/doc/kurenai/changelog.gz
gz   /usr/share/man/man1/kurenai.1.gz
gz   /usr/share/man/man1/kurenai-talk.1.gz
LIST

# The commands are links into the program folder, which both find through /proc/self/exe.
for program in kurenai kurenai-talk; do
  link=$work/root/usr/bin/$program
  [ -L "$link" ] || fail "/usr/bin/$program is not a link"
  [ "$(readlink -f "$link")" = "$(readlink -f "$work/root/usr/lib/kurenai/$program")" ] ||
    fail "/usr/bin/$program points to $(readlink "$link")"
done

# The icons: PNG at the size their theme folder names.
for px in 48 128 256; do
  icon=$work/root/usr/share/icons/hicolor/${px}x${px}/apps/kurenai.png
  read -r w1 w2 w3 w4 h1 h2 h3 h4 < <(od -An -tu1 -j16 -N8 "$icon" 2>/dev/null) || true
  size="$(( (${w1:-0} << 24) + (${w2:-0} << 16) + (${w3:-0} << 8) + ${w4:-0} ))x$(( (${h1:-0} << 24) + (${h2:-0} << 16) + (${h3:-0} << 8) + ${h4:-0} ))"
  [ "$size" = "${px}x${px}" ] || fail "icon ${px}x${px} is $size"
done

# What a run from a build folder leaves behind is no part of the package.
if grep -E 'Config\.ini|TaikyokuData|Recovery\.ini' "$work/contents"; then fail "the package holds files of a run"; fi

# The dependencies: the computed libraries and the data read at run time.
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for p in libqt6widgets6 libqt6multimedia6 libc6 libstdc++6 mbrola mbrola-jp1 mbrola-jp2 mbrola-jp3 \
         hts-voice-nitech-jp-atr503-m001 fonts-noto-cjk gstreamer1.0-plugins-good; do
  sed -e 's/ *([^)]*)//g' -e 's/, */\n/g' <<<"$depends" | grep -Fqx "$p" || fail "Depends lacks $p"
done

# The installed program's own reading, without a voice.
reading=$("$work/root/usr/bin/kurenai-talk" --reading "<NUMK VAL=3 COUNTER=ふん>")
[ "$reading" = "さんぷん" ] || fail "kurenai-talk --reading gave '$reading'"

desktop-file-validate "$work/root/usr/share/applications/kurenai.desktop" || fail "desktop-file-validate"
grep -q '^Name=くれない$' "$work/root/usr/share/applications/kurenai.desktop" || fail "desktop entry's Name"
appstreamcli validate --no-net --pedantic "$work/root/usr/share/metainfo/example.kurenai.Kurenai.metainfo.xml" ||
  fail "appstreamcli validate"

# lintian: no error. Warnings are printed for the record.
lintian --tag-display-limit 0 --display-info --allow-root "$deb" >"$work/lintian" 2>&1
cat "$work/lintian"
if grep -q '^E: ' "$work/lintian"; then fail "lintian reports errors"; fi

[ $failures -eq 0 ] && echo "package checks passed"
exit $((failures > 0))
