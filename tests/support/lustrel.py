"""What the end-to-end tests and the measuring tools share.

The X session itself (Xvfb, openbox, picom) and the program's launch are shell functions in
tests/e2e/xsession.sh; the Python run inside such a session imports this module for the rest:

  forms      a form's components as the real form reader makes them (lustrel-render --describe), and a form
             description written back from them
  pixels     screenshots as raw RGB, colours as forms store them, the frame arithmetic of a button
  traces     the program's LUSTREL_TRACE=1 lines, split into runs from "start" to "end"
  verdicts   figures judged against their targets, with one exit code
  session    whether a compositing manager runs; a program over AT-SPI; waiting for a condition

Run as a program it answers the shell: `lustrel.py compositor` exits 0 while a compositor runs, `lustrel.py
places [--form FILE]` prints "name left top width height enabled" per button and then "rest X Y", the point of
the form farthest from every button.
"""

import json
import os
import statistics
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
DEMO_FORM = os.path.join(ROOT, "demo", "Unit1.form")


# Forms ------------------------------------------------------------------------------------------------------------

def render_tool():
    """lustrel-render: $LUSTREL_RENDER, else the one in build/."""
    return os.environ.get("LUSTREL_RENDER") or os.path.join(ROOT, "build", "tools", "lustrel-render")


class Component:
    def __init__(self, entry):
        self.name, self.cls, self.caption = entry["name"], entry["class"], entry["caption"]
        self.left, self.top = entry.get("left", 0), entry.get("top", 0)
        self.width, self.height = entry.get("width", 0), entry.get("height", 0)
        self.stored = entry["properties"]  # [{"name", "kind", "value"}] in stored order
        # A property set twice keeps its last value, as the setter does.
        self.properties = {p["name"]: p["value"] for p in self.stored}

    def get(self, name, default=None):
        return self.properties.get(name, default)

    @property
    def enabled(self):
        return self.get("Enabled", True)

    @property
    def centre(self):
        return self.left + self.width // 2, self.top + self.height // 2


class Form:
    """The form (the first object) and its components, in stored order."""

    def __init__(self, objects):
        self.form, self.components = Component(objects[0]), [Component(o) for o in objects[1:]]

    @property
    def width(self):
        return self.form.width

    @property
    def height(self):
        return self.form.height

    def buttons(self):
        return [c for c in self.components if c.cls == "TLustrel"]

    def __getitem__(self, name):
        return next(c for c in self.components if c.name == name)

    def rest_point(self, margin=4):
        """The point of the client area farthest from every button: where a pointer rests between buttons."""
        def distance(x, y, b):
            dx = b.left - x if x < b.left else (x - b.left - b.width + 1 if x >= b.left + b.width else 0)
            dy = b.top - y if y < b.top else (y - b.top - b.height + 1 if y >= b.top + b.height else 0)
            return max(dx, dy)
        points = ((x, y) for x in range(margin, self.width - margin, 2) for y in range(margin, self.height - margin, 2))
        return max(points, key=lambda p: min(distance(*p, b) for b in self.buttons()))


def describe(form=None):
    """The form description in file `form` (the demo's compiled-in form when None), as the form reader reads it."""
    source = ["--demo"] if form is None else ["--form", form]
    out = subprocess.run([render_tool(), "--describe"] + source, check=True, capture_output=True, text=True)
    return Form(json.loads(out.stdout))


def _form_value(kind, value):
    if kind == "boolean":
        return "True" if value else "False"
    if kind == "set":
        return "[" + ", ".join(value) + "]"
    if kind == "string":
        pieces, quoted = [], ""
        for c in value:
            if c == "'" or " " <= c <= "~":
                quoted += "''" if c == "'" else c
                continue
            if quoted:
                pieces.append("'" + quoted + "'")
                quoted = ""
            pieces.append("#%d" % ord(c))
        if quoted or not pieces:
            pieces.append("'" + quoted + "'")
        return "".join(pieces)
    if kind == "binary":
        return "{" + value.upper() + "}"
    return str(value)


def form_text(objects):
    """A form description of `objects` ([(name, class, [(property, kind, value)])], the form first, its
    components after it): what the reader reads back into the same components."""
    def body(properties, indent):
        return ["%s%s = %s" % (indent, p, _form_value(k, v)) for p, k, v in properties]
    (name, cls, properties), children = objects[0], objects[1:]
    lines = ["object %s: %s" % (name, cls)] + body(properties, "  ")
    for name, cls, properties in children:
        lines += ["  object %s: %s" % (name, cls)] + body(properties, "    ") + ["  end"]
    return "\n".join(lines + ["end"]) + "\n"


def stored(component, skip=()):
    """A component's properties as form_text takes them, leaving out the names in `skip`."""
    return [(p["name"], p["kind"], p["value"]) for p in component.stored if p["name"] not in skip]


def gradient_stops(text):
    """The (position, colour) stops of a gradient's stored text ("V•4•0•16577000•424•...")."""
    fields = [f for f in text.split("\u2022") if f]
    return [(int(fields[i]), int(fields[i + 1])) for i in range(2, len(fields) - 1, 2)]


# Pixels -----------------------------------------------------------------------------------------------------------

def rgb(colour):
    """A colour as a form stores it (0x00BBGGRR) as (r, g, b)."""
    return colour & 0xFF, colour >> 8 & 0xFF, colour >> 16 & 0xFF


def lighten(c, n):
    return tuple(min(255, v + n) for v in c)


def blend(c, toward, weight):
    """c moved toward another colour by weight/255, rounded toward c."""
    return tuple(a + int((b - a) * weight / 255) for a, b in zip(c, toward))


class Shot:
    """A screenshot as raw 8-bit RGB, row after row (xsession_shoot, or `convert ... rgb:FILE`)."""

    def __init__(self, path, width, height):
        self.data, self.width, self.height = open(path, "rb").read(), width, height
        if len(self.data) != width * height * 3:
            raise ValueError("screenshot has %d bytes, expected %d" % (len(self.data), width * height * 3))

    def px(self, x, y):
        at = (y * self.width + x) * 3
        return tuple(self.data[at:at + 3])


def mismatches(shot, expected):
    """Lines for the (x, y, colour, what) rows whose pixel differs."""
    return ["%s at (%d, %d): %s, expected %s" % (what, x, y, shot.px(x, y), want)
            for x, y, want, what in expected if shot.px(x, y) != want]


# Traces -----------------------------------------------------------------------------------------------------------

def trace_lines(path, kinds=("hover", "shadow")):
    """(time ms, kind, name, step) of each whole trace line of the given kinds."""
    for raw in open(path, encoding="utf-8", errors="replace"):
        parts = raw.split()
        if len(parts) == 4 and parts[1] in kinds:
            try:
                yield float(parts[0]), parts[1], parts[2], parts[3]
            except ValueError:
                continue


class Runs:
    """A trace split into runs: each animation of a button from its "start" line to its "end" line, as lists of
    (time, step); a start before the end cuts a run off, and it is counted instead. first[kind] is (name, run) of
    the first run of that kind to start, whole or not."""

    def __init__(self, lines):
        self.whole, self.cut_off, self.first = [], 0, {}
        running = {}
        for t, kind, name, step in lines:
            key = (kind, name)
            if step == "start":
                self.cut_off += key in running
                running[key] = [(t, step)]
                self.first.setdefault(kind, (name, running[key]))
            elif key in running:
                running[key].append((t, step))
                if step == "end":
                    self.whole.append((kind, name, running.pop(key)))

    def of(self, kind, name=None):
        return [run for k, n, run in self.whole if k == kind and (name is None or n == name)]


def duration(run):
    return run[-1][0] - run[0][0]


def pauses(run, ends=True):
    """The pauses between consecutive lines of a run; without its start and end lines when `ends` is false."""
    times = [t for t, step in run if ends or step not in ("start", "end")]
    return [b - a for a, b in zip(times, times[1:])]


class TraceFollower:
    """A trace still being written, read on as it grows: the (kind, name, step) of each whole line."""

    def __init__(self, path):
        self.path, self.offset, self.partial, self.events = path, 0, b"", []

    def poll(self):
        with open(self.path, "rb") as f:
            f.seek(self.offset)
            chunk = f.read()
        self.offset += len(chunk)
        lines = (self.partial + chunk).split(b"\n")
        self.partial = lines.pop()
        for line in lines:
            parts = line.decode("utf-8", "replace").split()
            if len(parts) == 4 and parts[1] in ("hover", "shadow"):
                self.events.append(tuple(parts[1:]))

    def of(self, kind, name, since=0):
        return [step for k, n, step in self.events[since:] if k == kind and n == name]


# Verdicts ---------------------------------------------------------------------------------------------------------

class Verdicts:
    """Figures against their targets: judge() says met or MISSED and remembers the misses."""

    def __init__(self):
        self.missed = []

    def judge(self, label, ok):
        if not ok:
            self.missed.append(label)
        return "met" if ok else "MISSED"

    def at_most(self, label, value, target):
        """"<= target met" (or MISSED) for a figure with an upper bound; empty where it has none."""
        if target is None:
            return ""
        return f"<= {target:<4} {self.judge(label, value <= target)}"

    def summary(self):
        return "all targets met" if not self.missed else "MISSED: " + ", ".join(self.missed)

    def exit_code(self):
        return 1 if self.missed else 0


def quantile(sorted_values, fraction):
    return sorted_values[min(len(sorted_values) - 1, int(fraction * len(sorted_values)))]


def median(values):
    return statistics.median(values)


# Session ----------------------------------------------------------------------------------------------------------

def compositor_running():
    """Whether a compositing manager owns _NET_WM_CM_S<screen> on $DISPLAY (python3-xlib)."""
    from Xlib import X, display
    d = display.Display()
    try:
        return d.get_selection_owner(d.intern_atom("_NET_WM_CM_S%d" % d.get_default_screen())) != X.NONE
    finally:
        d.close()


def accessible_application(pid):
    """The AT-SPI application of process `pid` among the desktop's, or None; the caller has initialised Atspi."""
    from gi.repository import Atspi
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if app is not None and app.get_process_id() == pid:
            return app
    return None


def with_role(node, role):
    """The accessible objects of `role` below `node` (an AT-SPI object), depth first."""
    found = []
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        if child is None:
            continue
        if child.get_role() == role:
            found.append(child)
        found += with_role(child, role)
    return found


def fail(message):
    """A check's end: a FAIL line on standard output, then exit status 1."""
    print("FAIL:", message)
    sys.exit(1)


def until(what, probe, seconds=20, fail=fail):
    """The first true result of probe() within the time; else fail(message)."""
    deadline = time.monotonic() + seconds
    while True:
        result = probe()
        if result:
            return result
        if time.monotonic() > deadline:
            return fail("%s: not within %d s" % (what, seconds))
        time.sleep(0.1)


def main(arguments):
    if arguments[:1] == ["compositor"]:
        try:
            return 0 if compositor_running() else 1
        except Exception:
            return 1
    if arguments[:1] == ["places"]:
        form = describe(arguments[2] if arguments[1:2] == ["--form"] else None)
        for b in form.buttons():
            print(b.name, b.left, b.top, b.width, b.height, int(b.enabled))
        print("rest", *form.rest_point())
        return 0
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
