#!/usr/bin/env bash
# Installs every Debian package the build, the tools, the tests and the benchmarks need.
# Idempotent and non-interactive: when everything is present it only checks and returns.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config
    libsdl2-dev libepoxy-dev libopenal-dev libstb-dev libvorbis-dev libogg-dev
    libcairo2-dev libfreetype-dev nlohmann-json3-dev libtinyxml2-dev fonts-dejavu-core libcurl4-openssl-dev
    libgtest-dev libgmock-dev libbenchmark-dev libchipmunk-dev
    libgl1-mesa-dri libegl-mesa0 libegl1 libgles2 mesa-utils-bin
    clang libclang-rt-dev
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

echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
