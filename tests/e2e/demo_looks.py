#!/usr/bin/python3
"""The demo's window as it opens, read by pixel from a screenshot: each button's frame, inner frame, softened
corners and face in the look its state gives, and Lustrel8's stored icon.

  demo_looks.py SHOT.rgb [focus-only]    exit 0 when every pixel is as expected; the differences go to stdout
"""

import os
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from lustrel import Shot, blend, describe, lighten, mismatches, rgb  # noqa: E402


def corner(frame, increment):
    return blend(lighten(rgb(frame), increment), rgb(frame), 150)


def icon_pixels(data):
    """(x, y, (r, g, b)) of each opaque pixel of a stored 32 × 32, 32-bit icon (after the picture's class name)."""
    ico = bytes.fromhex(data)[6:]
    offset = struct.unpack_from("<I", ico, 18)[0]
    pixels = ico[offset + 40:offset + 40 + 32 * 32 * 4]
    for iy in range(32):
        for ix in range(32):
            b, g, r, a = pixels[((31 - iy) * 32 + ix) * 4:((31 - iy) * 32 + ix) * 4 + 4]
            if a == 255:
                yield ix, iy, (r, g, b)


def main(shot_path, only_focus):
    form = describe()
    shot = Shot(shot_path, form.width, form.height)
    b = {c.name: c for c in form.buttons()}

    def at(name, x, y):
        return b[name].left + x, b[name].top + y

    # A face pixel at the first row below a gradient's step has exactly the colour of the stop after the step.
    expect = [(*at("Lustrel1", 4, 10), rgb(14463367), "Lustrel1 face below the step, focused gradient")]
    if not only_focus:
        background = shot.px(120, 5)
        expect += [
            # Lustrel1: focused frame, inner frame +100, softened corner, cut corner shows the form.
            (*at("Lustrel1", 40, 0), rgb(12161911), "Lustrel1 frame"),
            (*at("Lustrel1", 40, 1), lighten(rgb(12161911), 100), "Lustrel1 inner frame"),
            (*at("Lustrel1", 1, 1), corner(12161911, 100), "Lustrel1 softened corner"),
            (*at("Lustrel1", 0, 0), background, "Lustrel1 cut corner"),
            # Lustrel4: disabled frame, its inner frame, disabled face.
            (*at("Lustrel4", 40, 0), rgb(13224393), "Lustrel4 frame"),
            (*at("Lustrel4", 40, 1), lighten(rgb(13224393), 100), "Lustrel4 inner frame"),
            (*at("Lustrel4", 4, 10), rgb(14935011), "Lustrel4 disabled face"),
            # Lustrel5: green frame and face.
            (*at("Lustrel5", 40, 0), rgb(7585144), "Lustrel5 frame"),
            (*at("Lustrel5", 40, 1), lighten(rgb(7585144), 100), "Lustrel5 inner frame"),
            (*at("Lustrel5", 4, 10), rgb(13825237), "Lustrel5 green face"),
            # Lustrel6: grey frame, inner frame with increment 131 (243), corners softened to 166.
            (*at("Lustrel6", 60, 0), rgb(7368816), "Lustrel6 frame"),
            (*at("Lustrel6", 60, 1), (243, 243, 243), "Lustrel6 inner frame"),
            (*at("Lustrel6", 1, 1), (166, 166, 166), "Lustrel6 top-left corner"),
            (*at("Lustrel6", b["Lustrel6"].width - 2, b["Lustrel6"].height - 2), (166, 166, 166),
             "Lustrel6 bottom-right corner"),
            (*at("Lustrel6", 4, 12), rgb(14540253), "Lustrel6 grey face"),
            # Lustrel8: blue normal frame and face; its icon is checked below.
            (*at("Lustrel8", 60, 0), rgb(12161911), "Lustrel8 frame"),
            (*at("Lustrel8", 157, 20), rgb(16048594), "Lustrel8 face"),
            (*at("Lustrel8", 3, 20), rgb(16048594), "Lustrel8 face left of the icon"),
        ]
        # Every opaque pixel of the stored icon appears at (4, 8) of Lustrel8.
        icon = list(icon_pixels(b["Lustrel8"].get("Icon.Data")))
        if len(icon) < 300:
            sys.exit("the stored icon has only %d opaque pixels" % len(icon))
        expect += [(*at("Lustrel8", 4 + x, 8 + y), colour, "Lustrel8 icon pixel (%d, %d)" % (x, y))
                   for x, y, colour in icon]
    bad = mismatches(shot, expect)
    print("\n".join(bad[:10]))
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], len(sys.argv) > 2))
