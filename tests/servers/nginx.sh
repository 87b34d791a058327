#!/usr/bin/env bash
# A private web server for the tests, on 127.0.0.1 only: the hosting kit's news server
# (hosting/news.sh) in a fresh folder, serving <folder>/news/arcade.config, which the tests write.
# The server's own folder lies under the system's temporary folder and <folder>/news links to it:
# started by root, nginx serves as an unprivileged user, who may not pass through the folders
# above a build tree (a private clone, say).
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
  [ -L "$dir/news" ] || return 0
  local real
  real=$(readlink "$dir/news")
  "$news" stop "$real"
  rm -rf "$real"
  rm -f "$dir/news"
}

case "$command" in
start)
  port=${3:?port}
  stop
  rm -rf "$dir"
  mkdir -p "$dir"
  real=$(mktemp -d "${TMPDIR:-/tmp}/brakmoor-news.XXXXXX")
  chmod 755 "$real"
  ln -s "$real" "$dir/news"
  # Another run's server may still hold the port for a while.
  for _ in $(seq 120); do
    (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null || break
    sleep 0.5
  done
  "$news" start "$real" --listen 127.0.0.1 --port "$port"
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
