#!/usr/bin/env bash
# tools/run-fuzzers.sh [seconds]: builds the libFuzzer targets with clang in build-fuzz and
# runs each for a bounded time (default 60 s, or $KESTRINE_FUZZ_SECONDS). Fails when a target
# crashes, breaks one of its checks, times out on an input or runs out of memory; the input
# is left in build-fuzz/findings/. New inputs the fuzzers find go to build-fuzz/corpus/, the
# seed corpora in tests/fuzz/corpus/ are only read.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-${KESTRINE_FUZZ_SECONDS:-60}}
folder=build-fuzz
targets=(command_words sim_system throw_for_error)
targets+=(argument_bytes gvcp_ack)
# Inputs as long as what a target reads can be, where that is more than the default.
declare -A maxLength=([gvcp_ack]=65536)  # a UDP datagram

# Only the fuzz targets are built: the program and the test suite are not needed here.
mkdir -p "$folder"
cmake -S . -B "$folder" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DKESTRINE_FUZZ=ON \
  > "$folder/configure.log" 2>&1 || { cat "$folder/configure.log"; exit 1; }
cmake --build "$folder" -j "$(nproc)" --target "${targets[@]/#/fuzz_}"

# Where the system lets it, the targets run without a network of their own: whatever a
# fuzzed input asks for, nothing leaves the machine.
isolate=()
unshare -n true 2>/dev/null && isolate=(unshare -n)

# The targets' scratch files, in memory where there is some; the fuzzing engine ends
# without cleaning up after them.
scratch=$(mktemp -d /dev/shm/kestrine-fuzz.XXXXXX 2>/dev/null || mktemp -d)
trap 'rm -rf "$scratch"' EXIT

rm -rf "$folder/findings"
mkdir -p "$folder/findings"
status=0
for target in "${targets[@]}"; do
  corpus="$folder/corpus/$target"
  mkdir -p "$corpus"
  echo "== fuzz_$target for ${seconds}s"
  # -timeout: one input that runs this long is a hang; -rss_limit_mb also bounds any one
  # allocation. The first corpus folder receives new inputs, the seeds are read only.
  if ! TMPDIR="$scratch" "${isolate[@]}" "$folder/bin/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len="${maxLength[$target]:-4096}" \
      -print_final_stats=1 -artifact_prefix="$folder/findings/$target-" \
      "$corpus" "tests/fuzz/corpus/$target" 2>"$folder/fuzz_$target.log"; then
    tail -n 60 "$folder/fuzz_$target.log"
    echo "fuzz_$target FAILED: see $folder/fuzz_$target.log and $folder/findings/"
    status=1
  else
    grep -E '^stat::number_of_executed_units|^Done' "$folder/fuzz_$target.log" || true
  fi
done
exit $status
