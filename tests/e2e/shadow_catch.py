#!/usr/bin/python3
"""Waits for the next window titled "Shadow" to be mapped and checks it as it appears: override-redirect and
click-through (an empty input shape). Watching the root's events rather than polling catches a shadow that is
gone again within a fraction of a second on a loaded machine.

  shadow_catch.py READY_FILE [SECONDS]   touches READY_FILE once it watches; exit 0 when a shadow window mapped
                                         and passed, else the reason on standard error
"""

import pathlib
import sys
import time

from Xlib import X, display
from Xlib.ext import shape

d = display.Display()
root = d.screen().root
root.change_attributes(event_mask=X.SubstructureNotifyMask)
d.sync()
pathlib.Path(sys.argv[1]).touch()
deadline = time.monotonic() + float(sys.argv[2] if len(sys.argv) > 2 else 10)
while time.monotonic() < deadline:
    if not d.pending_events():
        time.sleep(0.002)
        continue
    event = d.next_event()
    if event.type != X.MapNotify:
        continue
    try:
        if event.window.get_wm_name() != "Shadow":
            continue
        if not event.window.get_attributes().override_redirect:
            sys.exit("the Shadow window is not override-redirect")
        rects = event.window.shape_get_rectangles(shape.SK.Input).rectangles if d.has_extension("SHAPE") else None
    except Exception as error:  # the window went between the event and the question
        sys.exit("the Shadow window went before it could be checked: %s" % error)
    if rects:
        sys.exit("the Shadow window takes input: %s" % rects)
    sys.exit(0)
sys.exit("no window titled Shadow was mapped")
