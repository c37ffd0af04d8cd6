#!/usr/bin/env bash
# Installs what is missing, builds, and starts the server unattended.
# The program folder defaults to ~/ccserver-home (override with CCSERVER_HOME).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
home="${CCSERVER_HOME:-$HOME/ccserver-home}"
mkdir -p "$home"
exec "${BUILD_DIR:-$root/build}/ccserver" --unattended --home "$home" "$@"
