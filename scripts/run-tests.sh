#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test; fails when any test fails.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
export QT_QPA_PLATFORM=offscreen
cd "${BUILD_DIR:-$root/build}"
ctest --output-on-failure --timeout 300 -j "$(nproc 2>/dev/null || echo 2)"
