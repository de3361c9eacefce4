#!/usr/bin/env bash
# tools/screenshot.sh <output.png> <program> [arguments...]
#
# Runs the program on a display of its own (Xvfb), waits until its main window is mapped,
# saves a picture of that window and stops the program and the display again. A window
# that has not appeared within SCREENSHOT_TIMEOUT seconds (default 30), or a program that
# ends before it shows one, is reported on standard error with exit status 1.
set -euo pipefail
[ $# -ge 2 ] || { echo "usage: $0 <output.png> <program> [arguments...]" >&2; exit 2; }
screenshot=$1
shift
timeout=${SCREENSHOT_TIMEOUT:-30}
# The main window's title starts so; the version that follows changes with every release.
title='^Kestrine - '

scratch=$(mktemp -d)
xvfb=""
program=""
stop() {
  [ -z "$program" ] || { kill "$program" 2> /dev/null || true; wait "$program" 2> /dev/null || true; }
  [ -z "$xvfb" ] || { kill "$xvfb" 2> /dev/null || true; wait "$xvfb" 2> /dev/null || true; }
  rm -rf "$scratch"
}
trap stop EXIT
fail() {
  echo "screenshot: $*" >&2
  exit 1
}

# Xvfb picks a free display itself and writes its number once it accepts clients.
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3> "$scratch/display" > "$scratch/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 1 100); do
  [ -s "$scratch/display" ] && break
  kill -0 "$xvfb" 2> /dev/null || fail "Xvfb did not start: $(cat "$scratch/xvfb.log")"
  sleep 0.1
done
[ -s "$scratch/display" ] || fail "Xvfb did not start within 10 s"
export DISPLAY=":$(head -n 1 "$scratch/display")"

"$@" >&2 &
program=$!
window=""
deadline=$((SECONDS + timeout))
while [ -z "$window" ]; do
  kill -0 "$program" 2> /dev/null || { program=""; fail "$1 ended before it showed its window"; }
  [ $SECONDS -lt $deadline ] || fail "no window titled \"Kestrine - ...\" appeared within $timeout s"
  sleep 0.2
  window=$(xdotool search --onlyvisible --name "$title" 2> /dev/null | head -n 1) || true
done
# Mapped is not yet drawn: the first frames follow within a moment.
sleep 1
mkdir -p "$(dirname "$screenshot")"
import -window "$window" "$screenshot" 2> "$scratch/import.log" || fail "import failed: $(cat "$scratch/import.log")"
echo "$screenshot"
