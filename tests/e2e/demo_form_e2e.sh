#!/usr/bin/env bash
# scripts/demo.sh --form FILE without a display, running the built demo: a description with another caption and
# one colour changed opens and the screenshot shows that colour; a faulty or a missing description fails with
# "the window did not open" and the program's message, and leaves no screenshot.
#   demo_form_e2e.sh path/to/lustrel-demo
set -uo pipefail

demo=${1:?usage: demo_form_e2e.sh path/to/lustrel-demo}
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
    echo "FAIL: $*"
    exit 1
}

# demo.sh with the description $1 and the screenshot going to $2; what it printed goes to $work/said.
run_demo() {
    env -u DISPLAY -u WAYLAND_DISPLAY LUSTREL_DEMO="$demo" LUSTREL_DEMO_SCREENSHOT="$2" \
        timeout 100 bash "$root/scripts/demo.sh" --form "$1" >"$work/said" 2>&1
}

# The longest horizontal run of pixels of exactly one colour (r g b) in a screenshot.
longest_run() {
    local shot=$1 width
    width=$(identify -format %w "$shot") || return 1
    convert "$shot" -depth 8 "rgb:$work/shot.rgb" || return 1
    /usr/bin/python3 "$here/longest_run.py" "$work/shot.rgb" "$width" "$2" "$3" "$4"
}

# Lustrel5's frame, 7585144 (0x00BBGGRR: 120, 189, 115), becomes pure red; the caption changes too.
form=$root/demo/Unit1.form
[ "$(grep -c '^    NormalRect = 7585144$' "$form")" = 1 ] || fail "the demo's form has no single green frame to change"
sed -e 's/^    NormalRect = 7585144$/    NormalRect = 255/' \
    -e "s/^  Caption = 'TLustrel Example'$/  Caption = 'Red Zoom'/" "$form" >"$work/changed.form"
grep -q "Caption = 'Red Zoom'" "$work/changed.form" || fail "the caption was not changed"

run_demo "$work/changed.form" "$work/changed.png" || fail "demo.sh failed on a good description: $(cat "$work/said")"
[ -f "$work/changed.png" ] || fail "no screenshot: $(cat "$work/said")"
red=$(longest_run "$work/changed.png" 255 0 0) || fail "cannot read the screenshot"
green=$(longest_run "$work/changed.png" 120 189 115) || fail "cannot read the screenshot"
# The frame's top edge is 97 pixels less its cut corners.
((red >= 90)) || fail "no red frame in the screenshot (longest red run $red)"
((green < 20)) || fail "the green frame is still there (run of $green)"

# A value of the wrong kind, and a file that is not there.
line=$(grep -n '^    NormalRect = 7585144$' "$form" | cut -d: -f1)
sed -e "s/^    NormalRect = 7585144$/    NormalRect = 'red'/" "$form" >"$work/broken.form"
cases=("$work/broken.form|Lustrel5.NormalRect, line $line" "$work/missing.form|$work/missing.form")
for case in "${cases[@]}"; do
    description=${case%%|*}
    message=${case#*|}
    run_demo "$description" "$work/failed.png" && fail "demo.sh succeeded on $description"
    grep -q "the window did not open" "$work/said" ||
        fail "no 'the window did not open' for $description: $(cat "$work/said")"
    # The program's message follows the script's own line.
    sed -n '/the window did not open/,$p' "$work/said" | grep -qF "$message" ||
        fail "the program's message for $description is missing: $(cat "$work/said")"
    [ -e "$work/failed.png" ] && fail "a screenshot was written for $description"
done
echo "PASS: another caption with a red frame opens and shows it; a faulty and a missing description are reported"
