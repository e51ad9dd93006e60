#!/usr/bin/env bash
# Installs the Debian packages that one command needs. Idempotent: apt runs only for what is missing.
#   scripts/install-deps.sh demo        scripts/demo.sh: the build, and a private X session when there is no display
#   scripts/install-deps.sh pictures    scripts/make-pictures.sh: the build and the pictures' font
#   scripts/install-deps.sh bench       bench/run.sh: the build, Google Benchmark, and Mesa under Xvfb
#   scripts/install-deps.sh package     scripts/package.sh: the build with Qt's tools, debhelper and lintian
#   scripts/install-deps.sh test        scripts/test.sh: everything (the default)
#   scripts/install-deps.sh --installed PACKAGE...   exits 0 when every one is installed; installs nothing
set -euo pipefail

installed() {
    dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"
}

if [ "${1:-}" = --installed ]; then
    shift
    [ $# -gt 0 ] || { echo "usage: $0 --installed PACKAGE..." >&2; exit 2; }
    for p in "$@"; do installed "$p" || exit 1; done
    exit 0
fi

build=(cmake make g++ ccache pkg-config qt6-base-dev libgl-dev libxcb1-dev libxcb-shape0-dev libxcb-shm0-dev)
# The QML module and its example: Qt Quick, its layouts and windows, and the tools that bake the fade's shaders.
quick=(qt6-declarative-dev qml6-module-qtquick qml6-module-qtquick-layouts qml6-module-qtquick-window
    qml6-module-qtqml-workerscript qt6-shader-baker qt6-shadertools-dev)
# The Python module: Debian's Python and PyQt6 with its .sip files, and sip, which generates the binding.
python=(python3-dev python3-pyqt6 pyqt6-dev sip-tools python3-pyqtbuild)
# Debian packages: debhelper builds them, lintian checks them.
packaging=(qt6-tools-dev debhelper dpkg-dev lintian "${python[@]}")
# A private X server with a window manager and a compositor, input and screenshots, a font for the captions, and
# Mesa's OpenGL for Qt Quick on a GPU backend.
session=(xvfb openbox picom xdotool x11-utils imagemagick fonts-dejavu-core libgl1-mesa-dri)

case "${1:-test}" in
demo) packages=("${build[@]}" "${quick[@]}" "${session[@]}") ;;
pictures) packages=("${build[@]}" "${quick[@]}" fonts-dejavu-core) ;;
bench) packages=("${build[@]}" "${quick[@]}" qml6-module-qtquick-controls qml6-module-qtquick-templates libbenchmark-dev
    xvfb libgl1-mesa-dri) ;;
package) packages=("${build[@]}" "${quick[@]}" "${packaging[@]}") ;;
test)
    packages=(
        "${build[@]}" "${quick[@]}" "${session[@]}"
        libgtest-dev libbenchmark-dev
        qml6-module-qttest qml6-module-qtquick-controls qml6-module-qtquick-templates
        clang libclang-rt-14-dev
        weston qt6-wayland python3-xlib
        dbus at-spi2-core python3-gi gir1.2-atspi-2.0
        qt6-tools-dev
        doxygen
        "${packaging[@]}" qml-qt6
        python3-pytest python3-pyqt6.qtqml python3-pyqt6.qtquick
    )
    ;;
*)
    echo "usage: $0 [demo|pictures|bench|package|test] | --installed PACKAGE..." >&2
    exit 2
    ;;
esac

missing=()
for p in "${packages[@]}"; do
    installed "$p" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
