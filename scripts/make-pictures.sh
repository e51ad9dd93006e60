#!/usr/bin/env bash
# Makes the documentation's pictures with lustrel-render: the demo's window, each button's five looks, a hover fade
# and the four click-shadow styles; with the widget example, its window in a dark palette; with the QML
# example, its window; and the studio's window on two of the demo's buttons. A test runs this same recipe into a
# scratch folder and compares the result with the committed pictures, so a picture changes only here or when the
# painting does.
# The plain Qt program (examples/plain_program.cpp) is shown as it is and under the `lustrel` style, loaded from
# the plugin folder given (--plugins, the build's plugins/).
#   scripts/make-pictures.sh [--tool PATH] [--example PATH] [--quick-example PATH] [--studio PATH]
#                            [--plain PATH --plugins DIR] [OUT_DIR]
# Without --tool and --example, lustrel-render, lustrel-button-example, lustrel-studio, the plain program, the
# style plugin and the QML example (where Qt Quick is installed) are built in build/ first; without --studio, the
# one in build/ is used. OUT_DIR defaults to docs/images.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

tool=""
example=""
quick_example=""
studio=""
plain=""
plugins=""
out=""
usage="usage: $0 [--tool PATH/lustrel-render] [--example PATH/lustrel-button-example] [--quick-example PATH] [--studio PATH] [--plain PATH --plugins DIR] [OUT_DIR]"
while [ $# -gt 0 ]; do
    case $1 in
    --tool) tool=${2:?--tool needs a path}; shift 2 ;;
    --example) example=${2:?--example needs a path}; shift 2 ;;
    --quick-example) quick_example=${2:?--quick-example needs a path}; shift 2 ;;
    --studio) studio=${2:?--studio needs a path}; shift 2 ;;
    --plain) plain=${2:?--plain needs a path}; shift 2 ;;
    --plugins) plugins=${2:?--plugins needs a folder}; shift 2 ;;
    -*) echo "$usage" >&2; exit 2 ;;
    *) [ -z "$out" ] || { echo "$usage" >&2; exit 2; }; out=$1; shift ;;
    esac
done
out=${out:-$root/docs/images}

if [ -z "$tool" ] || [ -z "$example" ]; then
    "$root/scripts/install-deps.sh" pictures
    "$root/scripts/build-programs.sh" lustrel-render lustrel-button-example lustrel-quick-example lustrel-studio \
        lustrel-plain-example lustrel_styleplugin
    tool=${tool:-$root/build/tools/lustrel-render}
    plain=${plain:-$root/build/examples/lustrel-plain-example}
    plugins=${plugins:-$root/build/plugins}
    example=${example:-$root/build/examples/lustrel-button-example}
    studio=${studio:-$root/build/studio/lustrel-studio}
    quick_example=${quick_example:-$root/build/examples/quick/lustrel-quick-example}
fi
[ -x "$tool" ] || { echo "no lustrel-render at $tool" >&2; exit 1; }
[ -x "$example" ] || { echo "no lustrel-button-example at $example" >&2; exit 1; }
[ -z "$quick_example" ] || [ -x "$quick_example" ] || { echo "no QML example at $quick_example" >&2; exit 1; }
[ -x "$studio" ] || { echo "no lustrel-studio at $studio" >&2; exit 1; }
[ -x "$plain" ] || { echo "no lustrel-plain-example at $plain" >&2; exit 1; }
[ -f "$plugins/styles/liblustrelstyle.so" ] || { echo "no style plugin under $plugins/styles" >&2; exit 1; }

# The same pixels on every machine: one font (DejaVu Sans for every family a form names, and for the labels)
# with fixed rendering settings, whatever fonts and settings the machine has; no desktop theme, no scaling.
fonts=/usr/share/fonts/truetype/dejavu
if [ ! -f "$fonts/DejaVuSans.ttf" ]; then
    echo "DejaVu Sans is missing from $fonts (package fonts-dejavu-core: scripts/install-deps.sh pictures)" >&2
    exit 1
fi
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cat >"$scratch/fonts.conf" <<CONF
<?xml version="1.0"?>
<fontconfig>
  <dir>$fonts</dir>
  <cachedir>$scratch/cache</cachedir>
  <match target="pattern">
    <edit name="family" mode="assign" binding="strong"><string>DejaVu Sans</string></edit>
  </match>
  <match target="font">
    <edit name="antialias" mode="assign"><bool>true</bool></edit>
    <edit name="hinting" mode="assign"><bool>true</bool></edit>
    <edit name="hintstyle" mode="assign"><const>hintslight</const></edit>
    <edit name="rgba" mode="assign"><const>none</const></edit>
    <edit name="lcdfilter" mode="assign"><const>lcdnone</const></edit>
  </match>
</fontconfig>
CONF
export FONTCONFIG_FILE=$scratch/fonts.conf
unset QT_QPA_PLATFORMTHEME QT_STYLE_OVERRIDE QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_FONT_DPI \
    QT_ENABLE_HIGHDPI_SCALING QT_QPA_OFFSCREEN_NO_GLX

mkdir -p "$out"
render() {
    local name=$1
    shift
    "$tool" --demo "$@" -o "$out/$name.png"
}
render demo-window --window
for button in Lustrel1 Lustrel2 Lustrel3 Lustrel4 Lustrel5 Lustrel6 Lustrel8; do
    render "looks-$button" --button "$button" --state all
done
render fade-Lustrel1 --button Lustrel1 --hover-frames --ticks 1,3,5,7,9,11,13,15,17,19
# One button of each effect style.
render shadow-Lustrel1 --button Lustrel1 --shadow-frames --ticks 1,5,10,15,19
render shadow-Lustrel2 --button Lustrel2 --shadow-frames --ticks 1,5,10,15,19
render shadow-Lustrel3 --button Lustrel3 --shadow-frames --ticks 1,5,10,15,19
render shadow-Lustrel5 --button Lustrel5 --shadow-frames --ticks 1,5,10,15,19
# The widget example: buttons, a checkable group, a dialog's button, a default, a flat and a menu button, in the
# light palette and in a dark one.
QT_QPA_PLATFORM=offscreen "$example" --screenshot "$out/example-light.png"
QT_QPA_PLATFORM=offscreen "$example" --dark --screenshot "$out/example-dark.png"
# The plain Qt program and its dialog as they are (Fusion) and under the `lustrel` style, with the palette's looks.
QT_QPA_PLATFORM=offscreen "$plain" -style fusion --screenshot "$out/plain-fusion.png"
QT_QPA_PLATFORM=offscreen "$plain" -style fusion --dialog-screenshot "$out/plain-dialog-fusion.png"
QT_QPA_PLATFORM=offscreen QT_PLUGIN_PATH=$plugins LUSTREL_THEME= XDG_CONFIG_HOME=$scratch/config \
    "$plain" -style lustrel --screenshot "$out/plain-lustrel.png"
QT_QPA_PLATFORM=offscreen QT_PLUGIN_PATH=$plugins LUSTREL_THEME= XDG_CONFIG_HOME=$scratch/config \
    "$plain" -style lustrel --dialog-screenshot "$out/plain-dialog-lustrel.png"
# The QML example's first frame, on Qt Quick's software renderer.
if [ -n "$quick_example" ]; then
    QT_QPA_PLATFORM=offscreen QT_QUICK_BACKEND=software "$quick_example" --grab "$out/quick-example.png"
fi
# The studio on the demo's Sine button, and on its icon button.
QT_QPA_PLATFORM=offscreen "$studio" "$root/demo/Unit1.form" --button Lustrel3 --screenshot "$out/studio-Lustrel3.png"
QT_QPA_PLATFORM=offscreen "$studio" "$root/demo/Unit1.form" --button Lustrel8 --screenshot "$out/studio-Lustrel8.png"
echo "pictures in $out"
