#!/usr/bin/python3
"""Hovers and clicks the plain program's buttons under the lustrel style on the X server, and watches.

  style_watch.py --trace FILE --places FILE --window WID --screenshot FILE

- The pointer on "about": its hover fade runs its ticks to the end (the program's trace, LUSTREL_TRACE=1).
- A click on "flat": a window titled "Shadow" is mapped, override-redirect, whose rectangle reaches beyond the
  program's window, with an empty input shape (it takes no input); a screenshot of the screen is saved meanwhile;
  the window goes when the effect ends.

Run with Debian's python3 (python3-xlib). Exit code 0 when every check passed; the failures go to stdout.
"""

import argparse
import os
import subprocess
import sys
import time

from Xlib import X, display
from Xlib.ext import shape

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from lustrel import TraceFollower  # noqa: E402

TIMEOUT = 20.0


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--trace", required=True)
    parser.add_argument("--places", required=True)
    parser.add_argument("--window", required=True, type=lambda v: int(v, 0))
    parser.add_argument("--screenshot", required=True)
    args = parser.parse_args()

    places = {}
    for line in open(args.places):
        name, x, y, w, h = line.split()
        places[name] = tuple(int(v) for v in (x, y, w, h))
    d = display.Display()
    root = d.screen().root
    window = d.create_resource_object("window", args.window)
    origin = window.translate_coords(root, 0, 0)
    left, top = -origin.x, -origin.y
    geometry = window.get_geometry()
    program = (left, top, left + geometry.width, top + geometry.height)
    failures = []
    trace = TraceFollower(args.trace)

    def centre(name):
        x, y, w, h = places[name]
        return left + x + w // 2, top + y + h // 2

    def wait_for(condition):
        end = time.monotonic() + TIMEOUT
        while time.monotonic() < end:
            trace.poll()
            if condition():
                return True
            time.sleep(0.01)
        return False

    # Hover: the fade's ticks, then its end, on the plain QPushButton named "about".
    x, y = centre("about")
    subprocess.run(["xdotool", "mousemove", str(x), str(y)], check=True)
    if not wait_for(lambda: "end" in trace.of("hover", "about")):
        failures.append(f"no hover fade ran to its end on 'about': {trace.of('hover', 'about')}")
    elif len(set(trace.of("hover", "about"))) < 10:
        failures.append(f"the fade on 'about' took too few ticks: {trace.of('hover', 'about')}")

    # Click: the effect's window.
    since = len(trace.events)
    root.change_attributes(event_mask=X.SubstructureNotifyMask)
    d.sync()
    x, y = centre("flat")
    subprocess.run(["xdotool", "mousemove", str(x), str(y), "click", "1"], check=True)
    shadow = None
    end = time.monotonic() + TIMEOUT
    while shadow is None and time.monotonic() < end:
        while d.pending_events():
            event = d.next_event()
            if event.type == X.MapNotify and event.override:
                name = event.window.get_wm_name() or ""
                if name == "Shadow":
                    shadow = event.window
        time.sleep(0.002)
    if shadow is None:
        failures.append("no window titled Shadow was mapped after the click")
    else:
        g = shadow.get_geometry()
        at = shadow.translate_coords(root, 0, 0)
        rect = (-at.x, -at.y, -at.x + g.width, -at.y + g.height)
        subprocess.run(["import", "-window", "root", args.screenshot], check=False)
        beyond = rect[0] < program[0] or rect[1] < program[1] or rect[2] > program[2] or rect[3] > program[3]
        if not beyond:
            failures.append(f"the effect's window {rect} lies within the program's window {program}")
        if not shadow.get_attributes().override_redirect:
            failures.append("the effect's window is not override-redirect")
        rectangles = shadow.shape_get_rectangles(shape.SK.Input).rectangles
        if rectangles:
            failures.append(f"the effect's window takes input: input shape {rectangles}")
        print(f"the effect's window at {rect}, the program's window at {program}; screenshot {args.screenshot}")
    if not wait_for(lambda: "end" in trace.of("shadow", "flat", since)):
        failures.append(f"the effect on 'flat' did not end: {trace.of('shadow', 'flat', since)}")

    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
