#!/usr/bin/env bash
# The demo at QT_SCALE_FACTOR=2 on a private X server: the window is twice the size in device pixels, each
# one-pixel frame is two device pixels of its colour on every side, and the captions are drawn at device
# resolution rather than enlarged from a 1x image.
#   hidpi_e2e.sh path/to/lustrel-demo
set -uo pipefail

demo=${1:?usage: hidpi_e2e.sh path/to/lustrel-demo}
here=$(cd "$(dirname "$0")" && pwd)
. "$here/xsession.sh"
xsession_workdir
trap xsession_stop EXIT

xsession_start || fail "no X session"
xdotool mousemove 0 0 # away from every button

QT_SCALE_FACTOR=2 "$demo" >"$work/demo.log" 2>&1 &
demo_pid=$!
xsession_track "$demo_pid"
xsession_find_window '^TLustrel Example$' || fail "no window within 20 s: $(cat "$work/demo.log")"

info=$(xwininfo -id "$wid")
width=$(awk '/^  Width:/ {print $2}' <<<"$info")
height=$(awk '/^  Height:/ {print $2}' <<<"$info")
[ "$width" = 642 ] && [ "$height" = 338 ] || fail "client size ${width}x$height, expected 642x338"

shoot() { xsession_shoot "$work/shot.rgb"; }
check() {
    python3 - "$work/shot.rgb" <<'PY'
import sys

data = open(sys.argv[1], "rb").read()
W, H = 642, 338
if len(data) != W * H * 3:
    sys.exit("screenshot has %d bytes, expected %d" % (len(data), W * H * 3))
px = lambda x, y: tuple(data[(y * W + x) * 3:(y * W + x) * 3 + 3])
rgb = lambda c: (c & 0xFF, c >> 8 & 0xFF, c >> 16 & 0xFF)
lighten = lambda c, n: tuple(min(255, v + n) for v in c)
bad = []
def expect(x, y, want, what):
    if px(x, y) != want:
        bad.append("%s at device (%d, %d): %s, expected %s" % (what, x, y, px(x, y), want))

# Lustrel1 (97 x 25 at 8, 8; round; focused at start): device rectangle 194 x 50 at 16, 16.
L, T, R, B = 16, 16, 16 + 194, 16 + 50
frame, inner = rgb(12161911), lighten(rgb(12161911), 100)
for x in range(L + 4, R - 4, 5):
    for y in (T, T + 1, B - 2, B - 1):
        expect(x, y, frame, "Lustrel1 frame row")
    for y in (T + 2, T + 3, B - 4, B - 3):
        expect(x, y, inner, "Lustrel1 inner frame row")
for y in range(T + 4, B - 4, 3):
    for x in (L, L + 1, R - 2, R - 1):
        expect(x, y, frame, "Lustrel1 frame column")
    for x in (L + 2, L + 3, R - 4, R - 3):
        expect(x, y, inner, "Lustrel1 inner frame column")
expect(L + 8, T + 20, rgb(14463367), "Lustrel1 focused face below the step")

# The caption "Perspective": about twice as tall as at 1x (its font is 12 pixels high there), and drawn at
# device resolution.
face = {px(L + 8, y) for y in range(T + 4, B - 4)}
ink = [(x, y) for y in range(T + 4, B - 4) for x in range(L + 8, R - 8) if px(x, y) not in face]
if not ink:
    bad.append("no caption ink in Lustrel1")
else:
    rows = [y for _, y in ink]
    if not 14 <= max(rows) - min(rows) + 1 <= 32:
        bad.append("caption ink is %d device rows tall" % (max(rows) - min(rows) + 1))
    # The face is a vertical gradient, so only the caption can make two pixels of one row differ; an image
    # enlarged from 1x repeats each pixel, so pixels 2i and 2i + 1 of a row would never differ.
    mixed = sum(1 for x in range(L + 8, R - 8, 2) for y in range(T + 4, B - 4) if px(x, y) != px(x + 1, y))
    if mixed < 20:
        bad.append("only %d device pixel pairs differ in the caption: enlarged, not drawn at device pixels" % mixed)
for line in bad[:10]:
    print(line)
sys.exit(1 if bad else 0)
PY
}

ok=0
for _ in $(seq 50); do
    shoot && check >/dev/null && { ok=1; break; }
    xsession_nudge
    sleep 0.1
done
import -window "$wid" "png:$work/shot.png" 2>/dev/null
[ "$ok" = 1 ] || fail "$(check)"

xsession_close_program "$demo_pid" "$work/demo.log" || fail "$close_error"
echo "PASS: 642x338 device pixels, two-pixel frames on every side, caption at device resolution, exit code 0"
