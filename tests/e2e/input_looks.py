#!/usr/bin/python3
"""Every button's look in a screenshot of the demo's window against the states expected.

  input_looks.py SHOT.rgb [Lustrel1=focused ...]

Buttons not named are normal, a disabled one disabled. A look is the frame's colour at the middle of the top edge
and the face's colour on the first row of the gradient's third stop, which is exactly that stop's colour: the
gradient fills rows 1 to height-1, and stop k starts at row 1 + position_k * (height - 2) / 1000 (integer
division). The face is read at x = 4, left of the centred caption, or at width - 4 beside an icon. Exit 0 when
all match, 3 with the differences on stdout, anything else for an error of the check.
"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from lustrel import Shot, describe, gradient_stops, rgb  # noqa: E402

STATES = ("Normal", "Hover", "Down", "Disabled", "Focused")


def main(shot_path, wanted):
    form = describe()
    shot = Shot(shot_path, form.width, form.height)
    want = dict(a.split("=") for a in wanted)
    buttons = {b.name: b for b in form.buttons()}
    unknown = set(want) - set(buttons)
    if unknown:
        sys.exit("no such buttons: %s" % sorted(unknown))
    bad = []
    for name, b in sorted(buttons.items()):
        state = want.get(name, "normal" if b.enabled else "disabled").capitalize()
        if state not in STATES:
            sys.exit("no state %s" % state)
        stops = gradient_stops(b.get(state + "Gradient.StoredString"))
        if len(stops) < 3:
            sys.exit("%s %s gradient has only %d stops" % (name, state, len(stops)))
        position, colour = stops[2]
        row = 1 + position * (b.height - 2) // 1000
        face_x = b.width - 4 if b.get("Icon.Data") else 4
        for what, x, y, expected in (("frame", b.left + b.width // 2, b.top, rgb(b.get(state + "Rect"))),
                                     ("face", b.left + face_x, b.top + row, rgb(colour))):
            got = shot.px(x, y)
            if got != expected:
                bad.append("%s %s at (%d, %d): %s, expected %s (%s)" % (name, what, x, y, got, expected, state))
    if bad:
        print("\n".join(bad))
        return 3
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2:]))
