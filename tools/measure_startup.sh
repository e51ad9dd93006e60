#!/usr/bin/env bash
# Start-up of the demo on a private X server with openbox: time from process start to the first painted frame
# and peak memory (VmHWM) at that moment, over several runs, with their medians.
#   tools/measure_startup.sh build-dir [runs]
set -euo pipefail
build=${1:?usage: measure_startup.sh build-dir [runs]}
runs=${2:-9}
cmake --build "$build" --target lustrel-startup-probe >/dev/null
probe=$build/demo/lustrel-startup-probe

. "$(dirname "$0")/../tests/e2e/xsession.sh"
trap xsession_stop EXIT
xsession_start || exit 1

sleep 1 # openbox finishes starting; a window mapped before then can go unnoticed
results=()
"$probe" >/dev/null 2>&1 || true # warm the file cache once; not counted
for _ in $(seq "$runs"); do
    line=$(LUSTREL_PROBE_T0=$(date +%s%N) timeout 30 "$probe" 2>/dev/null | grep first-frame-ms)
    echo "$line"
    results+=("$line")
done
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
t=$(printf '%s\n' "${results[@]}" | awk '{ print $2 }' | median)
m=$(printf '%s\n' "${results[@]}" | awk '{ print $4 }' | median)
echo "median of $runs runs: first frame $t ms, peak memory $((m / 1024)) MiB ($m KiB)"
