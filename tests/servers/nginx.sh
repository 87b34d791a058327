#!/usr/bin/env bash
# A private web server for the tests, on 127.0.0.1 only: the hosting kit's news server
# (hosting/news.sh) in a fresh folder, serving <folder>/news/arcade.config, which the tests write.
#   nginx.sh start <folder> <port>   starts it and waits until the port accepts connections
#   nginx.sh stop <folder>           stops it by its pid and removes the folder
set -euo pipefail

command=${1:-}
dir=${2:-}
[ -n "$command" ] && [ -n "$dir" ] || {
  echo "usage: nginx.sh start <folder> <port> | stop <folder>" >&2
  exit 2
}
news=$(cd "$(dirname "$0")/../../hosting" && pwd)/news.sh

stop() {
  [ -d "$dir/news" ] || return 0
  "$news" stop "$dir/news"
}

case "$command" in
start)
  port=${3:?port}
  stop
  rm -rf "$dir"
  mkdir -p "$dir"
  # When started as root, nginx serves as an unprivileged user: let it into the folder.
  chmod 755 "$dir"
  # Another run's server may still hold the port for a while.
  for _ in $(seq 120); do
    (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null || break
    sleep 0.5
  done
  "$news" start "$dir/news" --listen 127.0.0.1 --port "$port"
  ;;
stop)
  stop
  rm -rf "$dir"
  ;;
*)
  echo "unknown command $command" >&2
  exit 2
  ;;
esac
