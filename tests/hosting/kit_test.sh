#!/usr/bin/env bash
# The hosting kit as a host uses it, on free loopback ports: starts a lobby, a second lobby
# server linked to it and the news server with the host's edited arcade.config, runs the game's
# side against them (the gtest binary), then stops everything and checks what is left behind.
#   kit_test.sh <hosting folder> <hosting_tests binary>
set -uo pipefail
kit=$1
tests=$2
work=$(mktemp -d)
chmod 755 "$work" # started by root, the web server reads as "nobody"
out=$work/output.txt
failures=0

cleanup() {
  "$kit/lobby.sh" stop "$work/lobby-a" >/dev/null 2>&1
  "$kit/lobby.sh" stop "$work/lobby-b" >/dev/null 2>&1
  "$kit/news.sh" stop "$work/news" >/dev/null 2>&1
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM # stopped from outside: clean up all the same

fail() {
  echo "FAILED: $*" >&2
  failures=$((failures + 1))
}

# A port nothing listens on now, below 32768 (the game's lobby port is 16-bit) and away from
# the fixed ports of the other tests.
used=" "
free_port() {
  local port
  while :; do
    port=$((20000 + RANDOM % 12000))
    [[ "$used" == *" $port "* ]] && continue
    if python3 -c 'import socket,sys; s=socket.socket(); s.bind(("127.0.0.1", int(sys.argv[1])))' \
      "$port" 2>/dev/null; then
      used+="$port "
      echo "$port"
      return
    fi
  done
}

# Runs a kit command, keeping what it says; the test ends when it fails.
kit_run() {
  "$@" >>"$out" 2>&1 || {
    cat "$out" >&2
    echo "FAILED: $*" >&2
    exit 1
  }
}

lobby_a=$(free_port)
lobby_b=$(free_port)
news=$(free_port)

# Wrong values are refused before anything is written.
"$kit/lobby.sh" start "$work/refused" --port 40000 >>"$out" 2>&1 && fail "a port above 32767"
[ -e "$work/refused/ngircd.conf" ] && fail "a refused start wrote a configuration"
"$kit/lobby.sh" start "$work/bad;name" >>"$out" 2>&1 && fail "a folder with ; in its path"
"$kit/news.sh" start "$work/news" --listen "0.0.0.0;" >>"$out" 2>&1 && fail "a bad address"

# Two lobby servers, linked: a writes the secret, b takes it from the file.
kit_run "$kit/lobby.sh" start "$work/lobby-a" --listen 127.0.0.1 --port "$lobby_a" --name a.kit.test
kit_run "$kit/lobby.sh" start "$work/lobby-b" --listen 127.0.0.1 --port "$lobby_b" --name b.kit.test
kit_run "$kit/lobby.sh" link "$work/lobby-a" b.kit.test "127.0.0.1:$lobby_b"
secret_file=$work/lobby-a/secrets/link-b.kit.test.secret
kit_run "$kit/lobby.sh" link "$work/lobby-b" a.kit.test 127.0.0.1 --secret-file "$secret_file"
for side in b a; do # b first: a, which connects, finds it there at once
  kit_run "$kit/lobby.sh" stop "$work/lobby-$side"
  kit_run "$kit/lobby.sh" start "$work/lobby-$side"
done
"$kit/lobby.sh" start "$work/lobby-a" --port "$lobby_b" >>"$out" 2>&1 &&
  fail "a later start with options that the configuration should say"

# The news server; the host edits the file it serves while it runs.
kit_run "$kit/news.sh" start "$work/news" --listen 127.0.0.1 --port "$news"
export KIT_NEWS_TEXT="Kit night: the tournament starts at eight"
export KIT_LOBBY_HOST=lobby.kit.test
printf 'news.title:\nnews.text:%s\nirc.server_addr:%s\n' "$KIT_NEWS_TEXT" "$KIT_LOBBY_HOST" \
  >>"$work/news/arcade.config"
# A later start keeps the host's edits.
kit_run "$kit/news.sh" stop "$work/news"
kit_run "$kit/news.sh" start "$work/news"
grep -q "^news.text:$KIT_NEWS_TEXT\$" "$work/news/arcade.config" || fail "the edits were lost"

# The link is made when the servers say so (they retry every 20 s).
linked=""
for _ in $(seq 900); do
  if grep -q 'Server "b.kit.test" registered' "$work/lobby-a/logs/ngircd.log" &&
    grep -q 'Server "a.kit.test" registered' "$work/lobby-b/logs/ngircd.log"; then
    linked=yes
    break
  fi
  sleep 0.2
done
[ -n "$linked" ] || fail "the two lobby servers did not link; a's log:
$(tail -n 20 "$work/lobby-a/logs/ngircd.log")"

for service in "lobby.sh:lobby-a" "lobby.sh:lobby-b" "news.sh:news"; do
  "$kit/${service%%:*}" status "$work/${service#*:}" >>"$out" 2>&1 || fail "status of ${service#*:}"
done

KIT_LOBBY_PORT=$lobby_a KIT_LINKED_PORT=$lobby_b KIT_NEWS_PORT=$news "$tests" ||
  fail "the game against the kit"

pids=()
for folder in lobby-a/run/ngircd.pid lobby-b/run/ngircd.pid news/run/nginx.pid; do
  pids+=("$(cat "$work/$folder")")
done
kit_run "$kit/lobby.sh" stop "$work/lobby-a"
kit_run "$kit/lobby.sh" stop "$work/lobby-b"
kit_run "$kit/news.sh" stop "$work/news"
for pid in "${pids[@]}"; do
  kill -0 "$pid" 2>/dev/null && fail "process $pid is still there after stop"
done
"$kit/lobby.sh" status "$work/lobby-a" >>"$out" 2>&1
[ $? -eq 3 ] || fail "status of a stopped lobby is not 3"
for port in "$lobby_a" "$lobby_b" "$news"; do
  (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && fail "port $port still takes connections"
done

for log in lobby-a/logs/ngircd.log lobby-b/logs/ngircd.log news/logs/access.log \
  news/logs/error.log; do
  [ -s "$work/$log" ] || fail "no log $log"
done
grep -q "GET /config/arcade.config" "$work/news/logs/access.log" ||
  fail "the access log does not show the game's request"

# The link secret: private files, never in a log or in what the kit said.
secret=$(cat "$secret_file")
for file in "$secret_file" "$work"/lobby-a/conf.d/link-b.kit.test.conf \
  "$work"/lobby-b/conf.d/link-a.kit.test.conf; do
  [ "$(stat -c %a "$file")" = 600 ] || fail "$file is not mode 600"
done
grep -rqF "$secret" "$work"/lobby-a/logs "$work"/lobby-b/logs "$out" &&
  fail "the link secret was shown or logged"

if [ "$failures" -ne 0 ]; then
  echo "--- what the kit said:" >&2
  cat "$out" >&2
  exit 1
fi
echo "the hosting kit passed"
