#!/usr/bin/env bash
# tests/screenshot/check-screenshot.sh <source-folder> <program>
#
# The path ./run.sh takes without a display: the built program's main window is saved as a
# picture and its path printed; a program that never shows its window ends the script within
# its time limit, with a message, the program and the display stopped.
set -euo pipefail
source=$1
program=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() {
  echo "check-screenshot: $*" >&2
  exit 1
}

printed=$(env -u DISPLAY QVSIM_SYSTEM="$scratch/system.json" "$source/tools/screenshot.sh" "$scratch/main.png" \
  "$program") || fail "no screenshot of the built program"
[ "$printed" = "$scratch/main.png" ] || fail "printed \"$printed\" instead of the picture's path"
read -r width height < <(identify -format '%w %h\n' "$scratch/main.png") || fail "not a picture"
[ "$width" -ge 800 ] && [ "$height" -ge 480 ] || fail "a picture of ${width}x$height, smaller than the window"

# Notes its process and display, then waits without ever showing a window.
cat > "$scratch/never-shows" << 'SCRIPT'
#!/bin/sh
echo "$$ $DISPLAY" > "$(dirname "$0")/started"
exec sleep 600
SCRIPT
chmod +x "$scratch/never-shows"
start=$SECONDS
if env -u DISPLAY SCREENSHOT_TIMEOUT=3 "$source/tools/screenshot.sh" "$scratch/none.png" "$scratch/never-shows" \
  > /dev/null 2> "$scratch/error"; then
  fail "a program without a window gave a screenshot"
fi
[ $((SECONDS - start)) -le 30 ] || fail "took $((SECONDS - start)) s to give up after 3 s"
grep -q "no window titled" "$scratch/error" || fail "unclear message: $(cat "$scratch/error")"
read -r pid display < "$scratch/started"
! kill -0 "$pid" 2> /dev/null || fail "the program is still running"
[ ! -e "/tmp/.X${display#:}-lock" ] || fail "the display $display is still running"
echo "check-screenshot: fine"
