#!/usr/bin/python3
"""The figures of bench/run.sh: each benchmark's medians from its JSON output and their ratios against the
baselines measured in the same run, beside the targets.

  report.py gradient|paint|animation FILE.json    exit 1 when a ratio misses its target
  report.py widget FILE.json MEMORY.txt              the same for the thousand buttons and their memory
  report.py style FILE.json MEMORY.txt               a QPushButton under the lustrel style against Fusion
  report.py quick FILE.json                          the QML item against Qt Quick Controls
  report.py quick-opengl FILE.json                   the same on OpenGL (quick_bench with LUSTREL_BENCH_BACKEND)
  report.py studio FILE.json                         a stop change in the studio against a QPainter paint
  report.py startup FILE.txt                         the studio's start-up against the demo's
                                                     (the output of tools/measure_startup.sh)
"""

import json
import os
import re
import statistics
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "support"))
from lustrel import Verdicts  # noqa: E402

def memory_per_kind(path):
    """widget_memory's lines ("KIND kib-per-button N") as KIND -> [N, ...]; empty without the file."""
    per_kind = {}
    if os.path.exists(path):
        for line in open(path):
            fields = line.split()
            if len(fields) == 3 and fields[1] == "kib-per-button":
                per_kind.setdefault(fields[0], []).append(float(fields[2]))
    return per_kind


def gradient(path):

    # A filter that matches nothing leaves no results.
    if not os.path.exists(path) or not os.path.getsize(path):
        return 0
    runs = json.load(open(path))["benchmarks"]
    stats = {}  # (benchmark, size) -> {median, cv}
    for run in runs:
        m = re.match(r"BM_(\w+)/w:(\d+)/h:(\d+)", run["name"])
        if not m or run.get("error_occurred") or run.get("aggregate_name") not in ("median", "cv"):
            continue
        stats.setdefault((m[1], f"{m[2]}x{m[3]}"), {})[run["aggregate_name"]] = run["real_time"]

    names = ("Memset", "QtFill", "GradientVertical", "GradientHorizontal")
    sizes = sorted({size for _, size in stats}, key=lambda s: int(s.split("x")[0]) * int(s.split("x")[1]))
    targets = {("GradientVertical", "QtFill", "1920x1080"): 1.2,
               ("GradientVertical", "Memset", "97x25"): 3.0,
               ("GradientHorizontal", "QtFill", "1920x1080"): 1.5}

    def median(name, size):
        return stats.get((name, size), {}).get("median")

    print("\nmedian real time in ns (coefficient of variation over the repetitions)")
    print(f"{'':20}" + "".join(f"{s:>22}" for s in sizes))
    for name in names:
        cells = []
        for s in sizes:
            st = stats.get((name, s), {})
            cells.append(f"{st['median']:.1f} ({st.get('cv', 0) * 100:.0f}%)" if "median" in st else "-")
        print(f"{name:20}" + "".join(f"{c:>22}" for c in cells))

    print(f"\n{'ratio of medians':48}{'measured':>9}  target")
    verdicts = Verdicts()
    for name in ("GradientVertical", "GradientHorizontal"):
        for base in ("QtFill", "Memset"):
            for s in sizes:
                if median(name, s) is None or median(base, s) is None:
                    continue
                ratio = median(name, s) / median(base, s)
                label = f"{name} / {base} at {s}"
                verdict = verdicts.at_most(label, ratio, targets.get((name, base, s)))
                print(f"{name + ' / ' + base:36} at {s:>9}{ratio:9.2f}  {verdict}")
    return verdicts.exit_code()


def paint(path):

    if not os.path.exists(path) or not os.path.getsize(path):
        return 0
    runs = json.load(open(path))["benchmarks"]
    # A benchmark that found a wrong picture reports an error instead of figures.
    errors = {(run["name"].split("/min_time")[0], run.get("error_message", "")) for run in runs if run.get("error_occurred")}
    for name, message in sorted(errors):
        print(f"{name}: {message}")
    stats = {}  # (benchmark, case) -> {median, cv}
    for run in runs:
        m = re.match(r"BM_(\w+?)(?:/(\w+))?/min_time", run["name"])
        if not m or run.get("error_occurred") or run.get("aggregate_name") not in ("median", "cv"):
            continue
        stats.setdefault((m[1], m[2] or ""), {})[run["aggregate_name"]] = run["real_time"]

    states = ("Normal", "Hover", "Down", "Disabled", "Focused")
    rows = [(f"{s} 97x25", ("Paint", s), ("QtPaint", s), 0.3) for s in states]
    rows.append(("icon 161x49", ("PaintIcon", ""), ("QtPaintIcon", ""), None))
    rows.append(("Normal 97x25, text cache cleared", ("PaintUncached", ""), ("QtPaint", "Normal"), None))
    rows.append(("Normal 97x25 at ratio 1.5 / ratio 1", ("PaintRatio", "OneAndAHalf"), ("PaintRatio", "One"), None))
    rows.append(("Normal 97x25 at ratio 2 / ratio 1", ("PaintRatio", "Two"), ("PaintRatio", "One"), 4.5))
    rows.append(("shadow tick 97x25", ("Shadow", ""), ("QtShadow", ""), 0.5))
    rows.append(("shadow tick, icon 161x49", ("ShadowIcon", ""), ("QtShadowIcon", ""), 0.5))

    def cell(key):
        st = stats.get(key, {})
        return f"{st['median']:.0f} ({st.get('cv', 0) * 100:.0f}%)" if "median" in st else "-"

    print("\nbutton paint: median real time in ns (coefficient of variation over the repetitions); the baseline is QPainter,\nor the same paint at ratio 1")
    print(f"{'':34}{'Lustrel':>16}{'baseline':>16}{'ratio':>8}  target")
    verdicts = Verdicts()
    for label, paint, qt, target in rows:
        a, b = stats.get(paint, {}).get("median"), stats.get(qt, {}).get("median")
        if a is None and b is None:
            continue
        both = a is not None and b is not None
        ratio = f"{a / b:8.2f}" if both else f"{'-':>8}"
        verdict = verdicts.at_most(label, a / b, target) if both else ""
        print(f"{label:34}{cell(paint):>16}{cell(qt):>16}{ratio}  {verdict}")
    return 1 if errors else verdicts.exit_code()


def animation(path):

    if not os.path.exists(path) or not os.path.getsize(path):
        return 0
    stats = {}  # (benchmark, case, size) -> median
    for run in json.load(open(path))["benchmarks"]:
        m = re.match(r"BM_(\w+?)/(\w+)/w:(\d+)/h:(\d+)", run["name"])
        if m and not run.get("error_occurred") and run.get("aggregate_name") == "median":
            stats[(m[1], m[2], f"{m[3]}x{m[4]}")] = run["real_time"]

    print("\nhover tick (blend at opacity 45): median real time in ns")
    print(f"{'':24}{'GdiAlphaBlend':>16}{'QPainter':>16}{'ratio':>8}  target")
    verdicts = Verdicts()
    for case in ("InPlace", "Stretched"):
        for size in ("97x25", "161x49"):
            a, b = stats.get(("HoverTick", case, size)), stats.get(("QtHoverTick", case, size))
            if a is None or b is None:
                continue
            verdict = verdicts.at_most(f"{case} {size}", a / b, 0.7)
            print(f"{case + ' ' + size:24}{a:16.0f}{b:16.0f}{a / b:8.2f}  {verdict}")
    return verdicts.exit_code()


def widget(path, memory):

    stats = {}  # (benchmark, kind) -> {aggregate: run}
    if os.path.exists(path) and os.path.getsize(path):
        runs = json.load(open(path))["benchmarks"]
        for run in runs:
            if run.get("error_occurred"):
                print(f"{run['name']}: {run.get('error_message', '')}")
                stats.setdefault(("error", run["name"]), {})
                continue
            m = re.match(r"BM_(\w+)/(Lustrel|Qt)", run["name"])
            if m and run.get("aggregate_name"):
                stats.setdefault((m[1], m[2]), {})[run["aggregate_name"]] = run
    errors = any(key[0] == "error" for key in stats)

    def median(name, kind, field="real_time"):
        return stats.get((name, kind), {}).get("median", {}).get(field)

    print("\n1000 buttons of 97x25 in a grid: median in ms (Lustrel, QPushButton) and their ratio")
    print(f"{'':30}{'Lustrel':>10}{'Qt':>10}{'ratio':>8}  target")
    verdicts = Verdicts()
    for name, label, target in (("FirstPaint", "construction to first paint", 1.2), ("TenRepaints", "ten repaints", 0.5),
                                ("PaletteChange", "a palette change", None), ("FontChange", "a font change", None)):
        a, b = median(name, "Lustrel"), median(name, "Qt")
        if a is None or b is None:
            continue
        print(f"{label:30}{a:10.1f}{b:10.1f}{a / b:8.2f}  {verdicts.at_most(label, a / b, target)}")

    print("\npaint events per button and change (fewest, most over the buttons)")
    for name in ("PaletteChange", "FontChange"):
        for kind in ("Lustrel", "Qt"):
            lo, hi = median(name, kind, "paints_min"), median(name, kind, "paints_max")
            if lo is None:
                continue
            verdict = ""
            if kind == "Lustrel":
                verdict = f"target 1 {verdicts.judge(f'paint events on a {name}', lo == 1 and hi == 1)}"
            print(f"{name + ' ' + kind:30}{lo:6.2f}{hi:6.2f}  {verdict}")

    per_kind = memory_per_kind(memory)
    if "lustrel" in per_kind and "qt" in per_kind:
        a, b = statistics.median(per_kind["lustrel"]), statistics.median(per_kind["qt"])
        verdict = verdicts.at_most("resident memory per button", a / b, 1.3)
        print(f"\nresident memory per button, median of {len(per_kind['lustrel'])} processes each: "
              f"Lustrel {a:.1f} KiB, QPushButton {b:.1f} KiB, ratio {a / b:.2f}  {verdict}")
    elif os.path.exists(memory):
        print("widget_memory gave no figures")
        verdicts.judge("resident memory per button", False)
    return 1 if errors else verdicts.exit_code()


def style(path, memory):
    runs = json.load(open(path))["benchmarks"] if os.path.exists(path) and os.path.getsize(path) else []
    stats = {}
    for run in runs:
        if run.get("aggregate_name") == "median":
            stats[run["run_name"]] = run["real_time"]
        elif "aggregate_name" not in run and run["name"] not in stats:
            stats.setdefault("single " + run["name"], run["real_time"])
    def time(name):
        return stats.get(name, stats.get("single " + name))
    verdicts = Verdicts()
    fusion = time("BM_PaintAtRest_Fusion")
    print("\nthe lustrel style: a QPushButton of 97x25, median real time in ns, against Fusion's paint of it")
    for name, label, target in (("BM_PaintAtRest_Lustrel", "paint at rest", 1.0), ("BM_FadeTick_Lustrel", "a fade tick", 0.5)):
        a = time(name)
        if a is None or fusion is None:
            verdicts.judge(label, False)
            continue
        print(f"{label:30}{a:10.0f}{fusion:10.0f}{a / fusion:8.2f}  {verdicts.at_most(label, a / fusion, target)}")
    per_kind = memory_per_kind(memory)
    if "styled" in per_kind and "fusion" in per_kind:
        a, b = statistics.median(per_kind["styled"]), statistics.median(per_kind["fusion"])
        verdict = verdicts.judge("memory per styled button", a - b <= 1.0)
        print(f"resident memory per button: styled {a:.2f} KiB, Fusion {b:.2f} KiB, {a - b:+.2f} KiB  "
              f"target at most +1 KiB {verdict}")
    return verdicts.exit_code()


def quick(path):

    if not os.path.exists(path) or not os.path.getsize(path):
        return 0
    stats = {}
    for run in json.load(open(path))["benchmarks"]:
        m = re.match(r"BM_(\w+?)/", run["name"])
        if m and not run.get("error_occurred") and run.get("aggregate_name") == "median":
            stats[m[1]] = run["cpu_time"]  # processor time: a shared machine's waits are not the item's
    # What a fade adds to a frame: the hover frame less the same window's frame with nothing moving.
    for kind in ("Lustrel", "Controls"):
        if f"HoverFrame_{kind}" in stats and f"SettledFrame_{kind}" in stats:
            stats[f"FadeShare_{kind}"] = stats[f"HoverFrame_{kind}"] - stats[f"SettledFrame_{kind}"]
    # The target is on what the fade adds: the frame's paint and what reaches the scene graph. The rest of a
    # frame, the window's own (polish, sync, the grab's copy), is the same with nothing moving.
    rows = [("hover frame, the fade alone, item / Controls", "FadeShare_Lustrel", "FadeShare_Controls", 0.5),
            ("  whole frame, window and all, item / Controls", "HoverFrame_Lustrel", "HoverFrame_Controls", None),
            ("  settled frame, item / Controls", "SettledFrame_Lustrel", "SettledFrame_Controls", None),
            ("  empty window / Controls hover frame", "HoverFrame_EmptyWindow", "HoverFrame_Controls", None),
            ("hover frame 97x25, texture node / painted item", "HoverFrame_Lustrel", "HoverFrame_Painted", None),
            ("first frame, 200 buttons, item / Controls", "FirstFrame200_Lustrel", "FirstFrame200_Controls", 1.2)]
    print("\nQt Quick, software renderer: median processor time per iteration")
    for name in ("HoverFrame_Lustrel", "HoverFrame_Controls", "SettledFrame_Lustrel", "SettledFrame_Controls",
                 "HoverFrame_EmptyWindow", "HoverFrame_Painted"):
        if name in stats:
            print(f"  {name:46}{stats[name] / 1000:8.2f} us")
    for name in ("FirstFrame200_Lustrel", "FirstFrame200_Controls"):
        if name in stats:
            print(f"  {name:46}{stats[name]:8.2f} ms")
    verdicts = Verdicts()
    for label, a, b, target in rows:
        if a not in stats or b not in stats or stats[b] <= 0:
            continue
        ratio = stats[a] / stats[b]
        print(f"{label:48}{ratio:8.2f}  {verdicts.at_most(label, ratio, target)}")
    return verdicts.exit_code()


def quick_opengl(path):

    if not os.path.exists(path) or not os.path.getsize(path):
        return 0
    stats, uploads, errors = {}, {}, 0
    for run in json.load(open(path))["benchmarks"]:
        m = re.match(r"BM_(\w+?)/", run["name"])
        if run.get("error_occurred"):
            print(f"{run['name']}: {run.get('error_message', '')}")
            errors += 1
        elif m and run.get("aggregate_name") == "median":
            # The benchmark's own time: this thread's processor time per button up to the end of the render
            # (hover and settled frames), the wall time to the first swapped frame (first frame).
            stats[m[1]] = run["real_time"]
            if "upload_bytes_per_tick" in run:
                uploads[m[1]] = run["upload_bytes_per_tick"]
    print("\nQt Quick, OpenGL (Mesa): median per button and tick, processor time from the tick to the end of the "
          "render")
    for name in ("HoverFrame_Lustrel", "HoverFrame_Controls", "HoverFrame_Painted", "SettledFrame_Lustrel",
                 "SettledFrame_Controls"):
        if name in stats:
            print(f"  {name:46}{stats[name] / 1000:8.2f} us")
    for name in ("FirstFrame200_Lustrel", "FirstFrame200_Controls"):
        if name in stats:
            print(f"  {name:46}{stats[name]:8.2f} ms")
    verdicts = Verdicts()
    rows = [("hover tick, item / Controls", "HoverFrame_Lustrel", "HoverFrame_Controls", 0.5),
            ("  shared looks and shader / painted item", "HoverFrame_Lustrel", "HoverFrame_Painted", None),
            ("first frame, 200 buttons, item / Controls", "FirstFrame200_Lustrel", "FirstFrame200_Controls", 1.2)]
    for label, a, b, target in rows:
        if a in stats and b in stats and stats[b] > 0:
            ratio = stats[a] / stats[b]
            print(f"{label:48}{ratio:8.2f}  {verdicts.at_most(label, ratio, target)}")
    if "HoverFrame_Lustrel" in uploads:
        bytes_per_tick = uploads["HoverFrame_Lustrel"]
        print(f"{'bytes the item uploads per tick':48}{bytes_per_tick:8.0f}  "
              f"{verdicts.at_most('bytes uploaded per tick', bytes_per_tick, 0)}")
    return 1 if errors else verdicts.exit_code()


def studio(path):

    if not os.path.exists(path) or not os.path.getsize(path):
        return 0
    units = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}
    stats = {}  # (benchmark, size) -> median in ms
    errors = 0
    for run in json.load(open(path))["benchmarks"]:
        if run.get("error_occurred"):
            print(f"{run['name']}: {run.get('error_message', '')}")
            errors += 1
            continue
        m = re.match(r"BM_(\w+?)/w:(\d+)/h:(\d+)", run["name"])
        if m and run.get("aggregate_name") == "median":
            stats[(m[1], f"{m[2]}x{m[3]}")] = run["real_time"] * units[run.get("time_unit", "ns")]

    print("\nstudio: a stop change applied and the five looks painted, median real time in ms; the baseline paints the"
          "\nsame five looks with QPainter (QLinearGradient and the frame)")
    print(f"{'':12}{'studio':>10}{'QPainter':>10}{'ratio':>8}  target (studio)")
    missed = 0
    for size in ("97x25", "400x100"):
        a, b = stats.get(("StopChange", size)), stats.get(("QtStopChange", size))
        if a is None or b is None:
            continue
        missed += a > 2.0
        print(f"{size:12}{a:10.3f}{b:10.3f}{a / b:8.2f}  <= 2 ms {'met' if a <= 2.0 else 'MISSED'}")
    return 1 if missed or errors else 0


def startup(path):

    if not os.path.exists(path):
        print(f"\nstart-up: no measurement ({path} is missing)")
        return 1
    figures = {}  # program -> {field: [values]}
    for line in open(path):
        fields = line.split()
        if len(fields) == 7 and fields[1] == "first-frame-ms":
            values = figures.setdefault(fields[0], {"ms": [], "kib": [], "cpu": []})
            values["ms"].append(float(fields[2]))
            values["kib"].append(float(fields[4]))
            values["cpu"].append(float(fields[6]))
    if "studio" not in figures or "demo" not in figures:
        print("\nstart-up: the measurement holds no runs of the studio and the demo")
        return 1
    print(f"\nstart-up on a private X server: median time to the first painted frame, peak memory and CPU time then,"
          f" over {len(figures['studio']['ms'])} runs each")
    for name in ("demo", "peer", "studio"):
        if name in figures:
            f = figures[name]
            print(f"{name:8}{statistics.median(f['ms']):9.1f} ms{statistics.median(f['kib']) / 1024:9.1f} MiB"
                  f"{statistics.median(f['cpu']):9.1f} ms CPU")
    ratio = statistics.median(figures["studio"]["ms"]) / statistics.median(figures["demo"]["ms"])
    print(f"studio / demo, first frame{ratio:8.2f}  <= 1.5 {'met' if ratio <= 1.5 else 'MISSED'}")
    return 0 if ratio <= 1.5 else 1


if __name__ == "__main__":
    reports = {"gradient": gradient, "paint": paint, "animation": animation, "widget": widget, "style": style,
               "quick": quick, "quick-opengl": quick_opengl, "studio": studio, "startup": startup}
    sys.exit(reports[sys.argv[1]](*sys.argv[2:]))
