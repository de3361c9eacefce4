#!/usr/bin/env bash
# Builds the benchmarks in release mode (build-release/) and prints one figure per line
# ("name: ratio (details)"), each measured side by side in this run, then the discovery
# benchmark's line and the capture filter's two; progress and profiles go to standard error.
# Without a display the benchmarks run under Xvfb. The program's stored window geometry
# and simulated systems live in a scratch home for the run, never in the user's own.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-release"

"$root/tools/install-deps.sh"
mkdir -p "$build"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DKESTRINE_BENCH=ON > "$build/configure.log" 2>&1 ||
  { cat "$build/configure.log"; exit 1; }
cmake --build "$build" --target kestrine_bench kestrine_filter_bench kestrine-filter stream_account_bench -j 2 > "$build/bench-build.log" 2>&1 ||
  { cat "$build/bench-build.log"; exit 1; }

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
(
  export HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/config" XDG_STATE_HOME="$scratch/state"
  unset QVSIM_SYSTEM QVSIM_TRACE
  if [ -n "${DISPLAY:-}" ]; then
    "$build/bin/kestrine_bench"
  else
    xvfb-run -a -s "-screen 0 1280x1024x24" "$build/bin/kestrine_bench"
  fi
)

"$build/bin/stream_account_bench"

if [ -f "$root/bench/discovery-bench.sh" ]; then
  bash "$root/bench/discovery-bench.sh"
fi

# The capture filter: its cost per packet in the kernel, and its count of lost packets.
"$build/bin/kestrine_filter_bench"
KESTRINE_BUILD_DIR="$build" bash "$root/bench/filter-loss-bench.sh"
