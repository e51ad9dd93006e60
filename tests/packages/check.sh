#!/usr/bin/env bash
# The Debian packages as a user gets them: built by scripts/package.sh (which fails on a lintian error), unpacked
# with dpkg-deb -x into a scratch root (nothing is installed on the machine), then used from that root alone:
# CMake and pkg-config consumers build and run, the `qml` runtime runs the QML example with `import Lustrel`,
# Python imports lustrel and a PyQt6 engine loads the QML module,
# Designer's plugin loader finds lustrel::Button, and the tools answer --help, render and open a form. Every
# library of ours that these load must come from the root.
#
#   check.sh CHECKOUT SCRATCH DESIGNER_LOAD QML_RUNTIME [BUILT_RENDER]
#
# BUILT_RENDER, the build tree's lustrel-render, draws the same picture as the packaged one. LUSTREL_PLAIN_PROGRAM,
# a plain Qt program of the build that links nothing of ours, takes the packaged style plugin with QT_PLUGIN_PATH.
set -euo pipefail
checkout=$1 scratch=$2 designer_load=$3 qml=$4 built_render=${5:-} plain=${LUSTREL_PLAIN_PROGRAM:-}
unset LD_LIBRARY_PATH QML_IMPORT_PATH QML2_IMPORT_PATH QT_PLUGIN_PATH PKG_CONFIG_PATH CMAKE_PREFIX_PATH
export QT_QPA_PLATFORM=offscreen QT_QUICK_BACKEND=software

fail() { echo "packages: $*" >&2; exit 1; }
step() { echo "== packages: $*"; }
seconds() { echo "   ($((SECONDS - $1)) s)"; }

# Each program's libraries of ours, as the dynamic loader resolves them, lie in the root's library directory.
libraries_from_root() {
    local name arrow path rest found=0
    while read -r name arrow path rest; do
        found=1
        [ "$(dirname "$(realpath -m "$path")")" = "$libdir" ] || fail "$1 loads $name from $path, outside $libdir"
    done < <(ldd "$1" | grep liblustrel)
    [ $found -eq 1 ] || fail "$1 loads no library of ours"
}

start=$SECONDS
step "build and lintian (scripts/package.sh)"
"$checkout/scripts/package.sh" "$scratch/debs"
seconds $start
names=$(cd "$scratch/debs" && ls -- *.deb | sed 's/_.*//' | sort | paste -sd' ')
[ "$names" = "liblustrel0.1 lustrel-designer-plugin lustrel-dev lustrel-tools python3-lustrel qml6-module-lustrel qt6-style-lustrel" ] ||
    fail "unexpected packages: $names"

root=$scratch/root
rm -rf "$root"
for deb in "$scratch"/debs/*.deb; do dpkg-deb -x "$deb" "$root"; done
libdir=$(realpath "$root")/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)
work=$scratch/work
rm -rf "$work"
mkdir -p "$work"

start=$SECONDS
step "consumers with find_package and with pkg-config, against the root's shared libraries"
# The C++17 widget consumer and the C++20 one of every header (tests/embed), each both ways.
cmake -DSHARED_PREFIX="$root/usr" -DSCRATCH_DIR="$scratch/embed" -P "$checkout/tests/embed/check.cmake"
for consumer in shared/embed_widget shared/embed shared-pkg-config/embed_widget shared-pkg-config/embed; do
    libraries_from_root "$scratch/embed/$consumer"
done
seconds $start

start=$SECONDS
step "every pkg-config file names the root's headers and libraries"
pcdir=$libdir/pkgconfig
pcs=$(cd "$pcdir" && ls -- *.pc | sed 's/\.pc$//' | sort | paste -sd' ')
[ "$pcs" = "lustrel lustrel-core lustrel-kit lustrel-platform lustrel-widgets" ] || fail "unexpected pkg-config files: $pcs"
for module in $pcs; do
    for variable in includedir libdir; do
        dir=$(PKG_CONFIG_PATH=$pcdir pkg-config --variable=$variable "$module")
        [ -d "$dir" ] && [[ $(realpath "$dir") == "$(realpath "$root")"/* ]] || fail "$module: $variable $dir"
    done
    for library in $(PKG_CONFIG_PATH=$pcdir pkg-config --libs-only-l "$module"); do
        case $library in -llustrel*) [ -e "$libdir/lib${library#-l}.so" ] || fail "$module: no lib${library#-l}.so" ;; esac
    done
done
seconds $start

start=$SECONDS
step "the look editor's desktop entry names an installed program and icon"
entry=$root/usr/share/applications/lustrel-studio.desktop
[ -f "$entry" ] || fail "no desktop entry"
program=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")
icon=$(sed -n 's/^Icon=//p' "$entry")
[ -x "$root/usr/bin/$program" ] || fail "the desktop entry runs $program, which is not installed"
ls "$root"/usr/share/icons/hicolor/*/apps/"$icon".png >/dev/null 2>&1 || fail "no icon $icon in the root"
seconds $start

start=$SECONDS
step "the qml runtime: the QML example with import Lustrel"
cp "$checkout/examples/quick/Main.qml" "$checkout/tests/packages/RunExample.qml" "$work/"
status=0
QML_IMPORT_PATH=$libdir/qt6/qml QML_IMPORT_TRACE=1 timeout 60 "$qml" "$work/RunExample.qml" >"$work/qml.log" 2>&1 ||
    status=$?
grep -v "^qt.qml.import" "$work/qml.log" || true
[ "$status" -eq 0 ] || fail "$qml ended with $status"
grep -q "importExtension: .* loaded \"$libdir/qt6/qml/Lustrel/qmldir\"" "$work/qml.log" ||
    fail "the module Lustrel did not come from $libdir/qt6/qml"
seconds $start

start=$SECONDS
step "Python: the module found with PYTHONPATH alone, its widget and the QML module in a PyQt6 engine"
pythondir=$root/usr/lib/python3/dist-packages
libraries_from_root "$pythondir/lustrel.abi3.so"
[ -f "$pythondir/lustrel.pyi" ] || fail "no lustrel.pyi beside the module"
PYTHONPATH=$pythondir /usr/bin/python3 -c '
import sys
from PyQt6.QtWidgets import QApplication
import lustrel
app = QApplication(sys.argv)
button = lustrel.Button("Go")
button.setEffectStyle(lustrel.Button.EffectStyle.Zoom)
assert button.effectStyle() == lustrel.Button.EffectStyle.Zoom and not button.grab().isNull()
assert lustrel.__file__.startswith(sys.argv[1]), lustrel.__file__
' "$pythondir"
QML_IMPORT_PATH=$libdir/qt6/qml PYTHONPATH=$pythondir QML_IMPORT_TRACE=1 /usr/bin/python3 -m pytest -q -s \
    -p no:cacheprovider "$checkout/tests/python/test_quick.py" >"$work/python-qml.log" 2>&1 ||
    { cat "$work/python-qml.log"; fail "the QML module in a PyQt6 engine"; }
grep -q "importExtension: .* loaded \"$libdir/qt6/qml/Lustrel/qmldir\"" "$work/python-qml.log" ||
    fail "the Python engine's module Lustrel did not come from $libdir/qt6/qml"
seconds $start

start=$SECONDS
step "the Designer plugin, through Designer's plugin interface"
"$designer_load" "$libdir/qt6/plugins/designer/liblustrel_designer.so" "$libdir"
seconds $start

if [ -n "$plain" ]; then
    start=$SECONDS
    step "the style plugin, found by a plain Qt program through QT_PLUGIN_PATH alone"
    env -u QT_STYLE_OVERRIDE -u LUSTREL_THEME XDG_CONFIG_HOME="$work/config" "$plain" -style fusion \
        --screenshot "$work/plain-fusion.png"
    env -u QT_STYLE_OVERRIDE -u LUSTREL_THEME XDG_CONFIG_HOME="$work/config" QT_PLUGIN_PATH="$libdir/qt6/plugins" \
        QT_DEBUG_PLUGINS=1 "$plain" -style lustrel --screenshot "$work/plain-lustrel.png" 2>"$work/style.log"
    grep -q "\"$libdir/qt6/plugins/styles/liblustrelstyle.so\" loaded library" "$work/style.log" ||
        fail "the style plugin did not come from $libdir/qt6/plugins/styles"
    ! cmp -s "$work/plain-fusion.png" "$work/plain-lustrel.png" || fail "-style lustrel drew what Fusion draws"
    libraries_from_root "$libdir/qt6/plugins/styles/liblustrelstyle.so"
    seconds $start
fi

start=$SECONDS
step "the tools"
for tool in lustrel-render lustrel-studio; do
    # Without a display, as help is asked for in a terminal anywhere.
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$root/usr/bin/$tool" --help >"$work/$tool.help"
    grep -q "^usage: $tool" "$work/$tool.help" || fail "$tool --help printed no usage"
    libraries_from_root "$root/usr/bin/$tool"
done
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$root/usr/bin/lustrel-render" --demo --button Lustrel3 \
    --state all -o "$work/looks.png"
if [ -n "$built_render" ]; then
    "$built_render" --demo --button Lustrel3 --state all -o "$work/looks-built.png"
    cmp "$work/looks.png" "$work/looks-built.png" || fail "the packaged lustrel-render draws another picture"
else
    [ "$(head -c 8 "$work/looks.png" | od -An -tx1 | tr -d ' ')" = 89504e470d0a1a0a ] || fail "looks.png is no PNG"
fi
"$root/usr/bin/lustrel-studio" "$checkout/demo/Unit1.form" --button Lustrel3 --screenshot "$work/studio.png"
[ "$(head -c 8 "$work/studio.png" | od -An -tx1 | tr -d ' ')" = 89504e470d0a1a0a ] || fail "studio.png is no PNG"
seconds $start
echo "packages: ok"
