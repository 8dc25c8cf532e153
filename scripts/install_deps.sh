#!/usr/bin/env bash
# Installs the Debian packages that are missing (only those).
#   install_deps.sh run   what building and running the three programs needs
#   install_deps.sh       that, and what the tests need: the test libraries, the private display
#                         for the real-window tests and the peer programs tested against
set -euo pipefail
# Building and running.  xterm opens the Storage command shell; cups-client's lp prints.
run_pkgs=(build-essential cmake pkg-config
          freeglut3-dev libfreetype-dev libfontconfig-dev fontconfig libopenal-dev
          libx11-dev libgl1-mesa-dri fonts-dejavu-core fonts-liberation2
          xterm cups-client)
# Testing: GoogleTest, Google Benchmark, Xvfb with xdotool and imagemagick, XTest and XDamage
# for the key-to-frame benchmark, the fuzzing compiler, and the peers ssconvert (gnumeric) and sc.
test_pkgs=(libgtest-dev googletest libbenchmark-dev
           xvfb xdotool x11-apps imagemagick libxtst-dev libxdamage-dev
           clang libclang-rt-dev gnumeric sc)
case "${1:-all}" in
  run) pkgs=("${run_pkgs[@]}") ;;
  all) pkgs=("${run_pkgs[@]}" "${test_pkgs[@]}") ;;
  *) echo "usage: $0 [run]" >&2; exit 2 ;;
esac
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
