#!/usr/bin/env bash
# Installs every Debian package the editor and its tests need. Safe to run again:
# apt-get is only called when something is missing.
set -euo pipefail

packages=(
  build-essential cmake pkg-config ninja-build
  juce-modules-source
  libhidapi-dev libsoxr-dev libudev-dev zlib1g-dev
  libcurl4-openssl-dev libpng-dev libjpeg-dev libfreetype-dev libfontconfig1-dev
  libasound2-dev libx11-dev libxext-dev libxinerama-dev libxrandr-dev libxcursor-dev
  libgtest-dev libgmock-dev googletest
  clang libclang-rt-14-dev
  xvfb xauth x11-apps imagemagick
  fonts-noto-cjk python3-fonttools
  sox xdg-utils
  exfatprogs exfat-fuse mount
  weasyprint poppler-utils xdotool
  openbox libxtst-dev
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
