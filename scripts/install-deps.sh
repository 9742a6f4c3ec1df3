#!/usr/bin/env bash
# Installs every build and test dependency from Debian's packages.
# Does nothing when all of them are present; uses sudo when not root.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libjpeg62-turbo-dev libjpeg-turbo-progs
  libzip-dev zip unzip
  qt6-base-dev qt6-image-formats-plugins libx11-dev
  clang libclang-rt-14-dev
  xvfb xdotool x11-apps imagemagick
  hyperfine time
  desktop-file-utils man-db file
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
