#!/usr/bin/env bash
# Start-up of the demo beside a plain Qt peer (seven QPushButtons at the demo buttons' places and sizes) and the
# studio (opening the demo's first look) on a private X server with openbox: time from process start to the first
# painted frame, and peak memory (VmHWM) and CPU time at that moment. The programs run in turn, so that a change
# in the machine's load touches all alike, and the order rotates from round to round: a program that always went
# first measured 3 % slower here even beside a copy of itself. The medians of each, the demo's ratios to the peer
# and the studio's to the demo close the output (bench/report.py startup reads it too).
#   tools/measure_startup.sh build-dir [runs]     (runs of each program, default 20)
set -euo pipefail
build=${1:?usage: measure_startup.sh build-dir [runs]}
runs=${2:-20}
cmake --build "$build" --target lustrel-startup-probe lustrel-startup-peer lustrel-studio-startup-probe >/dev/null
probe=$build/tools/lustrel-startup-probe
peer=$build/tools/lustrel-startup-peer
studio=$build/tools/lustrel-studio-startup-probe

. "$(dirname "$0")/../tests/e2e/xsession.sh"
trap xsession_stop EXIT
xsession_start || exit 1

sleep 1 # openbox finishes starting; a window mapped before then can go unnoticed
programs=(demo peer studio)
declare -A binary=([demo]=$probe [peer]=$peer [studio]=$studio) times=() peaks=() cpus=()
for name in "${programs[@]}"; do "${binary[$name]}" >/dev/null 2>&1 || true; done # warm the file cache; not counted
for run in $(seq "$runs"); do
    shift=$((run % ${#programs[@]}))
    order=("${programs[@]:shift}" "${programs[@]:0:shift}")
    for name in "${order[@]}"; do
        line=$(LUSTREL_PROBE_T0=$(date +%s%N) timeout 30 "${binary[$name]}" 2>/dev/null | grep first-frame-ms) ||
            { echo "$name run $run: no first frame within 30 s" >&2; exit 1; }
        echo "$name $line"
        times[$name]+="$(awk '{ print $2 }' <<<"$line") "
        peaks[$name]+="$(awk '{ print $4 }' <<<"$line") "
        cpus[$name]+="$(awk '{ print $6 }' <<<"$line") "
    done
done

median() { tr ' ' '\n' | grep . | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }
declare -A t m c
for name in "${programs[@]}"; do
    t[$name]=$(median <<<"${times[$name]}")
    m[$name]=$(median <<<"${peaks[$name]}")
    c[$name]=$(median <<<"${cpus[$name]}")
    mib=$(awk -v k="${m[$name]}" 'BEGIN { printf "%.1f", k / 1024 }')
    echo "$name: median of $runs runs: first frame ${t[$name]} ms, peak memory $mib MiB (${m[$name]} KiB)," \
        "CPU ${c[$name]} ms"
done
awk -v dt="${t[demo]}" -v pt="${t[peer]}" -v dm="${m[demo]}" -v pm="${m[peer]}" -v dc="${c[demo]}" -v pc="${c[peer]}" \
    'BEGIN { printf "demo / peer: first frame %.2fx, peak memory %.2fx (CPU to the first frame %.2fx)\n",
                    dt / pt, dm / pm, dc / pc }'
awk -v st="${t[studio]}" -v dt="${t[demo]}" \
    'BEGIN { printf "studio / demo: first frame %.2fx (target <= 1.5: %s)\n", st / dt, st / dt <= 1.5 ? "met" : "MISSED" }'
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
