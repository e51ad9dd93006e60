#!/usr/bin/env bash
# Builds everything and runs the whole suite twice: a release build, then the same suite under
# AddressSanitizer and UndefinedBehaviorSanitizer (clang), which also runs each fuzz target for a short while.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh test

jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)

echo "== release build (build/)"
# demo.sh and make-pictures.sh share build/ and may have left the tests and benchmarks out of it.
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUSTREL_WERROR=ON -DLUSTREL_BUILD_TESTS=ON \
    -DLUSTREL_BUILD_BENCH=ON "${launcher[@]}" >/dev/null
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

echo "== sanitizer build (build-asan/)"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ -DLUSTREL_WERROR=ON \
    -DLUSTREL_SANITIZE=address,undefined -DLUSTREL_BUILD_FUZZ=ON -DLUSTREL_BUILD_BENCH=OFF \
    -DLUSTREL_BUILD_DEMO=OFF "${launcher[@]}" >/dev/null
cmake --build build-asan -j "$jobs"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir build-asan --output-on-failure -j "$jobs"
