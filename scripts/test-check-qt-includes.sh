#!/usr/bin/env bash
# Self-test of check-qt-includes.sh: each snippet, placed in a file of a small source tree, must
# make the check fail where the rules live and pass where the adapters live.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# expectation | file inside the tree | line of code
cases=(
  "fail|game/Tick.cpp|#include <QTimer>"
  "fail|audio/Sound.h|#include <QtMultimedia/QSoundEffect>"
  "fail|game/Enemies.cpp|int r = rand() % 5;"
  "fail|game/Enemies.cpp|std::srand(1);"
  "fail|app/Title.cpp|#include <random>"
  "fail|lobby/Irc.cpp|std::mt19937 engine;"
  "fail|app/Update.cpp|auto now = std::chrono::system_clock::now();"
  "fail|app/Update.cpp|#include <ctime>"
  "fail|app/Update.cpp|long t = time(nullptr);"
  "fail|net/Link.cpp|if (bad) exit(1);"
  "fail|net/Link.cpp|std::exit(2);"
  "fail|lobby/Irc.cpp|const char *home = getenv(\"HOME\");"
  "fail|platform/native/NativeFiles.cpp|const char *h = std::getenv(\"HOME\");"
  "pass|game/Tick.cpp|// rand() and time(nullptr) are for the adapters only"
  "pass|game/Tick.cpp|int x = program.random.Rnd() * 5; // the one generator"
  "pass|game/Tick.cpp|float t = sprite.Time(); int y = ship.exit_at(3);"
  "pass|platform/qt/QtPlatform.cpp|std::srand(std::time(nullptr)); auto e = std::getenv(\"X\");"
  "pass|app/main.cpp|#include <QApplication>"
  "pass|game/WndMain.cpp|#include <QPainter>"
  "fail|net/Link.cpp|#include \"game/GameState.h\""
  "fail|platform/qt/QtMediaPlayer.cpp|#include \"audio/Music.h\""
  "fail|data/DataFile.cpp|#include \"app/Program.h\""
  "pass|game/Game.cpp|#include \"net/Link.h\""
  "pass|app/Program.cpp|#include \"lobby/ChatBox.h\""
  "pass|net/Link.cpp|// not \"game/Game.h\": the game wires a callback"
  "fail|game/Game.cpp|#include \"platform/Platform.h\""
  "fail|app/Title.h|#include \"platform/Platform.h\""
  "pass|app/Program.h|#include \"platform/Platform.h\""
)

failures=0
for c in "${cases[@]}"; do
  IFS='|' read -r expect file line <<<"$c"
  rm -rf "$tmp/src"
  mkdir -p "$tmp/src/$(dirname "$file")" "$tmp/src/data"
  echo 'int Plain() { return 1; }' >"$tmp/src/data/Plain.cpp"
  printf '%s\n' "$line" >"$tmp/src/$file"
  if "$here/check-qt-includes.sh" "$tmp/src" >/dev/null 2>&1; then got=pass; else got=fail; fi
  if [ "$got" != "$expect" ]; then
    echo "expected $expect, got $got: $file: $line"
    failures=$((failures + 1))
  fi
done
if [ "$failures" -ne 0 ]; then
  exit 1
fi
echo "the check catches what it must and lets the adapters be"
