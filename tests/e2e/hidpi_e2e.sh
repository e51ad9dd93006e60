#!/usr/bin/env bash
# The demo at QT_SCALE_FACTOR=2 on a private X server: the window is twice the size in device pixels, each
# one-pixel frame is two device pixels of its colour on every side, and the captions are drawn at device
# resolution rather than enlarged from a 1x image.
#   hidpi_e2e.sh path/to/lustrel-demo
set -uo pipefail

here=$(cd "$(dirname "$0")" && pwd)
. "$here/xsession.sh"
xsession_demo_prologue "$@"
xsession_launch_demo QT_SCALE_FACTOR=2

info=$(xwininfo -id "$wid")
width=$(awk '/^  Width:/ {print $2}' <<<"$info")
height=$(awk '/^  Height:/ {print $2}' <<<"$info")
[ "$width" = 642 ] && [ "$height" = 338 ] || fail "client size ${width}x$height, expected 642x338"

shoot() { xsession_shoot "$work/shot.rgb"; }
check() { /usr/bin/python3 "$here/hidpi_pixels.py" "$work/shot.rgb"; }

ok=0
for _ in $(seq 50); do
    shoot && check >/dev/null && { ok=1; break; }
    xsession_nudge
    sleep 0.1
done
import -window "$wid" "png:$work/shot.png" 2>/dev/null
[ "$ok" = 1 ] || fail "$(check)"

xsession_close_program "$demo_pid" "$work/trace.log" || fail "$close_error"
echo "PASS: 642x338 device pixels, two-pixel frames on every side, caption at device resolution, exit code 0"
