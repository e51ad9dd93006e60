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
cleanup() {
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null && wait "${pids[i]}" 2>/dev/null || true; done
}
trap cleanup EXIT
# Xvfb takes a free display number itself and writes it to descriptor 3. Without -noreset it would start
# afresh whenever its last client leaves, as the short-lived polling clients do before openbox is up.
numfile=$(mktemp)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$numfile" >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 200); do [ -s "$numfile" ] && break; sleep 0.05; done
[ -s "$numfile" ] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -1 "$numfile")"
rm -f "$numfile"
unset WAYLAND_DISPLAY QT_QPA_PLATFORM
openbox >/dev/null 2>&1 &
pids+=($!)
wm=0
for _ in $(seq 400); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep window >/dev/null && { wm=1; break; }; sleep 0.05; done
[ "$wm" = 1 ] || { echo "openbox did not start" >&2; exit 1; }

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
