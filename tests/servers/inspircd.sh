#!/usr/bin/env bash
# A second kind of IRC server for the lobby tests: InspIRCd on 127.0.0.1 only, with a private
# configuration. Its package conflicts with ngircd's, so it is not installed: scripts/deps.sh
# downloads it once and unpacks it into build/inspircd (a network is needed then, not later), and
# the server runs from there.
#   inspircd.sh fetch                   downloads and unpacks the package, unless it is there
#   inspircd.sh start <folder> [port]   starts it (configuration, log and pid file in
#                                       <folder>/server) and waits until the port takes
#                                       connections
#   inspircd.sh stop <folder>           stops the server of that folder by its pid
set -uo pipefail
action=${1:-}
dir=${2:-}
port=${3:-6668}
package=${BRAKMOOR_INSPIRCD_PACKAGE:-$(cd "$(dirname "$0")/../.." && pwd)/build/inspircd}
usage="usage: $0 fetch | start <folder> [port] | stop <folder>"
[ "$action" = fetch ] || [ -n "$dir" ] || { echo "$usage" >&2; exit 2; }

stop() {
  local pidfile=$dir/server/inspircd.pid
  [ -f "$pidfile" ] || return 0
  local pid
  pid=$(cat "$pidfile")
  # Only the server of this folder, never a process that took over its pid.
  if [ -n "$pid" ] && [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = inspircd ]; then
    kill "$pid"
    for _ in $(seq 100); do
      [ -d "/proc/$pid" ] || break
      sleep 0.1
    done
    [ -d "/proc/$pid" ] && kill -9 "$pid"
  fi
  rm -f "$pidfile"
}

fetch() {
  [ -x "$package/root/usr/sbin/inspircd" ] && return 0
  rm -rf "$package"
  mkdir -p "$package"
  (
    cd "$package" || exit 1
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo=sudo
    apt-get download inspircd >/dev/null 2>&1 ||
      { $sudo apt-get -o DPkg::Lock::Timeout=900 update -qq && apt-get download inspircd >/dev/null; }
  ) || { echo "cannot download the inspircd package (run $0 fetch where the network is)" >&2; return 1; }
  dpkg-deb -x "$package"/inspircd_*.deb "$package/root"
}

case "$action" in
fetch)
  fetch
  ;;
stop)
  stop
  ;;
start)
  stop
  fetch || exit 1
  server=$dir/server
  rm -rf "$server"
  mkdir -p "$server"
  printf 'The Brakmoor test lobby.\n' >"$server/motd.txt"
  cat >"$server/inspircd.conf" <<CONF
<config format="xml">
<server name="irc.brakmoor.test" description="Brakmoor test lobby" network="BrakmoorTest">
<admin name="Test" nick="test" email="test@brakmoor.test">
<bind address="127.0.0.1" port="$port" type="clients">
<connect allow="*" timeout="60" threshold="10" pingfreq="120" hardsendq="262144"
         softsendq="8192" recvq="8192" localmax="100" globalmax="100">
<path moduledir="$package/root/usr/lib/inspircd/modules" configdir="$server" datadir="$server"
      logdir="$server" runtimedir="$server">
<files motd="$server/motd.txt">
<pid file="$server/inspircd.pid">
<dns server="127.0.0.1" timeout="1">
<options syntaxhints="no" announcets="yes">
<security hideserver="" userstats="Pu" maxtargets="20">
<log method="file" type="* -USERINPUT -USEROUTPUT" level="default" target="$server/inspircd.log">
<module name="cloaking">
<cloak mode="half" key="brakmoor-test-cloak-key-0123456789" prefix="bm-">
CONF
  # Another run's server may still hold the port for a while.
  for _ in $(seq 120); do
    (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null || break
    sleep 0.5
  done
  runas=()
  if [ "$(id -u)" -eq 0 ]; then
    # The server refuses to keep root: it runs as nobody, in a folder it may write (and reach:
    # a private temporary folder gets the right to pass through).
    chown -R nobody "$server"
    chmod o+x "$dir"
    runas=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
  fi
  "${runas[@]}" "$package/root/usr/sbin/inspircd" --config "$server/inspircd.conf" \
    >"$server/stdout.log" 2>&1
  for _ in $(seq 100); do
    if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
      exit 0
    fi
    sleep 0.2
  done
  echo "inspircd did not start:" >&2
  cat "$server/stdout.log" "$server/inspircd.log" >&2 2>/dev/null
  exit 1
  ;;
*)
  echo "$usage" >&2
  exit 2
  ;;
esac
