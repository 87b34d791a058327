#!/usr/bin/env bash
# A private web server for the tests: nginx on 127.0.0.1 only, everything it writes kept in one
# folder, serving that folder's www/ (the tests put config/arcade.config there).
#   nginx.sh start <folder> <port>   starts it and waits until the port accepts connections
#   nginx.sh stop <folder>           stops it by its pid and removes the folder
set -euo pipefail

command=${1:-}
dir=${2:-}
[ -n "$command" ] && [ -n "$dir" ] || {
  echo "usage: nginx.sh start <folder> <port> | stop <folder>" >&2
  exit 2
}

stop() {
  if [ -s "$dir/nginx.pid" ]; then
    local pid
    pid=$(cat "$dir/nginx.pid")
    kill "$pid" 2>/dev/null || true
    for _ in $(seq 100); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
  fi
}

case "$command" in
start)
  port=${3:?port}
  stop
  rm -rf "$dir"
  mkdir -p "$dir/www/config" "$dir/temp"
  # When started as root, nginx serves as an unprivileged user: let it read the files.
  chmod 755 "$dir" "$dir/www" "$dir/www/config"
  cat >"$dir/nginx.conf" <<CONF
daemon on;
pid $dir/nginx.pid;
error_log $dir/error.log warn;
worker_processes 1;
events { worker_connections 64; }
http {
  access_log $dir/access.log;
  client_body_temp_path $dir/temp/body;
  proxy_temp_path $dir/temp/proxy;
  fastcgi_temp_path $dir/temp/fastcgi;
  uwsgi_temp_path $dir/temp/uwsgi;
  scgi_temp_path $dir/temp/scgi;
  default_type text/plain;
  server {
    listen 127.0.0.1:$port;
    root $dir/www;
  }
}
CONF
  nginx -p "$dir" -e "$dir/error.log" -c "$dir/nginx.conf"
  for _ in $(seq 200); do
    if [ -s "$dir/nginx.pid" ] && (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
      exit 0
    fi
    sleep 0.1
  done
  echo "nginx did not accept connections on 127.0.0.1:$port" >&2
  cat "$dir/error.log" >&2 || true
  stop
  exit 1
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
