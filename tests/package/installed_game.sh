#!/usr/bin/env bash
# The game as cmake --install lays it out in a fresh prefix: the desktop entry and the metainfo
# pass their validators, the icons are PNGs of every hicolor size, and the desktop entry's command,
# found on the PATH and started from an unrelated folder, shows the title window of the installed
# game. With arcade.dat taken from the installed folder, the same command reports the corrupt file.
# Usage: installed_game.sh <build folder> <source folder>
set -uo pipefail
build=$1
source=$2
. "$(dirname "$0")/../e2e/lib.sh"

id=example.brakmoor.Brakmoor
prefix="$E2E_WORK/prefix"
cmake --install "$build" --prefix "$prefix" >"$E2E_WORK/install.log" 2>&1 ||
  fail "cmake --install failed: $(tail -5 "$E2E_WORK/install.log")"
game_dir="$prefix/lib/games/brakmoor"
for f in brakmoor arcade.dat sound/die.wav sound/calls/1.wav music/m.mp3 music/game.m3u; do
  [ -f "$game_dir/$f" ] || fail "$f is not in the installed game folder"
done

desktop="$prefix/share/applications/$id.desktop"
metainfo="$prefix/share/metainfo/$id.metainfo.xml"
[ -f "$desktop" ] || fail "no desktop entry $desktop"
[ -f "$metainfo" ] || fail "no metainfo $metainfo"
said=$(desktop-file-validate "$desktop" 2>&1)
[ -z "$said" ] || fail "desktop-file-validate: $said"
said=$(appstreamcli validate --no-net "$metainfo" 2>&1) || fail "appstreamcli validate: $said"
echo "$said" | grep -E '^(W|E):' && fail "appstreamcli validate warns: $said"
grep -qx 'Name=Brakmoor' "$desktop" || fail "the entry is not named Brakmoor"
grep -qE '^Categories=(.*;)?Game;ArcadeGame;' "$desktop" || fail "the entry is not an arcade game"
grep -qx "Icon=$id" "$desktop" || fail "the entry's icon is not $id"
grep -q "<release version=\"$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")\"" \
  "$metainfo" || fail "the metainfo does not name this version's release"

for size in 16 24 32 48 64 128 256; do
  png="$prefix/share/icons/hicolor/${size}x$size/apps/$id.png"
  [ -f "$png" ] || fail "no ${size}x$size icon"
  got=$(identify -format '%m %wx%h' "$png" 2>&1)
  [ "$got" = "PNG ${size}x$size" ] || fail "the ${size}x$size icon is: $got"
done
svg="$prefix/share/icons/hicolor/scalable/apps/$id.svg"
cmp -s "$svg" "$source/assets/art/icon.svg" || fail "the scalable icon is not the game's icon.svg"

# The command of the entry's Exec line, without field codes, as a desktop would run it.
command_line=$(sed -n 's/^Exec=//p' "$desktop" | sed -E 's/ %[a-zA-Z]//g')
[ -n "$command_line" ] || fail "the entry has no Exec line"
found=$(PATH="$prefix/games:$PATH" command -v "${command_line%% *}")
if [ "$found" != "$prefix/games/brakmoor" ] || [ ! -L "$found" ]; then
  fail "the entry's command is $found, not the link games/brakmoor"
fi
mkdir -p "$E2E_WORK/home"
launch_installed() {
  (cd "$E2E_WORK/home" && HOME="$E2E_WORK/home" PATH="$prefix/games:$PATH" exec $command_line) \
    >"$E2E_WORK/game.log" 2>&1 &
  GAME_PID=$!
  E2E_PIDS+=("$GAME_PID")
}

e2e_start_x 1024x768
launch_installed
title=$(e2e_window '^\.:: Brakmoor ::\.$' 30) || true
[ -n "$title" ] || fail "the installed game showed no title"
exe=$(readlink "/proc/$GAME_PID/exe")
[ "$exe" = "$game_dir/brakmoor" ] || fail "the running program is $exe, not the installed one"
xdotool windowfocus --sync "$title"
e2e_key_opens alt+g || fail "Alt+G opened no menu"
xdotool key q
e2e_wait_exit 100
[ "$E2E_EXIT" = 0 ] || fail "Quit ended the installed game with $E2E_EXIT"
echo "the installed game showed its title and quit"

# Data is looked up beside the installed executable, not beside the command's symlink.
rm "$game_dir/arcade.dat"
launch_installed
box=$(e2e_window '^Brakmoor$' 30) || true
[ -n "$box" ] || fail "no message box without arcade.dat"
[ -z "$(e2e_visible_windows '^\.:: Brakmoor ::\.$')" ] || fail "a window was shown without arcade.dat"
xdotool windowfocus --sync "$box"
xdotool key ctrl+c
text=""
for _ in $(seq 50); do
  text=$(timeout 5 xclip -o -selection clipboard 2>/dev/null || true)
  [ -n "$text" ] && break
  sleep 0.1
done
echo "$text" | grep -q '^Corrupt game file!' || fail "the box says: $text"
xdotool key Return
e2e_wait_exit 100
[ "$E2E_EXIT" = 1 ] || fail "without arcade.dat the game ended with $E2E_EXIT"
echo "PASS"
