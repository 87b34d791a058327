#!/usr/bin/env bash
# Builds the game and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh --runtime-only
cmake --preset default >/dev/null
cmake --build --preset default --target brakmoor
exec build/default/brakmoor
