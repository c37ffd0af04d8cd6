#!/usr/bin/env bash
# Installs what is missing, builds, and starts the server unattended.
# The program folder defaults to ~/ccserver-home (override with CCSERVER_HOME).
# A new program folder gets the demo settings file of scripts/demo-settings.sh:
# this computer is its own info-center (127.0.0.1, module 4), the log-in
# password is "demo", the computer's name is CCDEMO, it makes itself a standard
# calendar, and it names the folder's own data-guard pieces. Edit ccserver.ini
# before the first start to change them.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
home="${CCSERVER_HOME:-$HOME/ccserver-home}"
"$root/scripts/demo-settings.sh" "$home"
exec "${BUILD_DIR:-$root/build}/ccserver" --unattended --home "$home" "$@"
