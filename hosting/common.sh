# shellcheck shell=bash
# What lobby.sh and news.sh share: the command line's action and folder, checking the host's
# values, the pid file, waiting for the port, the status, stopping by pid. Sourced, not run.

# shellcheck disable=SC2034 # used by the scripts that source this file
kit_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

die() {
  echo "$*" >&2
  exit 1
}

# Shows the calling script's usage (lines <first> to <last> of its header) and ends it.
kit_usage() { # <first> <last>
  sed -n "$1,$2p" "$0" | sed 's/^# *//' >&2
  exit 2
}

# The folder of a "<action> <folder>" command line as an absolute path; "start" makes it.
action_folder() { # <action> <folder>
  local create=""
  [ "$1" = start ] && create=yes
  folder_path "$2" $create
}

# The folder as an absolute path. Its path goes into server configurations, so it may hold only
# characters that mean nothing there.
folder_path() { # <folder> [create]
  local dir=$1
  [ -n "$dir" ] || die "no folder given"
  [[ "$dir" =~ ^[A-Za-z0-9._/+@-]+$ ]] ||
    die "the folder's path may hold only letters, digits and . _ - + @ / (not: $dir)"
  if [ -n "${2:-}" ]; then
    mkdir -p "$dir" || die "cannot create the folder $dir"
  fi
  [ -d "$dir" ] || die "there is no folder $dir"
  dir=$(cd "$dir" && pwd) || die "cannot enter the folder $dir"
  [[ "$dir" =~ ^[A-Za-z0-9._/+@-]+$ ]] ||
    die "the folder's path may hold only letters, digits and . _ - + @ / (not: $dir)"
  echo "$dir"
}

check_port() { # <port> <highest>
  if ! [[ "$1" =~ ^[0-9]+$ ]] || [ "$1" -lt 1024 ] || [ "$1" -gt "$2" ]; then
    die "the port must be a number from 1024 to $2, not '$1'"
  fi
}

check_address() {
  [[ "$1" =~ ^[0-9]{1,3}(\.[0-9]{1,3}){3}$ ]] ||
    die "the listen address must be an IPv4 address such as 0.0.0.0 or 127.0.0.1, not '$1'"
}

# Fills a template: @FOLDER@, @PORT@ and the like, from name=value arguments. The values are
# checked before they get here.
fill_template() { # <template> <target> name=value...
  local template=$1 target=$2 script=() pair
  shift 2
  for pair in "$@"; do
    script+=(-e "s|@${pair%%=*}@|${pair#*=}|g")
  done
  sed "${script[@]}" "$template" >"$target.new" && mv "$target.new" "$target"
}

# The address to try the server on: where it listens, or this machine when it takes every one.
probe_address() {
  case "$1" in
  "" | 0.0.0.0 | "*" | "::" | "[::]") echo 127.0.0.1 ;;
  *) echo "$1" ;;
  esac
}

accepts() { # <address> <port>
  (exec 3<>"/dev/tcp/$1/$2") 2>/dev/null
}

# The pid in the pid file when that process is still the server (a pid can be reused).
running_pid() { # <pid file> <program name>
  local pid
  [ -s "$1" ] || return 1
  pid=$(cat "$1")
  [[ "$pid" =~ ^[0-9]+$ ]] || return 1
  kill -0 "$pid" 2>/dev/null || return 1
  [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = "$2" ] || return 1
  echo "$pid"
}

# Ends the server by its pid: asks it to stop, waits up to 30 s, then ends it by force.
stop_server() { # <pid file> <program name> <what>
  local pid
  if ! pid=$(running_pid "$1" "$2"); then
    rm -f "$1"
    echo "$3 was not running"
    return 0
  fi
  kill -TERM "$pid" 2>/dev/null
  for _ in $(seq 300); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$pid" 2>/dev/null; then
    kill -KILL "$pid" 2>/dev/null
    for _ in $(seq 50); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    rm -f "$1"
    echo "$3 did not stop within 30 seconds and was ended by force (pid $pid)"
    return 0
  fi
  rm -f "$1"
  echo "$3 stopped (pid $pid)"
}

# Says whether the server runs, and where (printed by the given function); 3 when it does not.
server_status() { # <pid file> <program name> <what> <function printing where it listens>
  local pid
  if pid=$(running_pid "$1" "$2"); then
    echo "$3 is running (pid $pid) on $("$4")"
    return 0
  fi
  echo "$3 is not running"
  return 3
}

# Waits up to 30 s for the started server to take connections; on failure shows the log's end
# and stops it.
await_port() { # <pid file> <program name> <address> <port> <log> <what>
  local pid
  pid=$(cat "$1")
  for _ in $(seq 300); do
    accepts "$3" "$4" && return 0
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  echo "$6 did not start; the end of $5:" >&2
  tail -n 20 "$5" >&2
  stop_server "$1" "$2" "$6" >/dev/null
  exit 1
}
