#!/usr/bin/env bash
# The Brakmoor update and news server: a web server (nginx) serving one file, the host's
# <folder>/arcade.config, at /config/arcade.config. Runs as the calling user.
#
#   news.sh start  <folder> [--port N] [--listen ADDRESS]
#   news.sh stop   <folder>
#   news.sh status <folder>
#
# The first start writes <folder>/arcade.config (every key of the game, commented out) and
# <folder>/nginx.conf (port 8080, every network of this machine unless given); later starts use
# them as the host edited them. Edits of arcade.config are served at once. The server logs to
# <folder>/logs/; its pid is in <folder>/run/nginx.pid.
set -uo pipefail
# shellcheck source=hosting/common.sh
. "$(dirname "$0")/common.sh"

usage() { kit_usage 5 7; }

action=${1:-}
[ $# -ge 2 ] || usage
dir=$(action_folder "$action" "$2") || exit 1
shift 2
conf=$dir/nginx.conf
pidfile=$dir/run/nginx.pid
what="the news server of $dir"

# The address and port of the first listen line, as the host left it.
listen_line() {
  sed -nE 's/^[[:space:]]*listen[[:space:]]+([^;[:space:]]+).*/\1/p' "$conf" | head -n 1
}

# Asks for the served file as a player's build would and reports the server's answer.
check_served() { # <address> <port>
  local status
  # shellcheck disable=SC2016 # the inner script takes the address and port as $0 and $1
  status=$(timeout 10 bash -c '
    exec 3<>"/dev/tcp/$0/$1" || exit 1
    printf "GET /config/arcade.config HTTP/1.0\r\nHost: %s\r\n\r\n" "$0" >&3
    head -n 1 <&3' "$1" "$2" | tr -d '\r')
  case "$status" in
  *" 200 "*) return 0 ;;
  *" 403 "* | *" 404 "*)
    echo "warning: the server cannot read $dir/arcade.config ($status);" \
      "the file and every folder above it must be readable by the server's user" >&2
    ;;
  *) echo "warning: the server did not answer a test request ($status)" >&2 ;;
  esac
}

start() {
  local port="" listen=""
  while [ $# -gt 0 ]; do
    case "$1" in
    --port) port=${2:-} && shift 2 ;;
    --listen) listen=${2:-} && shift 2 ;;
    *) usage ;;
    esac
  done
  command -v nginx >/dev/null || die "nginx is not installed (Debian: apt-get install nginx-light)"
  if [ -f "$conf" ] && [ -n "$port$listen" ]; then
    die "$conf exists: change its listen line instead of giving them here"
  fi
  local pid
  if pid=$(running_pid "$pidfile" nginx); then
    echo "$what is already running (pid $pid)"
    return 0
  fi
  mkdir -p "$dir/logs" "$dir/run" "$dir/temp"
  if [ ! -f "$conf" ]; then
    port=${port:-8080}
    listen=${listen:-0.0.0.0}
    check_port "$port" 65535
    check_address "$listen"
    fill_template "$kit_dir/nginx.conf.template" "$conf" FOLDER="$dir" PORT="$port" \
      LISTEN="$listen"
    echo "wrote $conf"
  fi
  if [ ! -f "$dir/arcade.config" ]; then
    cp "$kit_dir/arcade.config.example" "$dir/arcade.config"
    echo "wrote $dir/arcade.config: edit it to give the players news"
  fi
  # The file is public (every player fetches it). Started by root, nginx serves as "nobody".
  chmod 755 "$dir"
  chmod 644 "$dir/arcade.config"
  local address
  address=$(listen_line)
  port=${address##*:}
  [ "$port" != "$address" ] && address=${address%:*} || address=""
  [[ "$port" =~ ^[0-9]+$ ]] || die "$conf names no port (listen address:port;)"
  address=$(probe_address "$address")
  accepts "$address" "$port" && die "port $port is taken by another program"
  echo "--- started $(date -u '+%Y-%m-%d %H:%M:%S') UTC" >>"$dir/logs/nginx.out"
  setsid nginx -p "$dir" -e "$dir/logs/error.log" -c "$conf" >>"$dir/logs/nginx.out" 2>&1 \
    </dev/null &
  echo $! >"$pidfile"
  await_port "$pidfile" nginx "$address" "$port" "$dir/logs/error.log" "$what"
  check_served "$address" "$port"
  echo "$what is running (pid $(cat "$pidfile")) on $(listen_line), serving" \
    "$dir/arcade.config at /config/arcade.config; logs: $dir/logs/"
}

case "$action" in
start) start "$@" ;;
stop) stop_server "$pidfile" nginx "$what" ;;
status) server_status "$pidfile" nginx "$what" listen_line ;;
*) usage ;;
esac
