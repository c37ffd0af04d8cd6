#!/usr/bin/env bash
# Configures and builds the server and its tests in ./build (or $BUILD_DIR),
# with $BUILD_JOBS parallel jobs (default: one per core). CC_BENCHMARKS=ON adds
# the benchmark programs of bench/ (they are not built otherwise).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
jobs="${BUILD_JOBS:-$(nproc 2>/dev/null || echo 2)}"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-Release}" \
  ${CC_BENCHMARKS:+-DCC_BENCHMARKS="$CC_BENCHMARKS"} >/dev/null
cmake --build "$build" -j "$jobs"
