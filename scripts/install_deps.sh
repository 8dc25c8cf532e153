#!/usr/bin/env bash
# Installs the Debian packages the build, the programs and the tests need (only what is missing).
set -euo pipefail
pkgs=(build-essential cmake pkg-config libgtest-dev googletest libbenchmark-dev
      freeglut3-dev libfreetype-dev libfontconfig-dev fontconfig libopenal-dev
      libx11-dev libgl1-mesa-dri
      fonts-dejavu-core fonts-liberation2 xvfb xdotool x11-apps imagemagick
      clang libclang-rt-dev gnumeric xterm cups-client sc)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get -o DPkg::Lock::Timeout=600 update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${missing[@]}"
fi
