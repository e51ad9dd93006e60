#!/usr/bin/python3
"""The demo's window at device pixel ratio 2, read by pixel: Lustrel1's one-pixel frames are two device pixels of
their colour on every side, and its caption is drawn at device resolution, not enlarged from a 1x image.

  hidpi_pixels.py SHOT.rgb    exit 0 when all holds; what does not goes to stdout
"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from lustrel import Shot, describe, lighten, rgb  # noqa: E402

RATIO = 2


def main(shot_path):
    form = describe()
    shot = Shot(shot_path, form.width * RATIO, form.height * RATIO)
    px = shot.px
    bad = []

    def expect(x, y, want, what):
        if px(x, y) != want:
            bad.append("%s at device (%d, %d): %s, expected %s" % (what, x, y, px(x, y), want))

    # Lustrel1 (round; focused at start) in device pixels.
    b = form["Lustrel1"]
    L, T = b.left * RATIO, b.top * RATIO
    R, B = L + b.width * RATIO, T + b.height * RATIO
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
    print("\n".join(bad[:10]))
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
