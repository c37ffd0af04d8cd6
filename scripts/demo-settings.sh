#!/usr/bin/env bash
# Writes the demo settings file ccserver.ini into the program folder given
# (made when missing), unless the folder already has one: this computer is its
# own info-center (127.0.0.1, module 4), the log-in password is "demo", the
# computer's name is CCDEMO so the 7-character check passes whatever the host
# is called, and the first start makes a standard calendar.
#
# The file also names the folder's own data-guard pieces, drawn at random:
# [DataGuard] CurrentMidPart (the middle piece of the password of the current
# database and MainZOTA) and LocalFilePassword (the password of the history
# files and MainlocalZOTA). Every file is made with the pieces in force at its
# first start and keeps them, so they are set here, before that start.
set -euo pipefail
home="${1:?usage: demo-settings.sh PROGRAM-FOLDER}"
mkdir -p "$home"
[ -e "$home/ccserver.ini" ] && exit 0

# $1 characters from 32 letters and digits (no I, O, 0 or 1), one random byte each.
piece() {
  local alphabet=ABCDEFGHJKLMNPQRSTUVWXYZ23456789 text='' byte
  for byte in $(od -An -tu1 -N"$1" /dev/urandom); do
    text+=${alphabet:byte%32:1}
  done
  printf '%s' "$text"
}

cat > "$home/ccserver.ini" <<INI
[Registry]
HKEY_LOCAL_MACHINE\\System\\currentcontrolset\\control\\computername\\computername\\computername=CCDEMO

[Unattended]
Role=server
LoginPassword=demo
InfoCenterAddress=127.0.0.1
InfoCenterModule=4
LinkPassword=demo
LoginBypass=0
Location=DEMO
MakeCalendar=1

[DataGuard]
CurrentMidPart=$(piece 3)
LocalFilePassword=$(piece 9)
INI
echo "Wrote the demo settings file $home/ccserver.ini"
