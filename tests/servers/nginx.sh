#!/usr/bin/env bash
# A private web server for the tests, on 127.0.0.1 only: the hosting kit's news server
# (hosting/news.sh) in a fresh folder, serving <folder>/news/arcade.config, which the tests write.
# A second site on the next port serves <folder>/http/arcade.config: the tests write a whole HTTP
# reply there (status line, headers, body), as a server that answers in HTTP sends it. nginx
# itself answers the game's request line, which names no protocol version, with the bare file
# (even a "not found" page comes without a status line), so only such a file puts a status line
# in front of the game over a real web server.
# Each server's own folder lies under the system's temporary folder and <folder>/news (and
# <folder>/http) links to it: started by root, nginx serves as an unprivileged user, who may not
# pass through the folders above a build tree (a private clone, say).
#   nginx.sh start <folder> <port>   starts both and waits until their ports accept connections
#   nginx.sh stop <folder>           stops them by their pids and removes the folder
set -euo pipefail

command=${1:-}
dir=${2:-}
[ -n "$command" ] && [ -n "$dir" ] || {
  echo "usage: nginx.sh start <folder> <port> | stop <folder>" >&2
  exit 2
}
news=$(cd "$(dirname "$0")/../../hosting" && pwd)/news.sh

stop() {
  local site real
  for site in news http; do
    [ -L "$dir/$site" ] || continue
    real=$(readlink "$dir/$site")
    "$news" stop "$real"
    rm -rf "$real"
    rm -f "$dir/$site"
  done
}

start_site() { # <site> <port>
  local real
  real=$(mktemp -d "${TMPDIR:-/tmp}/brakmoor-$1.XXXXXX")
  chmod 755 "$real"
  ln -s "$real" "$dir/$1"
  # Another run's server may still hold the port for a while.
  for _ in $(seq 120); do
    (exec 3<>"/dev/tcp/127.0.0.1/$2") 2>/dev/null || break
    sleep 0.5
  done
  "$news" start "$real" --listen 127.0.0.1 --port "$2"
}

case "$command" in
start)
  port=${3:?port}
  stop
  rm -rf "$dir"
  mkdir -p "$dir"
  start_site news "$port"
  start_site http $((port + 1)) || {
    stop
    exit 1
  }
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
