#!/usr/bin/env bash
# Start-up of the demo on a private X server with openbox: time from process start to the first painted frame
# and peak memory (VmHWM) at that moment, over several runs, with their medians.
#   tools/measure_startup.sh build-dir [runs]
set -euo pipefail
build=${1:?usage: measure_startup.sh build-dir [runs]}
runs=${2:-9}
cmake --build "$build" --target lustrel-startup-probe >/dev/null
probe=$build/demo/lustrel-startup-probe

pids=()
cleanup() { for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null; wait "${pids[i]}" 2>/dev/null; done; return 0; }
trap cleanup EXIT
for n in $(seq 90 190); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || { display=":$n"; break; }
done
export DISPLAY=$display
unset QT_QPA_PLATFORM
Xvfb "$DISPLAY" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.05; done
openbox >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q window && break; sleep 0.05; done

results=()
"$probe" >/dev/null 2>&1 || true # warm the file cache once; not counted
for _ in $(seq "$runs"); do
    line=$(LUSTREL_PROBE_T0=$(date +%s%N) "$probe" 2>/dev/null | grep first-frame-ms)
    echo "$line"
    results+=("$line")
done
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
t=$(printf '%s\n' "${results[@]}" | awk '{ print $2 }' | median)
m=$(printf '%s\n' "${results[@]}" | awk '{ print $4 }' | median)
echo "median of $runs runs: first frame $t ms, peak memory $((m / 1024)) MiB ($m KiB)"
