#!/usr/bin/env bash
# Builds the benchmarks in a Release tree (-O2), runs them and prints the median times and, for each
# gradient, each button paint and each animation tick, its median as a ratio against the baselines measured in the
# same run.
# Extra arguments go to every benchmark binary. Exits with 1 when a ratio misses its target.
set -euo pipefail
cd "$(dirname "$0")/.."

tree=${BENCH_BUILD_DIR:-build-bench-release}
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S . -B "$tree" -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
    -DLUSTREL_BUILD_BENCH=ON -DLUSTREL_BUILD_TESTS=OFF -DLUSTREL_BUILD_DEMO=OFF "${launcher[@]}" >/dev/null
cmake --build "$tree" --target gradient_bench paint_bench animation_bench -j 2 >/dev/null

# Repetitions run interleaved in random order, so that a slow spell of a shared machine spreads over all
# benchmarks instead of falling on one.
run() {
    rm -f "$tree/$1.json"
    QT_QPA_PLATFORM=offscreen "$tree/bench/$1" --benchmark_enable_random_interleaving=true \
        --benchmark_out="$tree/$1.json" --benchmark_out_format=json "${@:2}" >"$tree/$1.txt"
    echo "full output: $tree/$1.txt, $tree/$1.json"
}
run gradient_bench "$@"
run paint_bench "$@"
run animation_bench "$@"
# The QML item, where Qt Quick is installed.
quick=false
if cmake --build "$tree" --target help | grep -qw quick_bench; then
    cmake --build "$tree" --target quick_bench -j 2 >/dev/null
    run quick_bench "$@"
    quick=true
fi

status=0
python3 - "$tree/gradient_bench.json" <<'PY' || status=1
import json, os, re, sys

# A filter that matches nothing leaves no results.
if not os.path.exists(sys.argv[1]) or not os.path.getsize(sys.argv[1]):
    sys.exit(0)
runs = json.load(open(sys.argv[1]))["benchmarks"]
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
missed = 0
for name in ("GradientVertical", "GradientHorizontal"):
    for base in ("QtFill", "Memset"):
        for s in sizes:
            if median(name, s) is None or median(base, s) is None:
                continue
            ratio = median(name, s) / median(base, s)
            target = targets.get((name, base, s))
            verdict = ""
            if target is not None:
                verdict = f"<= {target:<4} {'met' if ratio <= target else 'MISSED'}"
                missed += ratio > target
            print(f"{name + ' / ' + base:36} at {s:>9}{ratio:9.2f}  {verdict}")
sys.exit(1 if missed else 0)
PY

python3 - "$tree/paint_bench.json" <<'PY' || status=1
import json, os, re, sys

if not os.path.exists(sys.argv[1]) or not os.path.getsize(sys.argv[1]):
    sys.exit(0)
runs = json.load(open(sys.argv[1]))["benchmarks"]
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
missed = 0
for label, paint, qt, target in rows:
    a, b = stats.get(paint, {}).get("median"), stats.get(qt, {}).get("median")
    if a is None and b is None:
        continue
    ratio = f"{a / b:8.2f}" if a is not None and b is not None else f"{'-':>8}"
    verdict = ""
    if target is not None and a is not None and b is not None:
        verdict = f"<= {target:<4} {'met' if a / b <= target else 'MISSED'}"
        missed += a / b > target
    print(f"{label:34}{cell(paint):>16}{cell(qt):>16}{ratio}  {verdict}")
sys.exit(1 if missed or errors else 0)
PY
python3 - "$tree/animation_bench.json" <<'PY' || status=1
import json, os, re, sys

if not os.path.exists(sys.argv[1]) or not os.path.getsize(sys.argv[1]):
    sys.exit(0)
stats = {}  # (benchmark, case, size) -> median
for run in json.load(open(sys.argv[1]))["benchmarks"]:
    m = re.match(r"BM_(\w+?)/(\w+)/w:(\d+)/h:(\d+)", run["name"])
    if m and not run.get("error_occurred") and run.get("aggregate_name") == "median":
        stats[(m[1], m[2], f"{m[3]}x{m[4]}")] = run["real_time"]

print("\nhover tick (blend at opacity 45): median real time in ns")
print(f"{'':24}{'GdiAlphaBlend':>16}{'QPainter':>16}{'ratio':>8}  target")
missed = 0
for case in ("InPlace", "Stretched"):
    for size in ("97x25", "161x49"):
        a, b = stats.get(("HoverTick", case, size)), stats.get(("QtHoverTick", case, size))
        if a is None or b is None:
            continue
        verdict = "met" if a / b <= 0.7 else "MISSED"
        missed += a / b > 0.7
        print(f"{case + ' ' + size:24}{a:16.0f}{b:16.0f}{a / b:8.2f}  <= 0.7 {verdict}")
sys.exit(1 if missed else 0)
PY
$quick && python3 - "$tree/quick_bench.json" <<'PY' || status=1
import json, os, re, sys

if not os.path.exists(sys.argv[1]) or not os.path.getsize(sys.argv[1]):
    sys.exit(0)
stats = {}
for run in json.load(open(sys.argv[1]))["benchmarks"]:
    m = re.match(r"BM_(\w+?)/", run["name"])
    if m and not run.get("error_occurred") and run.get("aggregate_name") == "median":
        stats[m[1]] = run["cpu_time"]  # processor time: a shared machine's waits are not the item's
rows = [("hover frame 97x25, item / Controls Button", "HoverFrame_Lustrel", "HoverFrame_Controls", 0.5),
        ("hover frame 97x25, texture node / painted item", "HoverFrame_Lustrel", "HoverFrame_Painted", None),
        ("first frame, 200 buttons, item / Controls", "FirstFrame200_Lustrel", "FirstFrame200_Controls", 1.2)]
print("\nQt Quick, software renderer: median processor time per iteration")
missed = 0
for label, a, b, target in rows:
    if a not in stats or b not in stats:
        continue
    ratio = stats[a] / stats[b]
    verdict = ""
    if target is not None:
        verdict = f"<= {target:<4} {'met' if ratio <= target else 'MISSED'}"
        missed += ratio > target
    print(f"{label:48}{ratio:8.2f}  {verdict}")
sys.exit(1 if missed else 0)
PY
exit $status
