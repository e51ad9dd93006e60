#!/usr/bin/env bash
# Builds the benchmarks in a Release tree (-O2), runs them and prints the median times and, for each
# gradient, each button paint and each animation tick, its median as a ratio against the baselines measured in the
# same run; the QML item on the software renderer and, beside it, on OpenGL (Mesa on a private X server); then the
# studio's stop change beside a QPainter paint, and the studio's start-up beside the demo's on a private X server
# (STARTUP_RUNS rounds, default 10; skipped without Xvfb and openbox); then a thousand buttons made from Python,
# where the Python module builds.
# Extra arguments go to every benchmark binary. Exits with 1 when a ratio misses its target.
set -euo pipefail
cd "$(dirname "$0")/.."

tree=${BENCH_BUILD_DIR:-build-bench-release}
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S . -B "$tree" -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
    -DLUSTREL_BUILD_BENCH=ON -DLUSTREL_BUILD_TESTS=OFF -DLUSTREL_BUILD_DEMO=ON "${launcher[@]}" >/dev/null
cmake --build "$tree" --target gradient_bench paint_bench animation_bench widget_bench widget_memory style_bench \
    studio_bench -j 2 >/dev/null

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
run widget_bench "$@"
run style_bench "$@"
run studio_bench "$@"
# Memory in a process per kind, the kinds alternating.
rm -f "$tree/widget_memory.txt"
for _ in 1 2 3; do
    for kind in lustrel qt styled fusion; do
        echo "$kind $(QT_QPA_PLATFORM=offscreen "$tree/bench/widget_memory" "$kind")" >>"$tree/widget_memory.txt"
    done
done
# The QML item, where Qt Quick is installed.
quick=false
# grep reads the whole list: one that stopped at the match would fail make's write, and the pipe with it.
if cmake --build "$tree" --target help | grep -w quick_bench >/dev/null; then
    cmake --build "$tree" --target quick_bench -j 2 >/dev/null
    run quick_bench "$@"
    quick=true
fi
# The same item on OpenGL: Mesa on a private X server, the basic render loop, swap interval 0.
quick_opengl=false
if $quick && command -v Xvfb >/dev/null; then
    (
        # shellcheck source=../tests/e2e/xsession.sh
        . tests/e2e/xsession.sh
        trap xsession_stop EXIT
        xsession_start || exit 1
        rm -f "$tree/quick_bench_opengl.json"
        LUSTREL_BENCH_BACKEND=opengl "$tree/bench/quick_bench" --benchmark_enable_random_interleaving=true \
            --benchmark_out="$tree/quick_bench_opengl.json" --benchmark_out_format=json "$@" \
            >"$tree/quick_bench_opengl.txt"
    ) && quick_opengl=true
    echo "full output: $tree/quick_bench_opengl.txt, $tree/quick_bench_opengl.json"
fi

status=0
python3 bench/report.py gradient "$tree/gradient_bench.json" || status=1

python3 bench/report.py paint "$tree/paint_bench.json" || status=1
python3 bench/report.py animation "$tree/animation_bench.json" || status=1
python3 bench/report.py widget "$tree/widget_bench.json" "$tree/widget_memory.txt" || status=1
python3 bench/report.py style "$tree/style_bench.json" "$tree/widget_memory.txt" || status=1
$quick && { python3 bench/report.py quick "$tree/quick_bench.json" || status=1; }
$quick_opengl && { python3 bench/report.py quick-opengl "$tree/quick_bench_opengl.json" || status=1; }
python3 bench/report.py studio "$tree/studio_bench.json" || status=1
if command -v Xvfb >/dev/null && command -v openbox >/dev/null; then
    tools/measure_startup.sh "$tree" "${STARTUP_RUNS:-10}" >"$tree/startup.txt" || status=1
    echo "full output: $tree/startup.txt"
    python3 bench/report.py startup "$tree/startup.txt" || status=1
else
    echo "start-up not measured: Xvfb and openbox are needed (scripts/install-deps.sh test)"
fi
# Python, where the build made the module: a thousand buttons made from Python against PyQt6's QPushButton.
if cmake --build "$tree" --target help | grep -w lustrel_python >/dev/null; then
    cmake --build "$tree" --target lustrel_python -j 2 >/dev/null
    PYTHONPATH=$tree/python /usr/bin/python3 bench/python_buttons.py || status=1
else
    echo "Python not measured: the module needs PyQt6 and sip (scripts/install-deps.sh test)"
fi
exit $status
