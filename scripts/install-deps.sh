#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the demo need. Idempotent: apt runs only for what is missing.
set -euo pipefail

packages=(
    cmake make g++ ccache pkg-config
    qt6-base-dev libgl-dev libxcb1-dev
    libgtest-dev libbenchmark-dev
    clang libclang-rt-14-dev
    xvfb openbox picom xdotool x11-utils imagemagick fonts-dejavu-core
    weston qt6-wayland python3-xlib
    dbus at-spi2-core python3-gi gir1.2-atspi-2.0
    qt6-tools-dev
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
