#!/usr/bin/env bash
# Installs what is missing, builds, and starts the server unattended.
# The program folder defaults to ~/ccserver-home (override with CCSERVER_HOME).
# A new program folder gets a demo settings file: this computer is its own
# info-center (127.0.0.1, module 4), the log-in password is "demo", and the
# computer's name is set to CCDEMO so the 7-character check passes whatever
# the host is called, and it makes itself a standard calendar. Edit ccserver.ini before the first start to change them.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
home="${CCSERVER_HOME:-$HOME/ccserver-home}"
mkdir -p "$home"
if [ ! -e "$home/ccserver.ini" ]; then
  cat > "$home/ccserver.ini" <<'INI'
[Registry]
HKEY_LOCAL_MACHINE\System\currentcontrolset\control\computername\computername\computername=CCDEMO

[Unattended]
Role=server
LoginPassword=demo
InfoCenterAddress=127.0.0.1
InfoCenterModule=4
LinkPassword=demo
LoginBypass=0
Location=DEMO
MakeCalendar=1
INI
  echo "Wrote the demo settings file $home/ccserver.ini"
fi
exec "${BUILD_DIR:-$root/build}/ccserver" --unattended --home "$home" "$@"
