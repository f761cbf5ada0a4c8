#!/usr/bin/env bash
# Installs the Debian packages the game needs to build, run and test (when missing).
set -euo pipefail
pkgs=(build-essential cmake pkg-config
      libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libsdl2-ttf-dev
      nlohmann-json3-dev zlib1g-dev libgtest-dev libgmock-dev libbenchmark-dev
      fonts-dejavu-core fonts-noto-cjk)
missing=()
for p in "${pkgs[@]}"; do
    dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if ((${#missing[@]})); then
    sudo_cmd=()
    [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
    "${sudo_cmd[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}"
fi
