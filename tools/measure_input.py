#!/usr/bin/python3
"""Real input on the running demo, measured: tools/measure_input.sh runs it once per phase and program.

  measure_input.py drive --input clicks|keys --seconds S --pid PID --window WID --trace FILE --counts FILE
                         --servers PID... --label LABEL >>RESULTS
      clicks: the pointer goes from button to button as a quick hand does, about 10 clicks a second, crossing
              the buttons between (hover fades on and off); keys: the first button takes the focus and Space is
              held for the whole stretch, so the server repeats it (its rate comes from the X server's options).
      Prints one JSON line of figures over the stretch (plus the animations' ends after it).
  measure_input.py report RESULTS
      The median of each figure over the rounds, with the smallest and largest, per input and program.

Figures: round trips (waits for a reply) and writes on the program's X connection, from tools/xcb_count.cpp
preloaded into the program; the time it spent blocked in round trips; the CPU of the program, the X server and
the compositor; from a click to a shadow's window mapped (seen by a client of our own watching the root window);
and the ticks of the animations off 10 ms ± 5, from the program's trace (LUSTREL_TRACE=1).
"""

import argparse
import json
import os
import statistics
import struct
import sys
import threading
import time

from Xlib import X, XK, display
from Xlib.ext import xtest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "support"))
from lustrel import Runs, describe, pauses, quantile, trace_lines  # noqa: E402

CLICKS_PER_SECOND = 10
STEPS_BETWEEN = 4        # motion events on the way from one button to the next
AFTER_MS = 600           # the last fade (190 ms) and shadow (200 ms) end within this


def cpu_ms(pid):
    """User and system time of a process so far, in milliseconds."""
    try:
        fields = open("/proc/%d/stat" % pid).read().rsplit(")", 1)[1].split()
    except OSError:
        return 0.0
    return (int(fields[11]) + int(fields[12])) * 1000.0 / os.sysconf("SC_CLK_TCK")


def counts(path):
    """(round trips, ns blocked in them, writes, bytes written) so far, from xcb_count.cpp's file."""
    try:
        data = open(path, "rb").read(64)
    except OSError:
        return (0, 0, 0, 0)
    return struct.unpack("<8Q", data.ljust(64, b"\0"))[:4] if data else (0, 0, 0, 0)


class MapWatcher(threading.Thread):
    """The times (monotonic, s) at which an override-redirect window was mapped on the root: a shadow's window."""

    def __init__(self):
        super().__init__(daemon=True)
        self.display = display.Display()
        self.display.screen().root.change_attributes(event_mask=X.SubstructureNotifyMask)
        self.display.sync()
        self.maps, self.creates = [], 0

    def run(self):
        while True:
            event = self.display.next_event()
            now = time.monotonic()
            if event.type == X.MapNotify and event.override:
                self.maps.append(now)
            elif event.type == X.CreateNotify and event.override:
                self.creates += 1


def drive_clicks(d, origin, buttons, seconds):
    """Clicks the buttons in turn; returns the times (monotonic, s) of the releases, where a click is decided."""
    releases = []
    x, y = origin
    period = 1.0 / CLICKS_PER_SECOND
    start = time.monotonic()
    i = 0
    while time.monotonic() - start < seconds:
        slot = start + i * period
        b = buttons[i % len(buttons)]
        tx, ty = origin[0] + b.centre[0], origin[1] + b.centre[1]
        for step in range(1, STEPS_BETWEEN + 1):
            xtest.fake_input(d, X.MotionNotify, x=x + (tx - x) * step // STEPS_BETWEEN,
                             y=y + (ty - y) * step // STEPS_BETWEEN)
            d.sync()
            time.sleep(max(0.0, slot + step * 0.012 - time.monotonic()))
        x, y = tx, ty
        xtest.fake_input(d, X.ButtonPress, 1)
        d.sync()
        time.sleep(max(0.0, slot + 0.075 - time.monotonic()))
        xtest.fake_input(d, X.ButtonRelease, 1)
        d.sync()
        releases.append(time.monotonic())
        i += 1
        time.sleep(max(0.0, start + i * period - time.monotonic()))
    return releases


def focus_first(d, origin, buttons):
    """Gives the first button the focus with a click, and takes the pointer off it."""
    b = buttons[0]
    xtest.fake_input(d, X.MotionNotify, x=origin[0] + b.centre[0], y=origin[1] + b.centre[1])
    xtest.fake_input(d, X.ButtonPress, 1)
    xtest.fake_input(d, X.ButtonRelease, 1)
    # The pointer leaves the button, so that only the key moves it.
    xtest.fake_input(d, X.MotionNotify, x=origin[0] + 2, y=origin[1] + 2)
    d.sync()
    time.sleep(AFTER_MS / 1000)


def late_ticks(lines):
    """(pauses, off 10 ms ± 5, 99th percentile, longest) between the ticks of the animations that ran whole."""
    runs = Runs(iter(lines))
    gaps = sorted(g for kind in ("hover", "shadow") for r in runs.of(kind) for g in pauses(r, ends=False))
    if not gaps:
        return 0, 0, 0.0, 0.0
    return len(gaps), sum(abs(g - 10.0) > 5.0 for g in gaps), quantile(gaps, 0.99), gaps[-1]


def drive(args):
    d = display.Display()
    screen = d.screen()
    client = d.create_resource_object("window", args.window)
    at = screen.root.translate_coords(client, 0, 0)
    origin = (at.x, at.y)
    buttons = [b for b in describe().buttons() if b.enabled]
    watcher = MapWatcher()
    watcher.start()
    space = d.keysym_to_keycode(XK.string_to_keysym("space"))

    if args.input == "keys":
        focus_first(d, origin, buttons)
    start_ms = time.monotonic() * 1000
    before = (counts(args.counts), cpu_ms(args.pid), [cpu_ms(p) for p in args.servers])
    maps_before = len(watcher.maps)
    creates_before = watcher.creates
    if args.input == "clicks":
        releases = drive_clicks(d, origin, buttons, args.seconds)
    else:
        releases = []
        xtest.fake_input(d, X.KeyPress, space)
        d.sync()
        time.sleep(args.seconds)
        xtest.fake_input(d, X.KeyRelease, space)
        d.sync()
    end_ms = time.monotonic() * 1000
    time.sleep(AFTER_MS / 1000)
    after = (counts(args.counts), cpu_ms(args.pid), [cpu_ms(p) for p in args.servers])
    wall = (time.monotonic() * 1000 - start_ms) / 1000
    maps = watcher.maps[maps_before:]

    # From each click to the first shadow's window mapped after it and before the next click.
    delays = []
    for i, t in enumerate(releases):
        limit = releases[i + 1] if i + 1 < len(releases) else t + 0.5
        first = next((m for m in maps if t <= m < limit), None)
        if first is not None:
            delays.append((first - t) * 1000)
    delays.sort()

    lines = [line for line in trace_lines(args.trace) if start_ms <= line[0] <= end_ms + AFTER_MS]
    pause_count, off, p99, longest = late_ticks(lines)
    trips, blocked_ns, writes, written = (a - b for a, b in zip(after[0], before[0]))
    result = {
        "label": args.label, "input": args.input, "seconds": round(wall, 3),
        "clicks": len(releases),
        "shadows": sum(1 for _, kind, _, step in lines if kind == "shadow" and step == "start"),
        "fades": sum(1 for _, kind, _, step in lines if kind == "hover" and step == "start"),
        "round_trips": trips,
        "blocked_ms": blocked_ns / 1e6,
        "writes": writes,
        "kbytes": written / 1024,
        "cpu_ms_per_s": (after[1] - before[1]) / wall,
        "server_cpu_ms_per_s": [(a - b) / wall for a, b in zip(after[2], before[2])],
        "windows_created": watcher.creates - creates_before,
        "maps": len(maps),
        "click_to_map_ms": delays,
        "tick_pauses": pause_count, "ticks_off": off, "pause_p99_ms": p99, "pause_max_ms": longest,
    }
    print(json.dumps(result))
    return 0


def report(path):
    rows = [json.loads(line) for line in open(path) if line.strip()]
    groups = {}
    for r in rows:
        groups.setdefault((r["input"], r["label"]), []).append(r)

    def spread(values, fmt="%.1f"):
        values = sorted(values)
        if not values:
            return "-"
        return (fmt % statistics.median(values)) + " [" + (fmt % values[0]) + ".." + (fmt % values[-1]) + "]"

    for (kind, label), runs in sorted(groups.items()):
        per = [max(1, r["clicks"]) if kind == "clicks" else r["seconds"] for r in runs]
        unit = "click" if kind == "clicks" else "s"
        delays = sorted(d for r in runs for d in r["click_to_map_ms"])
        print(f"== {kind}, {label}: {len(runs)} rounds, median [least..most] over the rounds")
        print(f"  clicks {spread([r['clicks'] for r in runs], '%d')}, shadows started {spread([r['shadows'] for r in runs], '%d')},"
              f" fades started {spread([r['fades'] for r in runs], '%d')} in {spread([r['seconds'] for r in runs])} s")
        print(f"  round trips per {unit} {spread([r['round_trips'] / p for r, p in zip(runs, per)], '%.2f')},"
              f" blocked in them {spread([r['blocked_ms'] / r['seconds'] for r in runs], '%.3f')} ms/s")
        shadows = [max(1, r["shadows"]) for r in runs]
        print(f"  per shadow started: round trips {spread([r['round_trips'] / n for r, n in zip(runs, shadows)], '%.2f')},"
              f" blocked {spread([r['blocked_ms'] / n for r, n in zip(runs, shadows)], '%.3f')} ms, program CPU"
              f" {spread([r['cpu_ms_per_s'] * r['seconds'] / n for r, n in zip(runs, shadows)], '%.2f')} ms")
        print(f"  writes to the server per s {spread([r['writes'] / r['seconds'] for r in runs])},"
              f" KiB per s {spread([r['kbytes'] / r['seconds'] for r in runs])}")
        print(f"  CPU ms per s: program {spread([r['cpu_ms_per_s'] for r in runs])}, X server"
              f" {spread([r['server_cpu_ms_per_s'][0] for r in runs if r['server_cpu_ms_per_s']])}, compositor"
              f" {spread([r['server_cpu_ms_per_s'][1] for r in runs if len(r['server_cpu_ms_per_s']) > 1])}")
        print(f"  windows created {spread([r['windows_created'] for r in runs], '%d')},"
              f" mapped {spread([r['maps'] for r in runs], '%d')}")
        if delays:
            print(f"  click to shadow's window mapped: {len(delays)} clicks, median {statistics.median(delays):.2f},"
                  f" 90th {quantile(delays, 0.9):.2f}, max {delays[-1]:.2f} ms")
        print(f"  tick pauses {spread([r['tick_pauses'] for r in runs], '%d')}, off 10 ± 5 ms"
              f" {spread([r['ticks_off'] for r in runs], '%d')}, 99th {spread([r['pause_p99_ms'] for r in runs], '%.2f')}"
              f" ms, longest {spread([r['pause_max_ms'] for r in runs], '%.2f')} ms")
    return 0


def main():
    if sys.argv[1:2] == ["report"]:
        return report(sys.argv[2])
    parser = argparse.ArgumentParser()
    parser.add_argument("command", choices=("drive",))
    parser.add_argument("--input", choices=("clicks", "keys"), required=True)
    parser.add_argument("--seconds", type=float, default=10)
    parser.add_argument("--pid", type=int, required=True)
    parser.add_argument("--window", type=lambda s: int(s, 0), required=True)
    parser.add_argument("--trace", required=True)
    parser.add_argument("--counts", required=True)
    parser.add_argument("--servers", type=int, nargs="*", default=[])
    parser.add_argument("--label", required=True)
    return drive(parser.parse_args())


if __name__ == "__main__":
    sys.exit(main())
