#!/usr/bin/env bash
# The demos kept here, each recorded through the real program on the demos' own campaign, played
# by today's program with --verify: each must give the summary stored beside it (NAME.txt) and say
# "matches". A change in the rules shows here as "differs at tick N".
set -uo pipefail
binary=$1
levelc=$2
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$levelc" build --werror "$work/arcade.dat" "$here/campaign.lvl" || { echo "FAIL: the campaign does not build"; exit 1; }
cp "$binary" "$work/brakmoor"
failed=0
count=0
for demo in "$here"/*.bmdemo; do
  name=$(basename "$demo" .bmdemo)
  count=$((count + 1))
  if ! got=$("$work/brakmoor" --verify "$demo" 2>&1); then
    echo "FAIL: $name: $got"
    failed=1
    continue
  fi
  if [ "$got" != "$(cat "$here/$name.txt")" ]; then
    echo "FAIL: $name plays otherwise than stored:"
    diff <(echo "$got") "$here/$name.txt"
    failed=1
  else
    echo "$name: $(echo "$got" | tail -1)"
  fi
done
[ "$count" -gt 0 ] || { echo "FAIL: no demos"; exit 1; }
[ "$failed" = 0 ] && echo PASS
exit "$failed"
