#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite under Xvfb: first a
# normal build, then one with AddressSanitizer and UndefinedBehaviorSanitizer; last, the
# fuzz targets for a bounded time each.
set -euo pipefail
cd "$(dirname "$0")"

tools/install-deps.sh

run_suite() {
  xvfb-run -a -s "-screen 0 1280x1024x24" ctest --test-dir "$1" --output-on-failure -j 2
}

tools/build.sh build
run_suite build

# The Debian package, installed machine-wide with apt, run from another folder, and purged.
# That needs root, as on CI.
if [ "$(id -u)" -eq 0 ]; then
  tools/check-package.sh --system build
fi

# A newcomer's first ./run.sh in a fresh clone without a display: the screenshot, and no
# test program built. It builds the program from nothing, so it runs here, once.
tools/check-first-run.sh

tools/build.sh build-sanitize -DCMAKE_BUILD_TYPE=Debug -DKESTRINE_SANITIZE=ON
run_suite build-sanitize

# The fuzz targets, built with clang and libFuzzer, each run for a bounded time.
tools/run-fuzzers.sh
