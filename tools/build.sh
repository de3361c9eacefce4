#!/usr/bin/env bash
# tools/build.sh <build-folder> [--target <target>]... [cmake options...]
#
# Configures the build folder and builds the named targets, or everything. Without cmake
# options it is the main build (RelWithDebInfo), which ./run.sh and ./test.sh share: the
# same options keep the configuration as it is, so the second builds only what the first
# has not.
set -euo pipefail
folder=$1
shift
targets=()
options=()
while [ $# -gt 0 ]; do
  if [ "$1" = --target ]; then
    targets+=("$2")
    shift 2
  else
    options+=("$1")
    shift
  fi
done
[ ${#options[@]} -gt 0 ] || options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
mkdir -p "$folder"
cmake -S "$(dirname "$0")/.." -B "$folder" "${options[@]}" > "$folder/configure.log" 2>&1 || { cat "$folder/configure.log"; exit 1; }
cmake --build "$folder" -j "$(nproc)" ${targets[@]+--target "${targets[@]}"}
