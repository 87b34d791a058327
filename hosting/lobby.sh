#!/usr/bin/env bash
# The Brakmoor lobby: an IRC server (ngircd) with the room #tarnwick, run as the calling user.
#
#   lobby.sh start  <folder> [--port N] [--listen ADDRESS] [--name NAME]
#   lobby.sh stop   <folder>
#   lobby.sh status <folder>
#   lobby.sh link   <folder> <other server's name> <its host>[:<its port>] [--secret-file FILE]
#
# The first start writes <folder>/ngircd.conf (port 6667, every network of this machine, name
# lobby.<this machine's name> unless given) and <folder>/motd.txt; later starts use them as the
# host edited them. The server logs to <folder>/logs/ngircd.log; its pid is in
# <folder>/run/ngircd.pid. "link" joins this server to another one into one lobby: see
# docs/hosting.md.
set -uo pipefail
umask 077 # the folder holds link secrets
# shellcheck source=hosting/common.sh
. "$(dirname "$0")/common.sh"

usage() { kit_usage 4 7; }

action=${1:-}
[ $# -ge 2 ] || usage
dir=$(action_folder "$action" "$2") || exit 1
shift 2
conf=$dir/ngircd.conf
pidfile=$dir/run/ngircd.pid
log=$dir/logs/ngircd.log
what="the lobby of $dir"

# A value of the configuration as the host left it: the first "Key = value" line, first item.
conf_value() {
  sed -nE "s/^[[:space:]]*$1[[:space:]]*=[[:space:]]*([^,[:space:]]*).*/\1/ip" "$conf" | head -n 1
}

check_name() {
  [[ "$1" =~ ^[A-Za-z0-9-]+(\.[A-Za-z0-9-]+)+$ ]] ||
    die "a server name is made of letters, digits and - with at least one dot, not '$1'"
}

start() {
  local port="" listen="" name=""
  while [ $# -gt 0 ]; do
    case "$1" in
    --port) port=${2:-} && shift 2 ;;
    --listen) listen=${2:-} && shift 2 ;;
    --name) name=${2:-} && shift 2 ;;
    *) usage ;;
    esac
  done
  command -v ngircd >/dev/null || die "ngircd is not installed (Debian: apt-get install ngircd)"
  if [ -f "$conf" ] && [ -n "$port$listen$name" ]; then
    die "$conf exists: change Ports, Listen or Name there instead of giving them here"
  fi
  local pid
  if pid=$(running_pid "$pidfile" ngircd); then
    echo "$what is already running (pid $pid)"
    return 0
  fi
  mkdir -p "$dir/logs" "$dir/run" "$dir/conf.d" "$dir/secrets"
  if [ ! -f "$conf" ]; then
    port=${port:-6667}
    listen=${listen:-0.0.0.0}
    name=${name:-lobby.$(hostname | tr -c 'A-Za-z0-9.\n-' '-')}
    check_port "$port" 32767
    check_address "$listen"
    check_name "$name"
    fill_template "$kit_dir/ngircd.conf.template" "$conf" FOLDER="$dir" PORT="$port" \
      LISTEN="$listen" NAME="$name" UID="$(id -u)" GID="$(id -g)"
    [ -f "$dir/motd.txt" ] || cp "$kit_dir/motd.txt.template" "$dir/motd.txt"
    echo "wrote $conf: edit it to change the lobby"
  fi
  port=$(conf_value Ports)
  listen=$(conf_value Listen)
  [[ "$port" =~ ^[0-9]+$ ]] || die "$conf names no port (Ports = ...)"
  local address
  address=$(probe_address "$listen")
  accepts "$address" "$port" && die "port $port is taken by another program"
  # Mistakes in the configuration are reported in the log (not by --configtest: it prints the
  # link secrets).
  echo "--- started $(date -u '+%Y-%m-%d %H:%M:%S') UTC" >>"$log"
  setsid ngircd --nodaemon --config "$conf" >>"$log" 2>&1 </dev/null &
  echo $! >"$pidfile"
  await_port "$pidfile" ngircd "$address" "$port" "$log" "$what"
  echo "$what is running (pid $(cat "$pidfile")) on ${listen:-every address}, port $port; log: $log"
}

lobby_where() { echo "$(conf_value Listen), port $(conf_value Ports)"; }

# Joins this server to another one: the same secret on both servers proves each to the other.
link() {
  [ $# -ge 2 ] || usage
  local peer=$1 target=$2 secretfile="" host port="" secret
  shift 2
  while [ $# -gt 0 ]; do
    case "$1" in
    --secret-file) secretfile=${2:-} && shift 2 ;;
    *) usage ;;
    esac
  done
  check_name "$peer"
  host=${target%%:*}
  [ "$host" != "$target" ] && port=${target#*:}
  [[ "$host" =~ ^[A-Za-z0-9.-]+$ ]] || die "the other server's host is a name or an IPv4 address, not '$host'"
  [ -z "$port" ] || check_port "$port" 65535
  [ -f "$conf" ] || die "$conf does not exist yet: start the lobby once first"
  [ "$peer" != "$(conf_value Name)" ] || die "$peer is this server's own name"
  mkdir -p "$dir/conf.d" "$dir/secrets"
  local kept=$dir/secrets/link-$peer.secret
  if [ -n "$secretfile" ]; then
    secret=$(head -n 1 "$secretfile" 2>/dev/null) || die "cannot read $secretfile"
    [[ "$secret" =~ ^[A-Za-z0-9]{16,}$ ]] ||
      die "the secret in $secretfile must be 16 or more letters and digits on its first line"
    printf '%s\n' "$secret" >"$kept"
  elif [ -s "$kept" ]; then
    secret=$(head -n 1 "$kept")
  else
    secret=$(od -An -N24 -tx1 /dev/urandom | tr -d ' \n')
    printf '%s\n' "$secret" >"$kept"
  fi
  chmod 600 "$kept"
  {
    echo "# The link to the lobby server $peer, written by lobby.sh link. Secret: keep mode 600."
    echo "[Server]"
    echo "	Name = $peer"
    echo "	Host = $host"
    if [ -n "$port" ]; then
      echo "	# This server connects to the other one on this port."
      echo "	Port = $port"
    else
      echo "	# No port: this server waits for the other one to connect."
    fi
    echo "	MyPassword = $secret"
    echo "	PeerPassword = $secret"
  } >"$dir/conf.d/link-$peer.conf.new"
  chmod 600 "$dir/conf.d/link-$peer.conf.new"
  mv "$dir/conf.d/link-$peer.conf.new" "$dir/conf.d/link-$peer.conf"
  echo "wrote $dir/conf.d/link-$peer.conf"
  if [ -z "$secretfile" ]; then
    echo "the link's secret is in $kept: copy that file to the machine of $peer by a private way" \
      "(scp, a USB stick) and give it there with --secret-file"
  fi
  local pid
  if pid=$(running_pid "$pidfile" ngircd); then
    if [ "$(id -u)" -ne 0 ]; then
      kill -HUP "$pid" && echo "$what reads its configuration again: the link is made"
    else
      # Started by root, the server runs as "nobody" and cannot read the configuration again.
      echo "restart the lobby to make the link: lobby.sh stop $dir && lobby.sh start $dir"
    fi
  fi
}

case "$action" in
start) start "$@" ;;
stop) stop_server "$pidfile" ngircd "$what" ;;
status) server_status "$pidfile" ngircd "$what" lobby_where ;;
link) link "$@" ;;
*) usage ;;
esac
