#!/usr/bin/env bash
# Builds everything and runs every test: unit, UI (offscreen), integration and end-to-end, first
# in the default build, then under AddressSanitizer and UndefinedBehaviorSanitizer.
set -uo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh || exit 1

passed=0
failed=0
run_preset() {
  local preset=$1
  echo "== $preset: configure and build"
  if ! cmake --preset "$preset" >/dev/null || ! cmake --build --preset "$preset"; then
    echo "== $preset: build failed"
    failed=$((failed + 1))
    return
  fi
  echo "== $preset: tests"
  local log
  log=$(mktemp)
  ctest --preset "$preset" 2>&1 | tee "$log"
  local summary
  summary=$(grep -E '[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -1)
  if [ -z "$summary" ]; then
    failed=$((failed + 1))
  else
    local bad total
    bad=$(echo "$summary" | sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\1/')
    total=$(echo "$summary" | sed -E 's/.* failed out of ([0-9]+).*/\1/')
    passed=$((passed + total - bad))
    failed=$((failed + bad))
  fi
  rm -f "$log"
}

# Runs one fuzz target for a bounded time on its seeds: fuzz_target <name> <seconds> [extra seed].
fuzz_target() {
  local name=$1 seconds=$2 extra=${3:-}
  local corpus
  corpus=$(mktemp -d)
  cp "fuzz/seeds/$name/"* "$corpus/"
  [ -n "$extra" ] && [ -f "$extra" ] && cp "$extra" "$corpus/"
  if "build/fuzz/fuzz/fuzz_$name" -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix="$corpus.crash-" "$corpus" >"$corpus.log" 2>&1; then
    grep -E 'stat::number_of_executed_units' "$corpus.log"
    echo "fuzz_$name: clean"
    passed=$((passed + 1))
  else
    tail -40 "$corpus.log"
    ls "$corpus".crash-* 2>/dev/null && cp "$corpus".crash-* . 2>/dev/null
    echo "fuzz_$name: FAILED (the input is kept in the current folder)"
    failed=$((failed + 1))
  fi
  rm -rf "$corpus" "$corpus.log"
}

run_fuzz() {
  echo "== fuzz: arbitrary outside input for a bounded time"
  if ! cmake --preset fuzz >/dev/null || ! cmake --build --preset fuzz; then
    echo "== fuzz: build failed"
    failed=$((failed + 1))
    return
  fi
  fuzz_target arcade_dat 60 build/default/arcade.dat
  fuzz_target link_text 30
  fuzz_target lobby_irc 30
  fuzz_target update_config 30
  fuzz_target link_receiver 30
}

run_preset default
run_preset asan
run_fuzz

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
