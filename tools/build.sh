#!/usr/bin/env bash
# tools/build.sh <build-folder> [cmake options...]: configures and builds the project.
set -euo pipefail
folder=$1
shift
mkdir -p "$folder"
cmake -S "$(dirname "$0")/.." -B "$folder" "$@" > "$folder/configure.log" 2>&1 || { cat "$folder/configure.log"; exit 1; }
cmake --build "$folder" -j "$(nproc)"
