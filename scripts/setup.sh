#!/usr/bin/env bash
# Installs the Debian packages the game needs to build, run and test (when missing): as root with
# apt-get, otherwise through sudo. Without root and without sudo it names the missing packages and
# the one command that installs them, and stops.
set -euo pipefail
pkgs=(build-essential cmake pkg-config
      libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libsdl2-ttf-dev
      nlohmann-json3-dev libzip-dev zlib1g-dev libunibreak-dev
      # The interface pictures: SVG sources drawn at build time.
      librsvg2-dev
      libgtest-dev libgmock-dev libbenchmark-dev
      fonts-dejavu-core fonts-noto-cjk
      # The window session of the tests: a virtual display, a window manager and its remote.
      xvfb xauth matchbox-window-manager wmctrl
      # The fuzz targets: clang with libFuzzer and its sanitizers, and the symbolizer that names
      # the lines of a report.
      clang-14 libclang-rt-14-dev llvm-14)
missing=()
for p in "${pkgs[@]}"; do
    dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
((${#missing[@]})) || exit 0

install=(apt-get install -y -qq "${missing[@]}")
if [ "$(id -u)" -eq 0 ]; then
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${install[@]}"
elif command -v sudo >/dev/null 2>&1; then
    sudo apt-get update -qq
    sudo DEBIAN_FRONTEND=noninteractive "${install[@]}"
else
    echo "setup: these Debian packages are missing: ${missing[*]}" >&2
    echo "setup: install them with: su -c 'apt-get update && apt-get install -y ${missing[*]}'" >&2
    exit 1
fi
