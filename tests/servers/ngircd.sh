#!/usr/bin/env bash
# A private IRC server for the lobby tests, on 127.0.0.1 only.
#   ngircd.sh start <folder> [port]   writes its configuration into the folder, starts the server
#                                     in the background (pid in <folder>/ngircd.pid, log in
#                                     <folder>/ngircd.log) and waits until the port takes
#                                     connections
#   ngircd.sh stop <folder>           stops the server of that folder by its pid
set -uo pipefail
action=${1:-}
dir=${2:-}
port=${3:-6667}
[ -n "$action" ] && [ -n "$dir" ] || { echo "usage: $0 start|stop <folder> [port]" >&2; exit 2; }
pidfile="$dir/ngircd.pid"

accepts() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }

stop() {
  [ -f "$pidfile" ] || return 0
  local pid
  pid=$(cat "$pidfile")
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
    kill "$pid"
    for _ in $(seq 100); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    kill -0 "$pid" 2>/dev/null && kill -9 "$pid"
  fi
  rm -f "$pidfile"
}

case "$action" in
stop)
  stop
  echo "ngircd of $dir stopped"
  ;;
start)
  command -v ngircd >/dev/null || { echo "ngircd is not installed (scripts/deps.sh)" >&2; exit 1; }
  mkdir -p "$dir/conf.d"
  stop # a server left over from an interrupted run
  # Another run's server may still hold the port for a while.
  for _ in $(seq 120); do
    accepts "$port" || break
    sleep 0.5
  done
  if accepts "$port"; then
    echo "port $port on 127.0.0.1 is taken by another program" >&2
    exit 1
  fi
  echo "Brakmoor test server" >"$dir/ngircd.motd"
  cat >"$dir/ngircd.conf" <<CONF
[Global]
Name = irc.brakmoor.test
Info = Brakmoor lobby test server
Listen = 127.0.0.1
Ports = $port
MotdFile = $dir/ngircd.motd
ServerUID = $(id -u)
ServerGID = $(id -g)

[Limits]
MaxNickLength = 30
MaxConnectionsIP = 0
PingTimeout = 120
PongTimeout = 20

[Options]
DNS = no
Ident = no
PAM = no
IncludeDir = $dir/conf.d

[Channel]
Name = #tarnwick
Topic = Tarnwick Meeting Point
CONF
  setsid ngircd --nodaemon --passive --config "$dir/ngircd.conf" \
    >"$dir/ngircd.log" 2>&1 </dev/null &
  echo $! >"$pidfile"
  for _ in $(seq 300); do
    accepts "$port" && { echo "ngircd listening on 127.0.0.1:$port"; exit 0; }
    kill -0 "$(cat "$pidfile")" 2>/dev/null || break
    sleep 0.1
  done
  echo "ngircd did not start; its log:" >&2
  cat "$dir/ngircd.log" >&2
  stop
  exit 1
  ;;
*)
  echo "usage: $0 start|stop <folder> [port]" >&2
  exit 2
  ;;
esac
