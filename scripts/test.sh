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

# Every fuzz target keeps a minimised corpus in fuzz/corpus/<name>/. First every target runs once
# over its corpus and its hand-made seeds (a regression check of seconds), then each explores for a
# bounded time; inputs that reach new code are merged back into the corpus, to be committed.
fuzz_regress() {
  local name=$1
  local inputs
  shopt -s nullglob
  inputs=(fuzz/corpus/"$name"/* fuzz/seeds/"$name"/*)
  shopt -u nullglob
  local log
  log=$(mktemp)
  if "build/fuzz/fuzz/fuzz_$name" "${inputs[@]}" >"$log" 2>&1; then
    echo "fuzz_$name: ${#inputs[@]} kept inputs pass"
    passed=$((passed + 1))
  else
    tail -40 "$log"
    echo "fuzz_$name: FAILED on a kept input"
    failed=$((failed + 1))
  fi
  rm -f "$log"
}

# Explores one target for a bounded time: fuzz_explore <name> <seconds> [extra seed].
fuzz_explore() {
  local name=$1 seconds=$2 extra=${3:-}
  local corpus
  corpus=$(mktemp -d)
  cp fuzz/corpus/"$name"/* fuzz/seeds/"$name"/* "$corpus/" 2>/dev/null
  [ -n "$extra" ] && [ -f "$extra" ] && cp "$extra" "$corpus/"
  if "build/fuzz/fuzz/fuzz_$name" -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix="$corpus.crash-" "$corpus" >"$corpus.log" 2>&1; then
    local runs time
    runs=$(sed -nE 's/^stat::number_of_executed_units: *([0-9]+).*/\1/p' "$corpus.log")
    time=$(sed -nE 's/^Done [0-9]+ runs in ([0-9]+) second.*/\1/p' "$corpus.log")
    echo "fuzz_$name: clean, $runs runs in ${time:-?} s ($((runs / ${time:-1})) per second)"
    local before after
    mkdir -p fuzz/corpus/"$name"
    before=$(ls fuzz/corpus/"$name" | wc -l)
    "build/fuzz/fuzz/fuzz_$name" -merge=1 fuzz/corpus/"$name" "$corpus" >/dev/null 2>&1
    after=$(ls fuzz/corpus/"$name" | wc -l)
    [ "$after" -gt "$before" ] &&
      echo "fuzz_$name: $((after - before)) new inputs kept in fuzz/corpus/$name (commit them)"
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
  echo "== fuzz: the kept corpora, then arbitrary outside input for a bounded time"
  if ! cmake --preset fuzz >/dev/null || ! cmake --build --preset fuzz; then
    echo "== fuzz: build failed"
    failed=$((failed + 1))
    return
  fi
  local target
  for target in arcade_dat link_text lobby_irc update_config link_receiver; do
    fuzz_regress "$target"
  done
  fuzz_explore arcade_dat 60 build/default/arcade.dat
  fuzz_explore link_text 30
  fuzz_explore lobby_irc 30
  fuzz_explore update_config 30
  fuzz_explore link_receiver 30
  # Demo files: the reader and the playback, from the demos kept with the tests.
  fuzz_regress demo_reader
  fuzz_explore demo_reader 30
}

run_preset default
run_preset asan
run_fuzz

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
