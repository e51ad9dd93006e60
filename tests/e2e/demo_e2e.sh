#!/usr/bin/env bash
# The demo binary on a private X server with openbox: the window's title, size, frame and placement, every
# button's look at start checked by pixel, and a clean exit with code 0 once the window is closed through the
# window manager. No compositor: nothing here needs one, and the pixels are the program's own.
#   demo_e2e.sh path/to/lustrel-demo
set -uo pipefail

here=$(cd "$(dirname "$0")" && pwd)
. "$here/xsession.sh"
xsession_demo_prologue "$@"
xsession_launch_demo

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
check_pixels() { /usr/bin/python3 "$here/demo_looks.py" "$work/shot.rgb" "$@"; }
focused=0
for _ in $(seq 50); do
    shoot && check_pixels focus-only >/dev/null && { focused=1; break; }
    xsession_nudge
    sleep 0.1
done
shoot || fail "no screenshot"
import -window "$wid" "png:$work/shot.png" 2>/dev/null
[ "$focused" = 1 ] || { check_pixels; fail "Lustrel1 never showed its focused look"; }
out=$(check_pixels) || fail "looks differ: $out"

# Alt+F4 goes to openbox, which asks the window to close; the program must end by itself with 0.
xsession_close_program "$demo_pid" "$work/trace.log" || fail "$close_error"
echo "PASS: title, 321x169 fixed client at $x,$y, no maximise, button looks, icon, exit code 0"
