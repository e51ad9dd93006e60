#!/usr/bin/env bash
# Configures build/ for the programs (the demo, lustrel-render) and builds the targets given, for demo.sh and
# make-pictures.sh. build/ is shared with scripts/test.sh, which configures it with the tests and benchmarks;
# those need GoogleTest and Google Benchmark even to configure, which the programs do not install. Where one is
# missing its part is switched off here, and test.sh, having installed it, switches it back on.
#   scripts/build-programs.sh TARGET...
set -euo pipefail
cd "$(dirname "$0")/.."
[ $# -gt 0 ] || { echo "usage: $0 TARGET..." >&2; exit 2; }

options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUSTREL_BUILD_DEMO=ON -DLUSTREL_BUILD_TOOLS=ON)
command -v ccache >/dev/null && options+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
scripts/install-deps.sh --installed libgtest-dev || options+=(-DLUSTREL_BUILD_TESTS=OFF)
scripts/install-deps.sh --installed libbenchmark-dev || options+=(-DLUSTREL_BUILD_BENCH=OFF)
cmake -S . -B build "${options[@]}" >/dev/null
cmake --build build --target "$@" -j "$(nproc)"
