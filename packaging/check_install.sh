#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# check_install.sh BUILD_DIR: installs the package of that build (made by `make package`, `make test`
# or the package_contents test) with `apt install` into throwaway copies of a Debian 12 base
# system, with no network, and uses it as a user would.
#  1. Main and contrib only, as a stock Debian with contrib on: the package installs without
#     the MBROLA voices, 男声1 speaks, and the clock, started from its desktop entry's Exec by
#     an ordinary user under Xvfb with a window manager, tells once that the voice of the
#     settings is not installed and announces the game with 男声1; closed and started again.
#  2. With non-free added, the package removed and installed again: the recommended MBROLA
#     voices come along and every voice speaks.
# The base system and the packages come from scripts/install-root (run by make test); without
# them, or without root, the test is skipped with the reason.
set -uo pipefail
build=$1
base=${KURENAI_INSTALL_ROOT:-/var/cache/kurenai/bookworm-root}
skip() { echo "SKIP: $*"; exit 77; }
fail() { echo "FAIL: $*"; exit 1; }

[ "$(id -u)" -eq 0 ] || skip "making a throwaway system needs root (chroot and mounts)"
[ -f "$base/.kurenai-base-ready" ] && [ -f "$base/.kurenai-sources-split" ] ||
  skip "no Debian 12 base system in $base: make test prepares one (scripts/install-root)"
shopt -s nullglob
debs=("$build"/deb/kurenai_*_*.deb)
[ ${#debs[@]} -eq 1 ] || fail "expected the package made by package_contents in $build/deb"
deb=${debs[0]}

work=$(mktemp -d /var/tmp/kurenai-install.XXXXXX)
xpid=""
cleanup() {
  [ -n "$xpid" ] && kill $xpid 2>/dev/null
  # The throwaway system was mounted in a namespace of its own; only the files remain.
  rm -rf "$work"
}
trap cleanup EXIT

# A private display and window manager on the host; the system below gets only its socket.
# The server picks a free display itself, so tests running side by side never share one.
Xvfb -displayfd 1 -screen 0 1280x1024x24 -nolisten tcp >"$work/display" 2>/dev/null &
xpid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
display=$(head -n1 "$work/display")
export DISPLAY=:$display
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
openbox >/dev/null 2>&1 &
xpid="$xpid $!"

cp "$deb" "$work/kurenai.deb"
export work KURENAI_INSTALL_SHOTS

# Everything inside: a new mount, PID and network namespace (no interface but a loopback that
# is down, so nothing can be fetched), the base system seen through an overlay (or copied
# where overlays are not available), and the steps of a user.
unshare --mount --pid --net --fork bash -s "$base" <<'INSIDE'
set -uo pipefail
base=$1
fail() { echo "FAIL: $*"; exit 1; }
mount --make-rprivate /
# fresh_root NAME: a new throwaway system in $work/NAME over the base; sets root.
fresh_root() {
  root=$work/$1/root
  mkdir -p "$root" "$work/$1/upper" "$work/$1/overlay-work"
  if ! mount -t overlay overlay -o "lowerdir=$base,upperdir=$work/$1/upper,workdir=$work/$1/overlay-work" "$root" 2>/dev/null; then
    echo "(no overlay here: copying the base system)"
    cp -a "$base/." "$root/"
  fi
  mount -t proc proc "$root/proc"
  mount --rbind /dev "$root/dev"
  mkdir -p "$root/tmp/.X11-unix"
  mount --bind /tmp/.X11-unix "$root/tmp/.X11-unix"
  # What a fresh Debian 12 has before: no kurenai, no Qt.
  inroot dpkg-query -W kurenai >/dev/null 2>&1 && fail "the base system already has kurenai"
  inroot dpkg-query -W libqt6core6 >/dev/null 2>&1 && fail "the base system is not fresh: it has Qt"
  cp "$work/kurenai.deb" "$root/tmp/kurenai.deb"
}
inroot() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin:/usr/games HOME=/root DEBIAN_FRONTEND=noninteractive "$@"; }
installed() { inroot dpkg-query -W -f='${Status}\n' "$1" 2>/dev/null | grep -q 'install ok installed'; }
apt_install() {
  if ! inroot sh -c 'cd /tmp && apt-get install -y ./kurenai.deb' >"$work/apt-$1.log" 2>&1; then
    tail -30 "$work/apt-$1.log"
    fail "apt install of the package failed (a dependency missing from the cache means scripts/install-root was not run for this package)"
  fi
  grep -E '^[0-9]+ upgraded' "$work/apt-$1.log"
  installed kurenai || fail "kurenai is not installed"
}
# speaks VOICE: the installed voice writes a WAV of a sentence of the clock.
speaks() {
  inroot kurenai-talk --voice "$1" --wav "/tmp/$1.wav" "せんて、やまださん、のこり<NUMK VAL=10 COUNTER=ふん>です。" \
    >/dev/null 2>&1 || return 1
  local size
  size=$(stat -c %s "$root/tmp/$1.wav")
  # 16-bit mono: two seconds of speech at 16 kHz are 64,000 bytes.
  [ "$size" -gt 64000 ] || { echo "the installed voice $1 gave only $size bytes"; return 1; }
  echo "installed voice $1: $size bytes"
}

echo "== main and contrib only"
fresh_root main-contrib
mv "$root/etc/apt/sources.list.d/kurenai-non-free.list" "$work/non-free.list"
inroot apt-cache policy 2>/dev/null | grep -q 'non-free' && fail "the system without non-free still sees non-free"
echo "apt install ./kurenai.deb, offline:"
apt_install main-contrib
for p in mbrola-jp1 mbrola-jp2 mbrola-jp3; do installed $p && fail "$p came without non-free"; done

reading=$(inroot kurenai-talk --reading "<NUMK VAL=3 COUNTER=ふん>")
[ "$reading" = "さんぷん" ] || fail "the installed kurenai-talk read '$reading'"
echo "installed kurenai-talk --reading: $reading"
speaks m1 || fail "the installed voice 男声1 does not speak"
speaks f1 && fail "女声1 speaks without its data"

# Two ordinary users, who cannot write the program folder.
add_user() {
  echo "$1:x:$2:$2::/home/$1:/bin/sh" >>"$root/etc/passwd"
  echo "$1:x:$2:" >>"$root/etc/group"
  mkdir -p "$root/home/$1"
  chown "$2:$2" "$root/home/$1"
}
add_user player 1000
add_user guest 1001
# The player's sound goes to a file: ALSA's default device writes what it is given, so the
# test hears whether the clock speaks (there is no sound server in the throwaway system).
cat >"$root/home/player/.asoundrc" <<'ALSA'
pcm.!default {
  type file
  slave.pcm "null"
  file "/tmp/player-sound.raw"
  format "raw"
}
ALSA
chown 1000:1000 "$root/home/player/.asoundrc"

# The command the applications menu runs: the desktop entry's Exec, with no field codes.
entry=$root/usr/share/applications/kurenai.desktop
exec_line=$(sed -n 's/^Exec=//p' "$entry" | head -n1)
[ -n "$exec_line" ] || fail "the desktop entry has no Exec"
echo "desktop entry Exec: $exec_line"
# as_user NAME UID: starts the clock as that user; sets clock.
as_user() {
  chroot --userspec="$2:$2" "$root" env -i PATH=/usr/local/bin:/usr/bin:/bin:/usr/local/games:/usr/games HOME="/home/$1" USER="$1" \
    LANG=C.UTF-8 DISPLAY="$DISPLAY" sh -c "$exec_line" >>"$work/clock.log" 2>&1 &
  clock=$!
}

shot() { [ -n "${KURENAI_INSTALL_SHOTS:-}" ] && import -window root "$KURENAI_INSTALL_SHOTS/$1.png"; true; }

# Waits for the main window titled $1, pressing Return on any box start-up shows; sets main
# and counts the boxes in start_boxes.
wait_for_main() {
  main=""
  start_boxes=0
  for _ in $(seq 100); do
    sleep 0.3
    main=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n1 || true)
    boxes=$(xdotool search --onlyvisible --name '^くれない$' 2>/dev/null || true)
    [ -n "$main" ] && [ -z "$boxes" ] && return 0
    for b in $boxes; do
      echo "(a box at start-up: Return)"
      start_boxes=$((start_boxes + 1))
      shot box
      xdotool windowactivate --sync "$b" key Return 2>/dev/null || true
      break
    done
  done
  cat "$work/clock.log"
  fail "no main window titled $1"
}

# Closes the main window as the window manager's close button does and waits for the end.
# A game under way makes the clock ask first; it is given up (保存せずに終了).
close_clock() {
  wmctrl -i -c "$main" || fail "wmctrl could not close the window"
  for _ in $(seq 100); do
    kill -0 "$clock" 2>/dev/null || break
    box=$(xdotool search --onlyvisible --name '^くれない$' 2>/dev/null | head -n1 || true)
    if [ -n "$box" ]; then
      shot close-question
      xdotool windowactivate --sync "$box" 2>/dev/null || true
      sleep 0.2
      xdotool key alt+d
    fi
    sleep 0.1
  done
  kill -0 "$clock" 2>/dev/null && { cat "$work/clock.log"; fail "the clock did not end after closing its window"; }
  local rc=0
  wait "$clock" || rc=$?
  [ "$rc" -eq 0 ] || { cat "$work/clock.log"; fail "the clock ended with status $rc"; }
}

config=$root/home/player/.config/kurenai/Config.ini
as_user player 1000
wait_for_main '名人戦第1局'
echo "first start: main window up"
# The settings' first voice, 女声1, has no data here: the one notice says so.
[ "$start_boxes" -ge 1 ] || fail "no notice that 女声1 is not installed"
shot first
close_clock
[ -f "$config" ] || { find "$root/home/player" -ls; fail "no ~/.config/kurenai/Config.ini after closing"; }
# and the voice it chose instead is kept: 男声1, the third of the list.
grep -A1 '^\[VoiceNo\]' "$config" | grep -qE $'^Value=2\r?$' ||
  { grep -A1 '^\[VoiceNo\]' "$config"; fail "the clock did not change to 男声1"; }
[ "$(stat -c %u "$config")" = 1000 ] || fail "Config.ini does not belong to the user"
[ -e "$root/usr/lib/kurenai/Config.ini" ] && fail "Config.ini was written into the program folder"
grep -q '^\[TaikyokuName\]' "$config" || { cat "$config"; fail "Config.ini lacks the game's title"; }
echo "Config.ini written: $(wc -l <"$config") lines"

# The next start reads it: a title set in the file becomes the window's title.
sed -i '/^\[TaikyokuName\]/,/^\[/ s/^Value=.*/Value=竜王戦第2局/' "$config"
as_user player 1000
wait_for_main '竜王戦第2局'
echo "second start: the title from ~/.config/kurenai/Config.ini is on the window"

# A game: a click starts it, the installed voice announces it, and the clock runs after the
# announcement. A running clock keeps its recovery copy among the user's saved games.
copy=$root/home/player/.local/share/kurenai/TaikyokuData/.Recovery.ini
xdotool mousemove --window "$main" 200 200 click 1
for _ in $(seq 100); do
  grep -q '^ClockRunning=1' "$copy" 2>/dev/null && break
  sleep 0.2
done
grep -q '^ClockRunning=1' "$copy" 2>/dev/null || { cat "$work/clock.log"; fail "no running game after a click"; }
echo "a click started the game: the clock runs, with its recovery copy in ~/.local/share/kurenai/TaikyokuData"
[ "$start_boxes" -eq 0 ] || fail "the second start showed a box again"
sleep 2
# The announcement of the start, by 男声1 (its helper koe-hts runs), went to the sound device.
grep -qx koe-hts "$root"/proc/[0-9]*/comm 2>/dev/null || fail "男声1's helper koe-hts is not running under the clock"
sound=$root/tmp/player-sound.raw
loud=$(od -An -v -tx1 "$sound" 2>/dev/null | tr -s ' ' '\n' | grep -cv '^\(00\|ff\|\)$')
echo "the clock's sound: $(stat -c %s "$sound" 2>/dev/null || echo 0) bytes, $loud of them not silence"
[ "${loud:-0}" -gt 20000 ] || fail "the clock did not speak the start of the game"
shot second
close_clock
[ -e "$copy" ] && fail "closing left the recovery copy behind"
grep -q '^Value=竜王戦第2局' "$config" || fail "the second run lost the title"
# Another user of the machine starts with settings of their own.
as_user guest 1001
wait_for_main '名人戦第1局'
close_clock
[ -f "$root/home/guest/.config/kurenai/Config.ini" ] || fail "the second user has no Config.ini of their own"
grep -q '^Value=竜王戦第2局' "$config" || fail "the second user's run changed the first user's settings"
echo "a second user: own ~/.config/kurenai/Config.ini, the first user's untouched"

find "$root/home/player" -mindepth 1 -printf '%U:%G %M %P\n' | sort

# The same system with non-free switched on: installed again, the package brings the MBROLA
# voices it recommends.
echo "== with non-free"
mv "$work/non-free.list" "$root/etc/apt/sources.list.d/kurenai-non-free.list"
inroot apt-get remove -y kurenai >"$work/apt-remove.log" 2>&1 || { tail "$work/apt-remove.log"; fail "apt remove kurenai"; }
echo "apt install ./kurenai.deb, offline:"
apt_install with-non-free
for p in mbrola mbrola-jp1 mbrola-jp2 mbrola-jp3; do installed $p || fail "the recommended $p was not installed"; done
for voice in f1 f2 m1 m2 r1; do speaks $voice || fail "the installed voice $voice does not speak"; done
exit 0
INSIDE
rc=$?
[ $rc -eq 0 ] && echo "install checks passed"
exit $rc
