#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# 大会本部's pages in headless Chromium (hall_pages.py): two real clocks (offscreen) of an
# event on a real mosquitto started here, and a hall started with --hall serving /hall
# and /overlay?board=N on 127.0.0.1. $1 the program folder, $2 where the screenshots stay.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/broker.sh"
broker_tools || exit 77
command -v chromium >/dev/null || { echo "SKIP: chromium is not installed (scripts/setup installs it)"; exit 0; }
program=$1
work=$(mktemp -d)
chmod 755 "$work" # mosquitto started as root reads its files as its own user
export shots=${2:-$work}
mkdir -p "$shots"
trap 'kill -9 $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT
export event=test大会
make_broker 2
start_broker
export port

export QT_QPA_PLATFORM=offscreen
names=('' '[Taikyokusha]\nName0=羽生\nName1=藤井\n' '[Taikyokusha]\nName0=谷川\nName1=森内\n')
for b in 1 2; do
  cp -r "$program" "$work/clock$b"
  make_clock "$b" "$work/clock$b" "${names[$b]}"
  "$work/clock$b/kurenai" > "$work/clock$b.log" 2>&1 &
  eval "clock$b=$!"
done
export clock1 clock2

cp -r "$program" "$work/hall"
page_port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
printf '[Tournament]\nBroker=127.0.0.1:%s\nUser=hall\nEvent=%s\n[LiveView]\nEnabled=1\nPort=%s\n' \
  "$port" "$event" "$page_port" > "$work/hall/Config.ini"
printf '[Tournament]\nPassword=hall-pw\n' > "$work/hall/Secrets.ini"
"$work/hall/kurenai" --hall > "$work/hall.log" 2>&1 &
for _ in $(seq 100); do (exec 3<>/dev/tcp/127.0.0.1/"$page_port") 2>/dev/null && break; sleep 0.1; done
(exec 3<>/dev/tcp/127.0.0.1/"$page_port") 2>/dev/null || { echo "the hall serves no pages:"; cat "$work/hall.log"; exit 1; }

python3 "$here/hall_pages.py" "$page_port" "$shots"
