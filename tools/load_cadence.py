#!/usr/bin/python3
"""The pauses between consecutive ticks of each animation in a trace of tools/measure_load.sh, against the target
(10 ms ± 5) or as the baseline of bare timers.

  load_cadence.py TRACE judge|baseline    exit 1 when judged and a pause falls outside the target
"""

import os
import statistics
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "support"))
from lustrel import Runs, Verdicts, pauses, quantile, trace_lines  # noqa: E402

CADENCE, TOLERANCE = 10.0, 5.0


def main(trace_path, judged):
    runs = Runs(trace_lines(trace_path, ("hover", "shadow", "timer")))
    verdicts = Verdicts()
    for kind, label in (("timer", "bare timers"), ("hover", "fade"), ("shadow", "shadow")):
        # Between ticks only: the start and end lines are not ticks.
        gaps = sorted(g for r in runs.of(kind) for g in pauses(r, ends=False))
        if not gaps:
            continue
        off = sum(abs(g - CADENCE) > TOLERANCE for g in gaps)
        verdict = verdicts.judge(label, off == 0) if judged else "(baseline)"
        print(f"{label}: {len(runs.of(kind))} runs, {len(gaps)} pauses: median {statistics.median(gaps):.2f}, "
              f"99th {quantile(gaps, 0.99):.2f}, 99.9th {quantile(gaps, 0.999):.2f}, max {gaps[-1]:.2f} ms; outside "
              f"{CADENCE - TOLERANCE:.0f}..{CADENCE + TOLERANCE:.0f} ms: {off} ({100 * off / len(gaps):.3f} %) {verdict}")
    if judged and not runs.whole:
        verdicts.judge("runs", False)
        print("no whole run in the trace MISSED")
    return verdicts.exit_code()


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2] == "judge"))
