#!/usr/bin/env bash
# Fifty buttons animating at once on a private X server with openbox and picom. The demo's form is widened to
# `count` buttons (its seven copied round-robin into a grid, all enabled), and tools/load_probe.cpp enters and
# clicks every one of them together, cycle after cycle, so that all hover fades and click shadows run at the same
# time. Without a compositor the shadows are drawn inside the form's window; with picom each is a window of its
# own: both are measured. Each has two runs: one with LUSTREL_TRACE=1, whose time stamps give the pause between
# two ticks of one animation, and one without, for the CPU time the program uses. The baseline, first, is as many
# bare Qt timers of 10 ms as there are animations, traced alike: the jitter of the machine itself. A third pair
# runs with picom at the lowest processor priority, which separates the program's own cadence from the
# compositor's use of the processors. Prints each figure beside its target, and beside the program's CPU the X
# server's and picom's; exits 1 on a miss.
#   tools/measure_load.sh build-dir [seconds] [count]
set -euo pipefail
build=${1:?usage: measure_load.sh build-dir [seconds] [count]}
seconds=${2:-20}
count=${3:-50}
root=$(cd "$(dirname "$0")/.." && pwd)
cmake --build "$build" --target lustrel-load-probe lustrel-render >/dev/null
probe=$(cd "$build" && pwd)/tools/lustrel-load-probe
export LUSTREL_RENDER=$(cd "$build" && pwd)/tools/lustrel-render
trace_file=$(cd "$build" && pwd)/load.trace # kept for a closer look

. "$root/tests/e2e/xsession.sh"
xsession_workdir
trap xsession_stop EXIT
trap 'exit 1' INT TERM # through the exit handler

form=$work/load.form
/usr/bin/python3 "$root/tools/load_form.py" "$count" >"$form"
[ "$(grep -c ': TLustrel$' "$form")" = "$count" ] || { echo "measure_load: cannot widen the demo's form" >&2; exit 1; }

xsession_start || exit 1
xdotool mousemove 0 0 # away from the window, which opens in the screen's centre
sleep 1               # openbox finishes starting

# Runs the probe with the given arguments and its trace going to $1; a form's window is found, and the
# compositor started when $2 is picom, within the probe's settling time (3 s). Prints the probe's CPU line.
run() {
    local trace=$1 mode=$2
    shift 2
    "$probe" "$seconds" "$@" >"$work/probe.out" 2>"$trace" &
    local app=$!
    xsession_track "$app"
    if [ "$1" = --form ]; then
        xsession_find_program_window "$app" || { echo "measure_load: the window did not open" >&2; exit 1; }
        if [ "$mode" != none ] && ! xsession_compositor_running; then xsession_start_compositor || exit 1; fi
    fi
    # The X server's and the compositor's CPU over about the driven stretch, which starts 3 s after the window.
    sleep 3
    local servers=() before=() after=() pid
    for pid in $(pgrep -P $$ -x Xvfb) $(xsession_picom_pids); do servers+=("$pid"); before+=("$(ticks "$pid")"); done
    wait "$app" || { echo "measure_load: the probe ended with $?: $(tail -3 "$trace")" >&2; exit 1; }
    for pid in "${servers[@]}"; do after+=("$(ticks "$pid")"); done
    cat "$work/probe.out"
    for i in "${!servers[@]}"; do
        awk -v name="$(cat "/proc/${servers[i]}/comm" 2>/dev/null || echo "?")" -v t="$(( ${after[i]} - ${before[i]} ))" \
            -v hz="$(getconf CLK_TCK)" -v s="$seconds" 'BEGIN { printf "server %s %.3f\n", name, t / hz / s }'
    done
}
ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat" 2>/dev/null || echo 0; } # user and system, in clock ticks

# The probe's CPU line ("buttons N cycles C wall-s W cpu-s S cores R"), judged against one core.
cpu() {
    awk -v what="$1" '{ printf "CPU %s: %.2f s over %.2f s = %.3f core %s\n", what, $8, $6, $10,
                               ($10 < 1 ? "met" : "MISSED")
                        exit ($10 >= 1) }' <<<"$2"
}

status=0
echo "target: every pause between two ticks of one animation 10 ms ± 5; the program's CPU under one core"
echo "== baseline: $((2 * count)) bare precise Qt timers of 10 ms, as many as the animations below"
LUSTREL_TRACE=1 run "$trace_file.baseline" none --baseline $((2 * count)) >/dev/null
/usr/bin/python3 "$root/tools/load_cadence.py" "$trace_file.baseline" baseline
declare -A title=(
    [none]="no compositor: the shadows drawn inside the form's window"
    [picom]="with picom: a top-level window per shadow"
    [picom-nice]="with picom at the lowest processor priority (nice 19), which shows what of the above is the
   program's own: picom renders in software here and competes with it for the two processors")
for mode in none picom picom-nice; do
    # The compositor started for the run before keeps running, now yielding the processors to the program.
    if [ "$mode" = picom-nice ]; then for pid in $(xsession_picom_pids); do renice -n 19 -p "$pid" >/dev/null; done; fi
    traced=$(LUSTREL_TRACE=1 run "$trace_file.$mode" "$mode" --form "$form")
    plain=$(run /dev/null "$mode" --form "$form")
    echo "== ${title[$mode]}:" \
        "$(awk 'NR == 1 { print $2 " buttons, " $4 " cycles of entering and clicking all of them at once" }' <<<"$traced")"
    /usr/bin/python3 "$root/tools/load_cadence.py" "$trace_file.$mode" judge || status=1
    cpu traced "$traced" || status=1
    cpu untraced "$plain" || status=1
    awk '$1 == "server" { printf "  beside it, untraced: %s %.3f core\n", $2, $3 }' <<<"$plain"
done
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
exit $status
