#!/usr/bin/env bash
# The .deb that cpack makes from the build folder: its control fields, and a file list that is
# exactly the installed layout under /usr (the game, its data, desktop entry, icons, metainfo,
# manual page),
# with nothing of the tests, benchmarks or tools; its dependencies name the Qt and SDL libraries
# and the packages of the plugins loaded at run time.
# Usage: deb.sh <build folder> <version>
set -uo pipefail
build=$(cd "$1" && pwd)
version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*"
  exit 1
}

(cd "$build" && cpack --config CPackConfig.cmake -G DEB -B "$work/out") >"$work/cpack.log" 2>&1 ||
  fail "cpack failed: $(tail -20 "$work/cpack.log")"
debs=("$work"/out/brakmoor_*.deb)
if [ ${#debs[@]} != 1 ] || [ ! -f "${debs[0]}" ]; then
  fail "cpack made no single brakmoor .deb: ${debs[*]}"
fi
deb=${debs[0]}
[ "$(basename "$deb")" = "brakmoor_${version}_$(dpkg --print-architecture).deb" ] ||
  fail "the package file is named $(basename "$deb")"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = brakmoor ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version)"
[ "$(field Section)" = games ] || fail "Section: $(field Section)"
field Maintainer | grep -q '@brakmoor\.example>$' || fail "Maintainer: $(field Maintainer)"
depends=$(field Depends)
echo "Depends: $depends"
names=$(echo "$depends" | tr ',|' '\n\n' | sed -E 's/^ *([^ ]+).*/\1/')
for package in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6network6 libqt6svg6 \
  libqt6multimedia6 libsdl2-2.0-0 gstreamer1.0-plugins-base gstreamer1.0-plugins-good; do
  echo "$names" | grep -qxF "$package" || fail "Depends lacks $package"
done
# Qt's Wayland platform, which the game chooses in a Wayland session.
echo "$names" | grep -qxF qt6-wayland || fail "Depends lacks qt6-wayland"

# The package holds what cmake --install lays out under /usr, file for file and link for link.
DESTDIR="$work/stage" cmake --install "$build" --prefix /usr >"$work/install.log" 2>&1 ||
  fail "cmake --install failed: $(tail -5 "$work/install.log")"
(cd "$work/stage" && find . ! -type d | sort) >"$work/installed"
dpkg-deb -c "$deb" >"$work/listing" || fail "dpkg-deb -c cannot read the package"
awk '$1 !~ /^d/ { print $6 }' "$work/listing" | sort >"$work/packaged"
diff "$work/installed" "$work/packaged" >"$work/diff" ||
  fail "the package differs from the installed layout: $(cat "$work/diff")"

for path in ./usr/games/brakmoor ./usr/lib/games/brakmoor/brakmoor \
  ./usr/lib/games/brakmoor/arcade.dat ./usr/lib/games/brakmoor/sound/die.wav \
  ./usr/lib/games/brakmoor/sound/calls/1.wav ./usr/lib/games/brakmoor/sound/conversation/1-1.wav \
  ./usr/lib/games/brakmoor/music/m.mp3 ./usr/lib/games/brakmoor/music/game.m3u \
  ./usr/share/applications/example.brakmoor.Brakmoor.desktop \
  ./usr/share/metainfo/example.brakmoor.Brakmoor.metainfo.xml \
  ./usr/share/icons/hicolor/scalable/apps/example.brakmoor.Brakmoor.svg \
  ./usr/share/man/man6/brakmoor.6.gz; do
  grep -qx "$path" "$work/packaged" || fail "$path is not in the package"
done
for size in 16 24 32 48 64 128 256; do
  grep -qx "./usr/share/icons/hicolor/${size}x$size/apps/example.brakmoor.Brakmoor.png" \
    "$work/packaged" || fail "the ${size}x$size icon is not in the package"
done
grep -q ' ./usr/games/brakmoor -> ../lib/games/brakmoor/brakmoor$' "$work/listing" ||
  fail "the command is not a relative link to the game: $(grep usr/games/ "$work/listing")"
strays=$(grep -Ei 'test|bench|fuzz|levelc|gtest|gmock|\.a$|\.h$|/include/|\.cmake$' "$work/packaged")
[ -z "$strays" ] || fail "the package holds build or test files: $strays"

# The packaged program: stripped, and no search path into the build folder.
dpkg-deb -x "$deb" "$work/root"
program="$work/root/usr/lib/games/brakmoor/brakmoor"
file -b "$program" | grep -q ', stripped' || fail "the program is not stripped: $(file -b "$program")"
runpath=$(readelf -d "$program" | grep -E 'RPATH|RUNPATH')
[ -z "$runpath" ] || fail "the program keeps a library path: $runpath"
# The manual page: groff reads it without a warning, and its NAME line is what apropos shows.
page="$work/root/usr/share/man/man6/brakmoor.6.gz"
said=$(zcat "$page" | groff -man -ww -z 2>&1)
[ -z "$said" ] || fail "groff warns about the manual page: $said"
whatis=$(lexgrog "$page" 2>&1)
[ "$whatis" = "$page: \"brakmoor - full-screen arcade shooter against waves of enemies\"" ] ||
  fail "the manual page's NAME line reads: $whatis"
echo "PASS: $(basename "$deb"), $(wc -l <"$work/packaged") files"
