#!/usr/bin/env bash
# Installs what is missing, builds, and starts Kestrine on the simulated system (the
# built-in demo system unless QVSIM_SYSTEM names another). Without a display it runs the
# program under Xvfb, saves a screenshot of the main window and prints its path; a window
# that does not appear within 30 s ends it with a message.
set -euo pipefail
cd "$(dirname "$0")"

tools/install-deps.sh
# Only the program and what it loads at run time, which the target depends on; ./test.sh
# builds the test programs in the same folder.
tools/build.sh build --target kestrine

if [ -n "${DISPLAY:-}" ]; then
  exec build/bin/kestrine "$@"
fi

exec tools/screenshot.sh "$PWD/out/kestrine-main-window.png" build/bin/kestrine "$@"
