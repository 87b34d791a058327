#!/usr/bin/env bash
# Qt belongs to the adapters, the windows and main.cpp only: the rules stay plain C++.
set -euo pipefail
cd "$(dirname "$0")/.."
bad=$(grep -rnE '#\s*include\s*[<"](Q[A-Za-z]+|Qt[A-Za-z]*/)' src \
  | grep -vE '^src/platform/qt/' \
  | grep -vE '^src/[a-z]+/Wnd[A-Za-z]*\.(h|cpp):' \
  | grep -vE '^src/app/main\.cpp:' || true)
if [ -n "$bad" ]; then
  echo "Qt included outside the adapters, the windows and main.cpp:"
  echo "$bad"
  exit 1
fi
echo "Qt appears only where it belongs."
