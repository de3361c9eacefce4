#!/usr/bin/env bash
# tools/check-first-run.sh
#
# A newcomer's first ./run.sh, in a fresh clone of this working tree (its uncommitted
# changes included) and without a display: it must write the screenshot of the main window
# and build the program and what it loads, but no test program. Then the configuration
# ./test.sh makes in the same folder must leave the program as it is.
#
# This builds the program from nothing, which takes minutes, so ./test.sh runs it once
# rather than the suite (which runs twice, and beside other tests on every core).
set -euo pipefail
source=$(cd "$(dirname "$0")/.." && pwd)
git -C "$source" rev-parse --is-inside-work-tree > /dev/null 2>&1 ||
  { echo "check-first-run: $source is no git working tree; skipped"; exit 0; }

fail() {
  echo "check-first-run: $*" >&2
  exit 1
}

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
clone="$scratch/kestrine"
git clone --quiet "$source" "$clone"
# The working tree as it is: changed and new files that are not ignored, and no deleted ones.
(cd "$source" && git ls-files -z --cached --others --exclude-standard |
  while IFS= read -r -d '' file; do [ -e "$file" ] && printf '%s\0' "$file"; done |
  tar --null -T - -cf -) | tar -C "$clone" -xf -
(cd "$source" && git ls-files -z --deleted) | (cd "$clone" && xargs -0 -r rm -f --)

(cd "$clone" && env -u DISPLAY HOME="$scratch/home" XDG_STATE_HOME="$scratch/state" \
  XDG_CONFIG_HOME="$scratch/config" QVSIM_SYSTEM= ./run.sh > "$scratch/run.out" 2> "$scratch/run.log") ||
  { tail -n 40 "$scratch/run.log" >&2; fail "./run.sh failed"; }

# The build's progress comes first; the picture's path is the last line.
picture="$clone/out/kestrine-main-window.png"
printed=$(tail -n 1 "$scratch/run.out")
[ "$printed" = "$picture" ] || fail "./run.sh printed \"$printed\" last instead of $picture"
read -r width height < <(identify -format '%w %h\n' "$picture") || fail "$picture is no picture"
[ "$width" -ge 800 ] && [ "$height" -ge 480 ] || fail "a picture of ${width}x$height, smaller than the window"

build="$clone/build"
[ -x "$build/bin/kestrine" ] || fail "no program in build/bin"
[ -f "$build/bin/qvGenTLProducer.cti" ] || fail "the transport-layer library the program loads was not built"
# Nothing of tests/ is compiled, and no program a test runs exists.
objects=$(find "$build/tests" -name '*.o' 2> /dev/null | head -n 5)
[ -z "$objects" ] || fail "test code was compiled: $objects"
ctest --test-dir "$build" --show-only=json-v1 > "$scratch/tests.json"
built=$(python3 - "$scratch/tests.json" "$build" << 'PYTHON'
import json, os, sys
tests = json.load(open(sys.argv[1]))["tests"]
programs = {t["command"][0] for t in tests if t.get("command")}
print("\n".join(sorted(p for p in programs if p.startswith(sys.argv[2] + "/") and os.path.exists(p))))
PYTHON
)
[ -z "$built" ] || fail "test programs were built: $(echo $built)"

# ./test.sh configures the folder as ./run.sh did; the program stays as it was built.
before=$(stat -c %Y "$build/bin/kestrine")
(cd "$clone" && tools/build.sh build --target kestrine) > "$scratch/again.log" 2>&1 ||
  { cat "$scratch/again.log" >&2; fail "building the program again failed"; }
! grep -E "Building|Linking" "$scratch/again.log" || fail "building the program again did work"
[ "$(stat -c %Y "$build/bin/kestrine")" = "$before" ] || fail "the program was built again"
echo "check-first-run: ./run.sh in a fresh clone built the program and no test, and wrote $(basename "$picture")"
