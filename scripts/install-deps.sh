#!/usr/bin/env bash
# Installs the Debian packages the server and its tests build with, when any is missing.
set -euo pipefail
packages=(cmake g++ make pkg-config python3 qt6-base-dev qcoro-qt6-dev libsqlcipher-dev sqlcipher libgtest-dev xvfb xdotool openbox x11-utils)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
