#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, if any are missing.
# Safe to run again: it installs nothing when everything is there.
set -euo pipefail

packages=(
  build-essential clang cmake ninja-build pkg-config
  zlib1g-dev nlohmann-json3-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-charts-dev libqt6opengl6-dev
  libqt6sql6-sqlite libsqlite3-dev libqt6sql6-psql postgresql
  xvfb xauth poppler-utils
  fonts-dejavu-core
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
