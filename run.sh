#!/usr/bin/env bash
# Installs what is missing, builds, and starts Kestrine on the simulated system (the
# built-in demo system unless QVSIM_SYSTEM names another). Without a display it runs the
# program under Xvfb, saves a screenshot of the main window and prints its path.
set -euo pipefail
cd "$(dirname "$0")"

tools/install-deps.sh
tools/build.sh build -DCMAKE_BUILD_TYPE=RelWithDebInfo

if [ -n "${DISPLAY:-}" ]; then
  exec build/bin/kestrine "$@"
fi

title="Kestrine - Configuration Tool For TAVREL Systems GigE Vision(tm) Host Drivers(2.11.2.1399)"
screenshot="$PWD/out/kestrine-main-window.png"
mkdir -p out

display=":$((90 + RANDOM % 100))"
Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp > /dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true' EXIT
export DISPLAY=$display
sleep 1

build/bin/kestrine "$@" &
kestrine=$!
# The window takes a moment to appear; import fails until it is mapped.
for _ in $(seq 1 50); do
  sleep 0.2
  import -window "$title" "$screenshot" 2> /dev/null && break
done
kill "$kestrine" 2>/dev/null || true
wait "$kestrine" 2>/dev/null || true
[ -s "$screenshot" ] || { echo "no screenshot taken" >&2; exit 1; }
echo "$screenshot"
