# SPDX-License-Identifier: GPL-3.0-or-later
# A mosquitto of the test's own for an event, on 127.0.0.1 and a port the system chooses:
# the hall's user and one per board made with mosquitto_passwd, and the package's sample
# ACL for the event's name (boards 1 to 3). Sourced by the event's real-window scripts;
# needs $work (mode 755: mosquitto started as root reads its files as its own user),
# $here and $event.
#   broker_tools || exit 77; make_broker BOARDS; start_broker; make_clock BOARD DIR

broker_tools() {
  local tool
  for tool in /usr/sbin/mosquitto mosquitto_passwd mosquitto_sub mosquitto_pub; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed (scripts/setup installs it)"; return 1; }
  done
}

make_broker() {
  local b
  port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
  mosquitto_passwd -c -b "$work/passwd" hall hall-pw
  for b in $(seq "$1"); do mosquitto_passwd -b "$work/passwd" "board$b" "pw$b"; done
  sed "s/市民大会/$event/g" "$here/../../packaging/broker/kurenai-event.acl" > "$work/acl"
  chmod 644 "$work/passwd" "$work/acl"
  printf 'listener %s 127.0.0.1\nallow_anonymous false\npersistence false\npassword_file %s\nacl_file %s\nlog_dest none\n' \
    "$port" "$work/passwd" "$work/acl" > "$work/mosquitto.conf"
}

# Sets broker to its pid.
start_broker() {
  /usr/sbin/mosquitto -c "$work/mosquitto.conf" & broker=$!
  for _ in $(seq 100); do (exec 3<>/dev/tcp/127.0.0.1/"$port") 2>/dev/null && return 0; sleep 0.05; done
  echo "mosquitto did not start"; exit 1
}

# The hall's options for mosquitto_sub and mosquitto_pub.
hall() { echo -u hall -P hall-pw -h 127.0.0.1 -p "$port"; }
# The retained state of board $1 (waits up to $2 s for one).
state() { mosquitto_sub $(hall) -t "kurenai/$event/boards/$1/state" -C 1 -W "${2:-5}" 2>/dev/null || true; }
online() { mosquitto_sub $(hall) -t "kurenai/$event/boards/$1/online" -C 1 -W "${2:-5}" 2>/dev/null || true; }
field() { python3 -c 'import json,sys; d=json.loads(sys.stdin.read() or "{}"); print(d.get(sys.argv[1], ""))' "$1"; }
figures() { python3 -c 'import json,sys; d=json.loads(sys.stdin.read()); print(d["sides"][int(sys.argv[1])]["figures"])' "$1"; }
hall_says() { mosquitto_pub $(hall) -t "kurenai/$event/command" -q 1 -m "{\"command\":\"$1\",\"id\":\"$2\"}"; }

# Config.ini and Secrets.ini of board $1's clock in the program folder $2, taking the
# hall's commands, with a main time of 10 minutes and the lines of Config.ini in $3.
make_clock() {
  printf '[Tournament]\nEnabled=1\nBroker=127.0.0.1:%s\nUser=board%s\nEvent=%s\nBoard=%s\nAcceptCommands=1\n[MaxTime]\nValue=600\n%b' \
    "$port" "$1" "$event" "$1" "${3:-}" > "$2/Config.ini"
  printf '[Tournament]\nPassword=pw%s\n' "$1" > "$2/Secrets.ini"
  chmod 600 "$2/Secrets.ini"
}
