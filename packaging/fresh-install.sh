#!/usr/bin/env bash
# Manual check, not run by ctest (it downloads a Debian system and takes minutes): the .deb on a
# fresh Debian 12.
#
#   sudo packaging/fresh-install.sh build/default/brakmoor_0.23_amd64.deb [mirror]
#
# Makes a minimal Debian 12 root with debootstrap in a temporary folder and, chrooted into it:
# installs the .deb with apt-get (which must pull every dependency itself), starts the game as an
# ordinary user from the desktop entry's Exec line under Xvfb until the title window shows, quits
# it from its menu, then removes it, installs it again and removes it with --purge, checking each
# time that none of its files is left.
# Needs root, debootstrap and network access to the mirror. Prints PASS or the step that failed.
set -euo pipefail
deb=$(realpath "$1")
mirror=${2:-http://deb.debian.org/debian}
[ "$(id -u)" = 0 ] || { echo "run as root (debootstrap and chroot)"; exit 2; }
command -v debootstrap >/dev/null || { echo "install debootstrap"; exit 2; }

root=$(mktemp -d /var/tmp/brakmoor-fresh.XXXXXX)
chmod 755 "$root" # apt downloads as its own user
cleanup() {
  set +e
  # Processes started in the root (Xvfb, the game) are stopped by their recorded pids.
  for f in "$root"/tmp/*.pid; do [ -f "$f" ] && kill "$(cat "$f")" 2>/dev/null; done
  umount "$root/dev/shm" "$root/dev/pts" "$root/proc" 2>/dev/null
  [ -n "${KEEP_ROOT:-}" ] && { echo "root kept in $root"; return; }
  rm -rf --one-file-system "$root"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  exit 1
}
in_root() { chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root \
  DEBIAN_FRONTEND=noninteractive LANG=C.UTF-8 "$@"; }

echo "== debootstrap bookworm into $root"
debootstrap --variant=minbase bookworm "$root" "$mirror" >"$root.debootstrap.log" 2>&1 ||
  fail "debootstrap failed: $(tail -5 "$root.debootstrap.log")"
rm -f "$root.debootstrap.log"
mount -t proc proc "$root/proc"
mount -t tmpfs -o mode=1777 shm "$root/dev/shm"
mkdir -p "$root/dev/pts" && mount -t devpts -o newinstance devpts "$root/dev/pts"
cp /etc/resolv.conf "$root/etc/resolv.conf"
cp "$deb" "$root/tmp/"
name=$(basename "$deb")

echo "== apt-get install ./$name"
in_root apt-get update -qq
in_root apt-get install -y -q "./tmp/$name" >"$root/tmp/install.log" 2>&1 ||
  fail "apt-get install failed: $(tail -20 "$root/tmp/install.log")"
grep -E '^[0-9]+ upgraded' "$root/tmp/install.log" || true
in_root dpkg -L brakmoor >"$root/tmp/brakmoor.files"
echo "the package installed $(wc -l <"$root/tmp/brakmoor.files") paths"

echo "== start the game from its desktop entry under Xvfb"
in_root apt-get install -y -q --no-install-recommends xvfb xdotool >/dev/null 2>&1 ||
  fail "could not install xvfb and xdotool in the root"
in_root useradd -m player
exec_line=$(sed -n 's/^Exec=//p' "$root/usr/share/applications/example.brakmoor.Brakmoor.desktop" |
  sed -E 's/ %[a-zA-Z]//g')
[ -n "$exec_line" ] || fail "the desktop entry has no Exec line"
cat >"$root/tmp/start.sh" <<EOF
# Runs as the user in a login shell, with the PATH a Debian login gives an ordinary user.
Xvfb :7 -screen 0 1280x1024x24 -nolisten tcp >/tmp/xvfb.log 2>&1 &
echo \$! >/tmp/xvfb.pid
export DISPLAY=:7
for _ in \$(seq 100); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done
cd "\$HOME"
$exec_line >/tmp/game.log 2>&1 &
echo \$! >/tmp/game.pid
title=\$(timeout 60 xdotool search --sync --onlyvisible --name '^\.:: Brakmoor ::\.\$' | head -1)
[ -n "\$title" ] || { echo "no title window; game log:"; cat /tmp/game.log; exit 1; }
echo "title window \$title shown by \$(readlink /proc/\$(cat /tmp/game.pid)/exe)"
xdotool windowfocus --sync "\$title"
xdotool key alt+g
sleep 1
xdotool key q
for _ in \$(seq 100); do kill -0 \$(cat /tmp/game.pid) 2>/dev/null || break; sleep 0.1; done
if kill -0 \$(cat /tmp/game.pid) 2>/dev/null; then echo "the game did not quit"; exit 1; fi
echo "the game quit from its menu"
kill \$(cat /tmp/xvfb.pid)
EOF
chmod 755 "$root/tmp/start.sh"
in_root su -l player -c 'echo "PATH of a login: $PATH"; sh /tmp/start.sh' ||
  fail "the game did not start from its desktop entry"

# Every file and link the package installed is gone, and so is the game's own folder.
check_gone() {
  local left="" path
  while read -r path; do
    # Folders shared with other packages (/usr, /usr/share/icons/...) stay; the game's own go.
    if [ -L "$root$path" ] || [ -f "$root$path" ]; then left+=" $path"; fi
  done <"$root/tmp/brakmoor.files"
  [ -z "$left" ] || fail "files left after $1:$left"
  [ ! -e "$root/usr/lib/games/brakmoor" ] || fail "/usr/lib/games/brakmoor is left after $1"
}
echo "== apt-get remove"
in_root apt-get remove -y -q brakmoor >"$root/tmp/remove.log" 2>&1 ||
  fail "apt-get remove failed: $(tail -5 "$root/tmp/remove.log")"
check_gone "apt-get remove"
echo "== install again, then apt-get remove --purge"
in_root apt-get install -y -q "./tmp/$name" >"$root/tmp/install.log" 2>&1 ||
  fail "apt-get install failed the second time: $(tail -20 "$root/tmp/install.log")"
in_root apt-get remove --purge -y -q brakmoor >"$root/tmp/remove.log" 2>&1 ||
  fail "apt-get remove --purge failed: $(tail -5 "$root/tmp/remove.log")"
check_gone "apt-get remove --purge"
status=$(in_root dpkg-query -W -f='${Status}' brakmoor 2>/dev/null || true)
case "$status" in
"" | *not-installed) ;;
*) fail "dpkg still holds brakmoor after purge: $status" ;;
esac
echo "PASS: installed with its dependencies, started from its menu entry, removed without trace"
