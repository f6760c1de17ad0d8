#!/usr/bin/env bash
# Installs the Debian packages that building, playing and testing need, when any is missing.
# As root it runs apt-get; otherwise it prints the one command to run and fails.
set -euo pipefail

packages=(g++ make cmake pkg-config
  libcairo2-dev libpango1.0-dev libsdl2-dev libsdl2-mixer-dev libvorbis-dev zlib1g-dev
  nlohmann-json3-dev libcurl4-openssl-dev libgtest-dev libbenchmark-dev
  clang-16 libclang-rt-16-dev
  fonts-dejavu-core fonts-wqy-microhei xvfb xauth)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
else
  echo "Missing packages: ${missing[*]}" >&2
  echo "Run: sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi
