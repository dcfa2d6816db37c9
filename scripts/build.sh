#!/usr/bin/env bash
# Configures and builds Tavrinel into build/ (Ninja): every target, or those named by arguments
# such as "--target tavrinel" (the arguments go to "cmake --build").
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${TAVRINEL_BUILD_DIR:-$root/build}"
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build" "$@"
