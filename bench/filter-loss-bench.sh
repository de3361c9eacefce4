#!/usr/bin/env bash
# The capture filter's count of lost packets against the loss itself: Aravis's fake camera
# streams 1024x1024 frames across a veth pair (MTU 1500) to arv-camera-test, without
# resends, while an nftables rule on the camera's side drops 1 % of the stream at random
# and counts what it drops. The filter, on the receiving end, counts the packet ids missing
# inside the blocks. Once it has counted at least FILTER_BENCH_PACKETS stream packets
# (default 100000) the camera stops, and the line compares the two counts: missing over
# dropped, 1.00 when every loss was seen (the last frame's loss may be missing: its end
# never comes). Details go to standard error.
#
# Everything runs in namespaces of its own (unshare: network and mount, with a BPF file
# system of its own; the camera in a second network namespace), as root. Without root, or
# without the tools, it prints the line with the reason instead of a ratio.
#
# kestrine-filter comes from KESTRINE_BUILD_DIR (default build-release, as bench/run.sh
# builds it); the target is brought up to date first.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${KESTRINE_BUILD_DIR:-$root/build-release}"
line="filter, missing packets counted / dropped by the camera-side rule"
packets="${FILTER_BENCH_PACKETS:-100000}"

cannot() {
  echo "$line: cannot run ($*)"
  exit 0
}

if [ "${1:-}" != "--inside" ]; then
  [ "$(id -u)" -eq 0 ] || cannot "the filter and the namespaces need root"
  for program in arv-fake-gv-camera-0.8 arv-camera-test-0.8 nft ip unshare nsenter python3; do
    command -v "$program" > /dev/null || cannot "$program is missing (tools/install-deps.sh)"
  done
  if [ ! -f "$build/CMakeCache.txt" ]; then
    mkdir -p "$build"
    cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release > "$build/configure.log" 2>&1 ||
      { cat "$build/configure.log" >&2; cannot "cannot configure $build"; }
  fi
  cmake --build "$build" --target kestrine-filter -j 2 > "$build/filter-bench-build.log" 2>&1 ||
    { cat "$build/filter-bench-build.log" >&2; cannot "cannot build kestrine-filter"; }
  export FILTER_BENCH_HELPER="$build/bin/kestrine-filter"
  exec unshare --net --mount -- bash "$0" --inside
fi

# ---- inside: a network and mount namespace of our own --------------------------------
mount --make-rprivate /
scratch="$(mktemp -d)"
holder="" camera="" receiver=""
cleanup() {
  for pid in $receiver $camera $holder; do
    kill "$pid" 2> /dev/null || true
  done
  umount "$scratch/bpf" 2> /dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT
mkdir "$scratch/bpf"
mount -t bpf bpf "$scratch/bpf"
export KESTRINE_FILTER_PIN_ROOT="$scratch/bpf/kestrine" KESTRINE_FILTER_STATE="$scratch/state/filter-state.json"
export KESTRINE_FILTER_PUBLISH="$scratch/run/filter.json"
filter="$FILTER_BENCH_HELPER"

# The camera's namespace, held by a process of its own.
unshare --net sleep 3600 &
holder=$!
for _ in $(seq 100); do
  [ "$(readlink /proc/$holder/ns/net)" != "$(readlink /proc/self/ns/net)" ] && break
  sleep 0.01
done
inside() { nsenter -t "$holder" -n "$@"; }
ip link set lo up
ip link add kbr0 type veth peer name kbc0 netns "$holder"
ip addr add 192.0.2.1/24 dev kbr0
ip link set kbr0 up
inside ip addr add 192.0.2.10/24 dev kbc0
inside ip link set kbc0 up
inside ip link set lo up
inside nft -f - << 'RULES'
table inet loss {
  chain out {
    type filter hook output priority 0;
    udp sport != 3956 numgen random mod 1000 < 10 counter drop
  }
}
RULES

"$filter" install >&2
"$filter" enable kbr0 >&2
# nsenter runs the camera in its own process (no shell between), so that it can be ended.
nsenter -t "$holder" -n arv-fake-gv-camera-0.8 -i kbc0 -s KBENCH01 > "$scratch/camera.log" 2>&1 &
camera=$!
sleep 1
arv-camera-test-0.8 --duration=600 --no-packet-resend --width=1024 --height=1024 > "$scratch/receiver.log" 2>&1 &
receiver=$!

# The one stream's counters as the filter has them: "packets missing blocks".
counts() {
  "$filter" status --json kbr0 | python3 -c '
import json, sys
streams = json.load(sys.stdin)["adapters"][0]["streams"]
s = streams[0] if len(streams) == 1 else {"packets": 0, "packetsMissing": 0, "blocksBegun": 0}
print(s["packets"], s["packetsMissing"], s["blocksBegun"])'
}
deadline=$((SECONDS + 120))
read -r seen missing blocks <<< "$(counts)"
while [ "$seen" -lt "$packets" ]; do
  [ "$SECONDS" -lt "$deadline" ] || { cat "$scratch/receiver.log" >&2; cannot "only $seen stream packets in 120 s"; }
  sleep 0.5
  read -r seen missing blocks <<< "$(counts)"
done
kill "$camera"
wait "$camera" || true
sleep 0.3
read -r seen missing blocks <<< "$(counts)"
dropped="$(inside nft -j list table inet loss | python3 -c '
import json, sys
for item in json.load(sys.stdin)["nftables"]:
    for expression in item.get("rule", {}).get("expr", []):
        if "counter" in expression:
            print(expression["counter"]["packets"])')"
kill "$receiver" 2> /dev/null || true
wait "$receiver" 2> /dev/null || true
"$filter" remove >&2
echo "filter bench: $seen stream packets in $blocks blocks, $missing missing, $dropped dropped by the rule" >&2
[ "$dropped" -gt 0 ] || cannot "the rule dropped nothing"
ratio="$(python3 -c "print(f'{$missing / $dropped:.3f}')")"
echo "$line: $ratio (missing $missing / dropped $dropped; $seen stream packets in $blocks frames of 1024x1024 at 1 % loss, MTU 1500, no resends; the last frame's loss may be missing)"
