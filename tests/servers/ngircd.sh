#!/usr/bin/env bash
# A private IRC server for the lobby tests, on 127.0.0.1 only: the hosting kit's lobby
# (hosting/lobby.sh) in a fresh folder, so the tests run the server the way hosts do.
#   ngircd.sh start <folder> [port]   starts it (configuration, log and pid file in
#                                     <folder>/lobby) and waits until the port takes connections
#   ngircd.sh stop <folder>           stops the server of that folder by its pid
set -uo pipefail
action=${1:-}
dir=${2:-}
port=${3:-6667}
[ -n "$action" ] && [ -n "$dir" ] || { echo "usage: $0 start|stop <folder> [port]" >&2; exit 2; }
lobby=$(cd "$(dirname "$0")/../../hosting" && pwd)/lobby.sh

stop() {
  [ -d "$dir/lobby" ] || return 0
  "$lobby" stop "$dir/lobby"
}

case "$action" in
stop)
  stop
  ;;
start)
  stop >/dev/null # a server left over from an interrupted run
  rm -rf "$dir/lobby"
  mkdir -p "$dir"
  # Another run's server may still hold the port for a while.
  for _ in $(seq 120); do
    (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null || break
    sleep 0.5
  done
  "$lobby" start "$dir/lobby" --listen 127.0.0.1 --port "$port" --name irc.brakmoor.test
  ;;
*)
  echo "usage: $0 start|stop <folder> [port]" >&2
  exit 2
  ;;
esac
