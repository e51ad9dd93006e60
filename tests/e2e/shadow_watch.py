#!/usr/bin/python3
"""Clicks every enabled button of the running demo and watches its click shadow on the X server.

For each button: the pointer goes onto it and a first click gives it the focus; a second click starts the
shadow that is watched, and a third click lands on the button while that shadow covers it. Meanwhile the
windows created on the root, the active window and the client list are recorded from X events, and the screen
around the button is read again and again. The trace of the program (LUSTREL_TRACE=1) says when a shadow runs.

  --mode toplevel   the shadow is a window of its own titled "Shadow": override-redirect, never in the client
                    list, never activated, centred on the button, gone after the shadow's end
  --mode overlay    no window titled "Shadow" is ever mapped; the shadow is drawn inside the demo's window
Both: pixels just outside the button change while it runs, pixels beyond the largest margin the button's
EffectStyle allows never do, a click reaches the button through the shadow, and afterwards the screen is as
before the click.

Run with Debian's python3 (python3-xlib). Exit code 0 when every check passed; the failures go to stdout.
"""

import argparse
import math
import os
import subprocess
import sys
import time

from Xlib import X, display, error

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from lustrel import TraceFollower, describe  # noqa: E402

TIMEOUT = 20.0  # generous: only a fault makes a wait run out


class Failure(Exception):
    pass


# The demo's buttons as its form reader makes them -------------------------------------------------------------

class Button:
    def __init__(self, component):
        self.name, self.enabled = component.name, component.enabled
        self.left, self.top, self.width, self.height = component.left, component.top, component.width, component.height
        self.effect = component.get("EffectStyle", "esPerspective")

    def margins(self, a):
        """(alpha, dx, dy) of the tick with step a."""
        w, h = self.width, self.height
        if self.effect == "esPerspective":
            return a * 5 // 2, (100 - a) * w // 200, (100 - a) * h // 200
        if self.effect == "esRevers":
            return (100 - a) * 5 // 2, w * a // 200, h * a // 200
        s = math.sin(a * 0.031459)
        dx, dy = int(s * w * 0.25), int(s * h * 0.25)
        return (255 if self.effect == "esZoom" else abs(50 - a) * 4 + 55), dx, dy

    def largest_margins(self):
        ticks = [self.margins(a) for a in range(95, 0, -5)]
        return max(t[1] for t in ticks), max(t[2] for t in ticks)


def running(steps):
    """Whether the last start in a list of trace steps has no end yet."""
    return "start" in steps and steps[::-1].index("start") < (steps[::-1] + ["end"]).index("end")


# The X server ----------------------------------------------------------------------------------------------------

class Screen:
    def __init__(self):
        self.d = display.Display()
        self.events = display.Display()  # a connection of its own, so that queries never swallow an event
        self.root = self.d.screen().root
        self.events.screen().root.change_attributes(event_mask=X.SubstructureNotifyMask | X.PropertyChangeMask)
        self.events.sync()
        atom = self.d.intern_atom
        self.active_atom, self.clients_atom = atom("_NET_ACTIVE_WINDOW"), atom("_NET_CLIENT_LIST")
        self.name_atom, self.utf8 = atom("_NET_WM_NAME"), atom("UTF8_STRING")
        self.windows = {}  # id -> what was seen of a child of the root
        self.maps = 0  # MapNotify events seen: a mark that later mappings pass
        self.active_seen = []
        self.clients_seen = []

    def window(self, wid):
        return self.d.create_resource_object("window", wid)

    def name_of(self, wid):
        try:
            w = self.window(wid)
            prop = w.get_full_property(self.name_atom, self.utf8)
            if prop is not None:
                return prop.value.decode("utf-8", "replace")
            name = w.get_wm_name()
            return name.decode("latin-1") if isinstance(name, bytes) else name
        except error.XError:
            return None

    def root_ids(self, atom):
        prop = self.root.get_full_property(atom, X.AnyPropertyType)
        return list(prop.value) if prop is not None else []

    def active(self):
        ids = self.root_ids(self.active_atom)
        return ids[0] if ids else 0

    def pump(self):
        while self.events.pending_events():
            e = self.events.next_event()
            # Only the places a window takes while mapped count: it may be made ahead of time, or kept unmapped
            # between shadows, at any place.
            if e.type == X.CreateNotify:
                self.windows[e.window.id] = {"override": bool(e.override), "name": None, "mapped_at": 0,
                                             "shown": False, "destroyed": False, "place": (e.x, e.y, e.width, e.height),
                                             "geometry": []}
            elif (e.type in (X.ConfigureNotify, X.MapNotify, X.UnmapNotify, X.DestroyNotify)
                  and e.window.id in self.windows):
                w = self.windows[e.window.id]
                if e.type == X.ConfigureNotify:
                    w["place"] = (e.x, e.y, e.width, e.height)
                    if w["shown"]:
                        w["geometry"].append(w["place"])
                    w["override"] = bool(e.override)
                elif e.type == X.UnmapNotify:
                    w["shown"] = False
                elif e.type == X.MapNotify:
                    self.maps += 1
                    w["mapped_at"], w["shown"] = self.maps, True
                    w["geometry"] = [w["place"]]
                    w["name"] = self.name_of(e.window.id)
                    if w["name"] == "Shadow":
                        self.clients_seen.append(self.root_ids(self.clients_atom))
                        self.active_seen.append(self.active())
                else:
                    w["destroyed"] = True
            elif e.type == X.PropertyNotify and e.atom == self.active_atom:
                self.active_seen.append(self.active())
            elif e.type == X.PropertyNotify and e.atom == self.clients_atom:
                self.clients_seen.append(self.root_ids(self.clients_atom))

    def gone(self, wid):
        """Destroyed, or unmapped and untitled: a window may be kept for the next shadow."""
        w = self.windows[wid]
        return w["destroyed"] or (not w["shown"] and self.name_of(wid) != "Shadow")

    def shadows(self, since):
        """The windows titled "Shadow" when last mapped, mapped after the mark `since` (a count of mappings)."""
        return {i: w for i, w in self.windows.items() if w["mapped_at"] > since and w["name"] == "Shadow"}

    def grab(self, rect):
        x, y, w, h = rect
        image = self.root.get_image(x, y, w, h, X.ZPixmap, 0xFFFFFFFF)
        if len(image.data) != w * h * 4:
            raise Failure("a screenshot of %dx%d has %d bytes" % (w, h, len(image.data)))
        return image.data


def pixel(data, rect, x, y):
    """The colour at root (x, y) of a grab of rect, as 0xRRGGBB."""
    i = ((y - rect[1]) * rect[2] + (x - rect[0])) * 4
    return data[i] | data[i + 1] << 8 | data[i + 2] << 16


def save_ppm(path, data, rect):
    with open(path, "wb") as f:
        f.write(b"P6 %d %d 255\n" % (rect[2], rect[3]))
        f.write(bytes(b for i in range(0, len(data), 4) for b in (data[i + 2], data[i + 1], data[i])))


def xdotool(*args):
    subprocess.run(["xdotool", *args], check=True, stdout=subprocess.DEVNULL)


# One button ------------------------------------------------------------------------------------------------------

class Check:
    def __init__(self, args, screen, trace, origin, button):
        self.args, self.screen, self.trace, self.b = args, screen, trace, button
        self.x, self.y = origin[0] + button.left, origin[1] + button.top  # root
        self.centre = (self.x + button.width // 2, self.y + button.height // 2)
        mdx, mdy = button.largest_margins()
        # The envelope of every tick's rectangle, one pixel wider for rounding; the grab adds a border around it.
        self.envelope = (self.x - mdx - 1, self.y - mdy - 1, button.width + 2 * mdx + 2, button.height + 2 * mdy + 2)
        border = 4
        rx, ry = max(0, self.envelope[0] - border), max(0, self.envelope[1] - border)
        screen_w, screen_h = screen.d.screen().width_in_pixels, screen.d.screen().height_in_pixels
        self.region = (rx, ry, min(screen_w, self.envelope[0] + self.envelope[2] + border) - rx,
                       min(screen_h, self.envelope[1] + self.envelope[3] + border) - ry)
        # Two columns on either side of the button, beside its middle half: every tick's margin covers them.
        rows = range(self.y + button.height // 4, self.y + button.height - button.height // 4)
        self.ring = [(x, y) for y in rows for x in (self.x - 2, self.x - 1, self.x + button.width,
                                                   self.x + button.width + 1)]
        ex, ey, ew, eh = self.envelope
        self.outside = [(x, y) for y in range(self.region[1], self.region[1] + self.region[3])
                        for x in range(self.region[0], self.region[0] + self.region[2])
                        if not (ex <= x < ex + ew and ey <= y < ey + eh)]

    def fail(self, message, data=None):
        if data is not None:
            path = os.path.join(os.environ.get("TMPDIR", "/tmp"), "lustrel-shadow-e2e-%s.ppm" % self.b.name)
            save_ppm(path, data, self.region)
            message += " (screenshot of the area: %s)" % path
        raise Failure("%s (%s, %s): %s" % (self.b.name, self.b.effect, self.args.mode, message))

    def pump(self):
        self.trace.poll()
        self.screen.pump()

    def mark(self):
        """Where the trace stands now: what comes after it follows what was done before."""
        self.pump()
        return len(self.trace.events)

    def wait(self, what, condition, timeout=TIMEOUT):
        end = time.monotonic() + timeout
        while True:
            self.pump()
            if condition():
                return
            if time.monotonic() > end:
                self.fail("no %s within %g s; trace of the button: hover %s, shadow %s" % (
                    what, timeout, self.trace.of("hover", self.b.name)[-25:], self.trace.of("shadow", self.b.name)[-25:]))
            time.sleep(0.005)

    def settle(self):
        """Waits until no animation of the button runs and the area stops changing; returns its pixels."""
        self.wait("end of the button's animations", lambda: not running(self.trace.of("hover", self.b.name)) and
                  not running(self.trace.of("shadow", self.b.name)))
        last = [self.screen.grab(self.region)]

        def stable():
            time.sleep(0.05)
            now = self.screen.grab(self.region)
            same, last[0] = now == last[0], now
            return same
        self.wait("steady screen around the button", stable)
        return last[0]

    def run(self):
        b, screen = self.b, self.screen
        # Onto the button from the form's background, so that the pointer enters it.
        xdotool("mousemove", "--sync", str(self.x + b.width + 3), str(self.y + b.height // 2))
        mark = self.mark()
        xdotool("mousemove", "--sync", *map(str, self.centre))
        self.wait("hover fade on entering", lambda: "end" in self.trace.of("hover", b.name, mark))
        fade = self.trace.of("hover", b.name, mark)
        if fade != ["start"] + [str(s) for s in range(5, 95, 5)] + ["end"]:
            self.fail("the hover fade's trace is %s" % fade)

        # First click: gives the button the focus (the reference below must not change with the focus) and
        # shows a shadow whose window is examined.
        self.settle()
        active = screen.active()
        screen.pump()
        known = screen.maps
        mark = self.mark()
        xdotool("click", "1")
        self.wait("shadow on the first click", lambda: "95" in self.trace.of("shadow", b.name, mark))
        if self.args.mode == "toplevel":
            self.wait("window titled 'Shadow' mapped",
                      lambda: bool(screen.shadows(known)))
        found = self.visible_shadows()
        if self.args.mode == "toplevel":
            self.pump()
            # Only a window that outlived the search had to be found.
            alive = [i for i in screen.shadows(known) if not screen.gone(i)]
            if alive and not set(alive) & set(found):
                self.fail("xdotool found no visible window titled 'Shadow' while %s existed" % [hex(i) for i in alive])
        self.wait("end of the first shadow", lambda: "end" in self.trace.of("shadow", b.name, mark))
        steps = self.trace.of("shadow", b.name, mark)
        if steps != ["start"] + [str(a) for a in range(95, 0, -5)] + ["end"]:
            self.fail("the shadow's trace is %s" % steps)
        if self.args.mode == "toplevel":
            self.wait("shadow window gone", lambda: all(screen.gone(i) for i in screen.shadows(known)), 5)
            self.check_windows(screen.shadows(known))
        else:
            if found:
                self.fail("a visible window titled 'Shadow' exists: %s" % found)
            mapped = list(screen.shadows(known))
            if mapped:
                self.fail("windows titled 'Shadow' were mapped on the root: %s" % mapped)
        if screen.active() != active or any(a != active for a in screen.active_seen):
            self.fail("the active window changed: %#x, then %s" % (active, [hex(a) for a in screen.active_seen]))

        # Second click, watched by pixel, and a third one on the button while the second's shadow covers it.
        reference = self.settle()
        screen.active_seen.clear()
        mark = self.mark()
        xdotool("click", "1")
        grabs, third = [], None
        end = time.monotonic() + TIMEOUT
        while True:
            self.pump()
            steps = self.trace.of("shadow", b.name, mark)
            if steps.count("start") == 1 and third is None and "90" in steps:
                xdotool("click", "1")
                third = len(steps)
            if "start" in steps and running(steps):
                grabs.append(self.screen.grab(self.region))
            if steps.count("end") == 2:
                break
            if time.monotonic() > end:
                self.fail("the shadows of the second and third click did not end within %g s: %s" % (TIMEOUT, steps))
            time.sleep(0.002)
        first = steps[:steps.index("end") + 1]
        if first[-2] == "5":
            self.fail("the third click came only after the shadow had ended: %s" % steps)
        if steps[len(first):] != ["start"] + [str(a) for a in range(95, 0, -5)] + ["end"]:
            self.fail("the click through the shadow did not restart it: %s" % steps)
        self.check_pixels(reference, grabs)

        # Nothing is left: no window titled "Shadow", and the area as before the click.
        if self.args.mode == "toplevel":
            self.wait("shadow windows gone",
                      lambda: all(screen.gone(i) for i in screen.shadows(known)), 5)
        left = subprocess.run(["xdotool", "search", "--name", "^Shadow$"], capture_output=True, text=True).stdout.split()
        if left:
            self.fail("windows titled 'Shadow' are left: %s" % left)
        after = self.settle()
        if after != reference:
            changed = sum(1 for x, y in self.outside + self.ring
                          if pixel(after, self.region, x, y) != pixel(reference, self.region, x, y))
            self.fail("%d pixels around the button differ from before the click" % changed, after)
        if screen.active() != active or any(a != active for a in screen.active_seen):
            self.fail("the active window changed during the clicks: %s" % [hex(a) for a in screen.active_seen])
        print("ok %s (%s, %s): %d screenshots during the shadows" % (b.name, b.effect, self.args.mode, len(grabs)))

    def visible_shadows(self):
        out = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Shadow$"], capture_output=True,
                             text=True).stdout
        return [int(i) for i in out.split()]

    def check_windows(self, shadows):
        if not shadows:
            self.fail("no window titled 'Shadow' was mapped")
        for wid, w in shadows.items():
            if not w["override"]:
                self.fail("the window %#x is managed by the window manager (not override-redirect)" % wid)
            for clients in self.screen.clients_seen:
                if wid in clients:
                    self.fail("the window %#x is in _NET_CLIENT_LIST" % wid)
            for x, y, width, height in w["geometry"]:
                cx2, cy2 = 2 * x + width, 2 * y + height  # doubled, so that half pixels compare exactly
                if abs(cx2 - (2 * self.x + self.b.width)) > 2 or abs(cy2 - (2 * self.y + self.b.height)) > 2:
                    self.fail("the window %#x at %dx%d+%d+%d is not centred on the button at %dx%d+%d+%d" % (
                        wid, width, height, x, y, self.b.width, self.b.height, self.x, self.y))

    def check_pixels(self, reference, grabs):
        if not grabs:
            self.fail("no screenshot could be taken while the shadow ran")
        region = self.region
        changed_ring = 0
        for data in grabs:
            for x, y in self.outside:
                if pixel(data, region, x, y) != pixel(reference, region, x, y):
                    self.fail("pixel (%d, %d) beyond the largest margin changed during the shadow: %06x, was %06x" % (
                        x, y, pixel(data, region, x, y), pixel(reference, region, x, y)), data)
            differ = sum(1 for x, y in self.ring if pixel(data, region, x, y) != pixel(reference, region, x, y))
            changed_ring = max(changed_ring, differ)
        if changed_ring * 2 < len(self.ring):
            self.fail("at most %d of the %d pixels just outside the button changed in %d screenshots" % (
                changed_ring, len(self.ring), len(grabs)), grabs[len(grabs) // 2])


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--mode", choices=("toplevel", "overlay"), required=True)
    parser.add_argument("--trace", required=True)
    parser.add_argument("--window", required=True, type=lambda s: int(s, 0))
    args = parser.parse_args()

    screen, trace = Screen(), TraceFollower(args.trace)
    # The window is activated once openbox has managed it; the checks below hold the activation still.
    end = time.monotonic() + TIMEOUT
    while screen.active() != args.window:
        if time.monotonic() > end:
            print("FAIL the demo's window %#x never became active (active: %#x)" % (args.window, screen.active()))
            return 1
        time.sleep(0.05)
    client = screen.window(args.window)
    origin = screen.root.translate_coords(client, 0, 0)
    failures = []
    for button in (Button(b) for b in describe().buttons()):
        if not button.enabled:
            continue
        try:
            Check(args, screen, trace, (origin.x, origin.y), button).run()
        except (Failure, subprocess.CalledProcessError, error.XError) as e:
            failures.append(str(e))
            print("FAIL %s" % e)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
