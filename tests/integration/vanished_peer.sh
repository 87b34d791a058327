#!/usr/bin/env bash
# Runs the vanished-peer tests: two network namespaces of this run's own, joined by a veth pair
# and reaching nothing else; the tests run in the first and their peer enters the second. Both
# are removed however the run ends.
#   vanished_peer.sh <vanished_peer_tests> [gtest arguments...]
set -euo pipefail
tests=$1
shift
[ "$(id -u)" -eq 0 ] || { echo "needs root to make network namespaces" >&2; exit 1; }

own=bmvp-own-$$
peer=bmvp-peer-$$
own_if=vpo$$
peer_if=vpp$$
cleanup() {
  ip netns del "$own" 2>/dev/null || true
  ip netns del "$peer" 2>/dev/null || true
}
trap cleanup EXIT INT TERM

ip netns add "$own"
ip netns add "$peer"
ip link add "$own_if" netns "$own" type veth peer name "$peer_if" netns "$peer"
ip -n "$own" addr add 10.213.0.1/24 dev "$own_if"
ip -n "$peer" addr add 10.213.0.2/24 dev "$peer_if"
for ns in "$own" "$peer"; do
  ip -n "$ns" link set lo up
done
ip -n "$own" link set "$own_if" up
ip -n "$peer" link set "$peer_if" up

# The peer's end goes down: its system answers nothing more, as a laptop that went to sleep.
export BRAKMOOR_PEER_NETNS=$peer
export BRAKMOOR_OWN_ADDR=10.213.0.1
export BRAKMOOR_PEER_ADDR=10.213.0.2
export BRAKMOOR_CUT_LINK="ip -n $peer link set $peer_if down"
export BRAKMOOR_MEND_LINK="ip -n $peer link set $peer_if up"
ip netns exec "$own" "$tests" "$@"
