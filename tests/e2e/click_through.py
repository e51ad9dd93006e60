#!/usr/bin/python3
"""Whether an X window is override-redirect and click-through (an empty input shape), as a shadow's window must be.

  click_through.py WINDOW_ID      exit 0 when it is; else the reason on standard error
"""

import sys

from Xlib import display
from Xlib.ext import shape

d = display.Display()
w = d.create_resource_object("window", int(sys.argv[1]))
if not w.get_attributes().override_redirect:
    sys.exit("not override-redirect")
# Click-through: an empty input shape.
rects = w.shape_get_rectangles(shape.SK.Input).rectangles if d.has_extension("SHAPE") else None
if rects:
    sys.exit("input shape: %s" % rects)
