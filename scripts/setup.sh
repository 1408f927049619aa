#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the game, the server and the tests need.
# Safe to run again: only missing packages are installed.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config git zip
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
  libcurl4-openssl-dev libzip-dev nlohmann-json3-dev libcpp-httplib-dev libssl-dev libboost-dev
  libsqlite3-dev libpq-dev postgresql libcairo2-dev libfreetype-dev libfontconfig-dev libsndfile1-dev
  libespeak-ng-dev espeak-ng libpng-dev libjpeg62-turbo-dev
  fonts-league-spartan fonts-lobster fonts-dejavu-core fonts-noto-color-emoji
  libgtest-dev libgmock-dev libbenchmark-dev
  wrk nginx-light xvfb python3 curl iproute2
  dpkg-dev desktop-file-utils appstream systemd
  clang libclang-rt-14-dev
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "setup: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
