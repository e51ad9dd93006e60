#!/usr/bin/python3
"""The figures of tools/measure_animations.sh: each fade's and shadow's duration and longest pause from the trace,
and the CPU cost of a shadow from the costs the script recorded, each beside its target.

  animation_report.py TRACE COSTS CLK_TCK "LOAD" "BUTTON ..."    exit 1 when a target is missed
"""

import os
import statistics
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "support"))
from lustrel import Runs, Verdicts, duration, pauses, trace_lines  # noqa: E402

FADE, FADE_TOL, SHADOW, SHADOW_TOL, GAP, CPU_APP, CPU_PICOM = 190.0, 10.0, 200.0, 15.0, 15.0, 15.0, 15.0
EXPECTED_LINES = {"hover": 20, "shadow": 21}


def figures(run):
    return duration(run), max(pauses(run))


def read_costs(path, clk_tck):
    """Per button, per shadow: the demo's and picom's CPU in ms over the shadow less an idle stretch scaled to its
    length; the same from utime+stime; and the fade's before it."""
    costs = {}
    for line in open(path):
        f = line.split()
        name, phase, app, picom, idle, app_idle, picom_idle = f[0], *map(int, f[1:7])
        app_ticks, app_idle_ticks, picom_ticks, picom_idle_ticks = map(int, f[7:11])
        fade, fade_app, fade_picom = map(int, f[11:14])
        scale = phase / idle if idle else 1.0
        fade_scale = fade / idle if idle else 1.0
        costs.setdefault(name, []).append((
            (app - app_idle * scale) / 1e6, (picom - picom_idle * scale) / 1e6,
            (app_ticks - app_idle_ticks * scale) * 1000 / clk_tck,
            (picom_ticks - picom_idle_ticks * scale) * 1000 / clk_tck,
            (fade_app - app_idle * fade_scale) / 1e6, (fade_picom - picom_idle * fade_scale) / 1e6))
    return costs


def main(trace_path, costs_path, clk_tck, load, order):
    runs = Runs(trace_lines(trace_path))
    costs = read_costs(costs_path, clk_tck)
    verdicts = Verdicts()
    judge = verdicts.judge

    def duration_cell(label, durations, nominal, tolerance):
        if not durations:
            return f"{'-':>6} {'-':>6} {'':6}"
        worst = max(durations, key=lambda d: abs(d - nominal))
        ok = all(abs(d - nominal) <= tolerance for d in durations)
        return f"{statistics.median(durations):6.1f} {worst:6.1f} {judge(label, ok):6}"

    def gap_cell(label, gaps):
        if not gaps:
            return f"{'-':>5} {'':6}"
        return f"{max(gaps):5.1f} {judge(label, max(gaps) <= GAP):6}"

    def cpu_cells(label, rows):
        if not rows:
            return f"{'-':>5} {'':6} {'-':>5} {'':6}"
        app = statistics.median(r[0] for r in rows)
        picom = statistics.median(r[1] for r in rows)
        return (f"{app:5.1f} {judge(label + ' app CPU', app <= CPU_APP):6} "
                f"{picom:5.1f} {judge(label + ' picom CPU', picom <= CPU_PICOM):6}")

    first_name, first = runs.first.get("hover", (None, None))
    if first is not None and len(first) != EXPECTED_LINES["hover"]:
        first = None

    def fades_of(name):
        return [r for r in runs.of("hover", name) if r is not first]

    def row(label, fades, shadows, rows, prefix):
        fd, sd = [figures(r) for r in fades], [figures(r) for r in shadows]
        print(f"{label:9} {len(fd):5} {duration_cell(prefix + 'fade', [d for d, _ in fd], FADE, FADE_TOL)} "
              f"{gap_cell(prefix + 'fade pause', [g for _, g in fd])} | {len(sd):7} "
              f"{duration_cell(prefix + 'shadow', [d for d, _ in sd], SHADOW, SHADOW_TOL)} "
              f"{gap_cell(prefix + 'shadow pause', [g for _, g in sd])} | {cpu_cells(label, rows)}")

    print(f"targets: fade {FADE:.0f} ms ± {FADE_TOL:.0f}, shadow {SHADOW:.0f} ms ± {SHADOW_TOL:.0f}, no pause between "
          f"two lines of one animation over {GAP:.0f} ms, CPU per shadow (median) at most {CPU_APP:.0f} ms in the demo "
          f"and {CPU_PICOM:.0f} ms in picom")
    print("fade and shadow: median and worst duration in ms, then the longest pause; CPU: ms per shadow, idle subtracted")
    print(f"{'':9} {'fades':>5} {'fade':>6} {'worst':>6} {'':6} {'pause':>5} {'':6} | {'shadows':>7} {'shadow':>6} "
          f"{'worst':>6} {'':6} {'pause':>5} {'':6} | {'demo':>5} {'':6} {'picom':>5}")
    all_fades, all_shadows, all_costs = [], [], []
    for name in order:
        fades, shadows, rows = fades_of(name), runs.of("shadow", name), costs.get(name, [])
        all_fades += fades
        all_shadows += shadows
        all_costs += rows
        row(name, fades, shadows, rows, name + " ")
    row("overall", all_fades, all_shadows, all_costs, "")
    if first:
        d, g = figures(first)
        print(f"first hover after start ({first_name}): {d:.1f} ms "
              f"{judge('first fade', abs(d - FADE) <= FADE_TOL)}, longest pause {g:.1f} ms "
              f"{judge('first fade pause', g <= GAP)} (pauses: {' '.join(f'{p:.1f}' for p in pauses(first))})")
    else:
        judge("first fade", False)
        print("first hover after start: not found whole in the trace MISSED")
    if all_costs:
        ticks_app = statistics.fmean(r[2] for r in all_costs)
        ticks_picom = statistics.fmean(r[3] for r in all_costs)
        print(f"cross-check from utime+stime ({1000 // clk_tck} ms ticks), mean per shadow: demo {ticks_app:.1f} ms, "
              f"picom {ticks_picom:.1f} ms")
        # A click's release shows the hover look, so a fade runs inside every shadow: its own cost, for comparison.
        print(f"CPU per fade on entering (no target; a fade also runs inside each shadow), median: "
              f"demo {statistics.median(r[4] for r in all_costs):.1f} ms, "
              f"picom {statistics.median(r[5] for r in all_costs):.1f} ms")
    # Where in an animation the long pauses fall: after which line ("start", "5", ...) they come.
    for kind in ("hover", "shadow"):
        late = {}
        for r in runs.of(kind):
            if len(r) == EXPECTED_LINES[kind]:
                for (_, step), gap in zip(r, pauses(r)):
                    if gap > GAP:
                        late[step] = late.get(step, 0) + 1
        if late:
            print(f"{kind} pauses over {GAP:.0f} ms, by the line they follow: "
                  + ", ".join(f"{label} {n}x" for label, n in late.items()))
    counts = {k: len(runs.of(k)) for k in EXPECTED_LINES}
    short = sum(len(r) != EXPECTED_LINES[k] for k in EXPECTED_LINES for r in runs.of(k))
    print(f"{counts['hover']} fades and {counts['shadow']} shadows whole in the trace; {runs.cut_off} cut off; "
          f"{short} with a line count other than expected; load average at the end: {load}")
    if runs.cut_off or short:
        judge("animation runs", False)
    print(verdicts.summary())
    print(f"trace: {trace_path}")
    return verdicts.exit_code()


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4], sys.argv[5].split()))
