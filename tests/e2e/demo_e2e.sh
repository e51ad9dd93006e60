#!/usr/bin/env bash
# The demo binary on a private X server with openbox: the window's title, size, frame and placement, every
# button's look at start checked by pixel, and a clean exit with code 0 once the window is closed through the
# window manager. No compositor: nothing here needs one, and the pixels are the program's own.
#   demo_e2e.sh path/to/lustrel-demo
set -uo pipefail

demo=${1:?usage: demo_e2e.sh path/to/lustrel-demo}
here=$(cd "$(dirname "$0")" && pwd)
form="$here/../../demo/Unit1.form"
. "$here/xsession.sh"
xsession_workdir
trap xsession_stop EXIT

xsession_start || fail "no X session"
xdotool mousemove 0 0 # away from every button

"$demo" >"$work/demo.log" 2>&1 &
demo_pid=$!
xsession_track "$demo_pid"

xsession_find_window '^TLustrel Example$' || fail "no window titled 'TLustrel Example' within 20 s; the program: $(kill -0 $demo_pid 2>/dev/null && echo running || echo ended) $(cat "$work/demo.log")"

[ "$(xdotool getwindowname "$wid")" = "TLustrel Example" ] || fail "title is '$(xdotool getwindowname "$wid")'"

# Size and placement of the client area (the frame is openbox's).
info=$(xwininfo -id "$wid")
width=$(awk '/^  Width:/ {print $2}' <<<"$info")
height=$(awk '/^  Height:/ {print $2}' <<<"$info")
x=$(awk '/Absolute upper-left X:/ {print $4}' <<<"$info")
y=$(awk '/Absolute upper-left Y:/ {print $4}' <<<"$info")
[ "$width" = 321 ] && [ "$height" = 169 ] || fail "client size ${width}x$height, expected 321x169"
# Centred on the 1280 x 1024 screen, give or take the title bar.
((x > 479 - 16 && x < 479 + 16 && y > 427 - 40 && y < 427 + 40)) || fail "window at $x,$y, not centred"

hints=$(xprop -id "$wid" WM_NORMAL_HINTS)
grep -q "minimum size: 321 by 169" <<<"$hints" && grep -q "maximum size: 321 by 169" <<<"$hints" ||
    fail "the window can be resized: $hints"
actions=$(xprop -id "$wid" _NET_WM_ALLOWED_ACTIONS)
grep -q MAXIMIZE <<<"$actions" && fail "the window can be maximised: $actions"
grep -q _NET_WM_ACTION_MINIMIZE <<<"$actions" && grep -q _NET_WM_ACTION_CLOSE <<<"$actions" ||
    fail "minimise or close is missing: $actions"

# Pixels of the client area once Lustrel1 shows its focused look (the window is focused when it opens).
shoot() { xsession_shoot "$work/shot.rgb"; }
check_pixels() {
    python3 - "$work/shot.rgb" "$form" "$@" <<'PY'
import re, struct, sys

shot, form = sys.argv[1], sys.argv[2]
only_focus = len(sys.argv) > 3
data = open(shot, "rb").read()
W, H = 321, 169
if len(data) != W * H * 3:
    sys.exit("screenshot has %d bytes, expected %d" % (len(data), W * H * 3))
px = lambda x, y: tuple(data[(y * W + x) * 3:(y * W + x) * 3 + 3])
# Colours as the description gives them (0x00BBGGRR), and the frame arithmetic of the button.
rgb = lambda c: (c & 0xFF, c >> 8 & 0xFF, c >> 16 & 0xFF)
lighten = lambda c, n: tuple(min(255, v + n) for v in c)
blend = lambda c, t, w: tuple(a + int((b - a) * w / 255) for a, b in zip(c, t))
corner = lambda frame, n: blend(lighten(rgb(frame), n), rgb(frame), 150)
# (client x, client y, expected (r, g, b), what); a face pixel at the first row below a gradient's step has
# exactly the colour of the stop after the step.
expect = [(8 + 4, 8 + 10, rgb(14463367), "Lustrel1 face below the step, focused gradient")]
if not only_focus:
    background = px(120, 5)
    expect += [
        # Lustrel1: focused frame, inner frame +100, softened corner, cut corner shows the form.
        (8 + 40, 8 + 0, rgb(12161911), "Lustrel1 frame"),
        (8 + 40, 8 + 1, lighten(rgb(12161911), 100), "Lustrel1 inner frame"),
        (8 + 1, 8 + 1, corner(12161911, 100), "Lustrel1 softened corner"),
        (8 + 0, 8 + 0, background, "Lustrel1 cut corner"),
        # Lustrel4: disabled frame, its inner frame, disabled face.
        (8 + 40, 104 + 0, rgb(13224393), "Lustrel4 frame"),
        (8 + 40, 104 + 1, lighten(rgb(13224393), 100), "Lustrel4 inner frame"),
        (8 + 4, 104 + 10, rgb(14935011), "Lustrel4 disabled face"),
        # Lustrel5: green frame and face.
        (8 + 40, 136 + 0, rgb(7585144), "Lustrel5 frame"),
        (8 + 40, 136 + 1, lighten(rgb(7585144), 100), "Lustrel5 inner frame"),
        (8 + 4, 136 + 10, rgb(13825237), "Lustrel5 green face"),
        # Lustrel6: grey frame, inner frame with increment 131 (243), corners softened to 166.
        (160 + 60, 103 + 0, rgb(7368816), "Lustrel6 frame"),
        (160 + 60, 103 + 1, (243, 243, 243), "Lustrel6 inner frame"),
        (160 + 1, 103 + 1, (166, 166, 166), "Lustrel6 top-left corner"),
        (160 + 130, 103 + 23, (166, 166, 166), "Lustrel6 bottom-right corner"),
        (160 + 4, 103 + 12, rgb(14540253), "Lustrel6 grey face"),
        # Lustrel8: blue normal frame and face; its icon is checked below.
        (144 + 60, 16 + 0, rgb(12161911), "Lustrel8 frame"),
        (144 + 157, 16 + 20, rgb(16048594), "Lustrel8 face"),
        (144 + 3, 16 + 20, rgb(16048594), "Lustrel8 face left of the icon"),
    ]
    # Every opaque pixel of the stored icon appears at (4, 8) of Lustrel8.
    stored = bytes.fromhex("".join(re.search(r"Icon\.Data = \{([0-9A-Fa-f\s]*)\}", open(form).read()).group(1).split()))
    ico = stored[6:]
    offset = struct.unpack_from("<I", ico, 18)[0]
    pixels = ico[offset + 40:offset + 40 + 32 * 32 * 4]
    opaque = 0
    for iy in range(32):
        for ix in range(32):
            b, g, r, a = pixels[((31 - iy) * 32 + ix) * 4:((31 - iy) * 32 + ix) * 4 + 4]
            if a == 255:
                opaque += 1
                expect.append((144 + 4 + ix, 16 + 8 + iy, (r, g, b), "Lustrel8 icon pixel (%d, %d)" % (ix, iy)))
    if opaque < 300:
        sys.exit("the stored icon has only %d opaque pixels" % opaque)
bad = [(x, y, want, px(x, y), what) for x, y, want, what in expect if px(x, y) != want]
for x, y, want, got, what in bad[:10]:
    print("%s at (%d, %d): %s, expected %s" % (what, x, y, got, want))
sys.exit(1 if bad else 0)
PY
}
focused=0
for try in $(seq 50); do
    shoot && check_pixels focus-only >/dev/null && { focused=1; break; }
    xsession_nudge
    # A loaded machine can keep openbox from activating the new window; the focus must still land on Lustrel1
    # once the window is active.
    ((try % 10 == 0)) && xdotool windowactivate "$wid" 2>/dev/null
    sleep 0.1
done
shoot || fail "no screenshot"
import -window "$wid" "png:$work/shot.png" 2>/dev/null
[ "$focused" = 1 ] || { check_pixels; fail "Lustrel1 never showed its focused look"; }
out=$(check_pixels) || fail "looks differ: $out"

# Alt+F4 goes to openbox, which asks the window to close; the program must end by itself with 0.
xsession_close_program "$demo_pid" "$work/demo.log" || fail "$close_error"
echo "PASS: title, 321x169 fixed client at $x,$y, no maximise, button looks, icon, exit code 0"
