#!/usr/bin/env bash
# One person's input on the demo, on a private X server with openbox and picom: the pointer clicking from button
# to button about ten times a second, then Space held on a focused button (the server repeats it 30 times a
# second after 250 ms). Each program given runs the two in turn, round after round, the programs interleaved so
# that the machine's own ups and downs fall on all of them alike; tools/measure_input.py drives the input and
# prints the figures. Give more than one program (an A/B pair built from two commits) to compare them.
#   tools/measure_input.sh build-dir [seconds] [rounds] [label=path/to/lustrel-demo ...]
set -euo pipefail
build=${1:?usage: measure_input.sh build-dir [seconds] [rounds] [label=demo ...]}
seconds=${2:-10}
rounds=${3:-3}
shift $(($# < 3 ? $# : 3))
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$build" && pwd)
cmake --build "$build" --target lustrel-demo lustrel-render lustrel-xcb-count >/dev/null
export LUSTREL_RENDER=$build/tools/lustrel-render
counter=$build/tools/liblustrel-xcb-count.so
programs=("$@")
[ ${#programs[@]} -gt 0 ] || programs=("demo=$build/demo/lustrel-demo")
results=$build/measure_input.results # kept for a closer look
: >"$results"

. "$root/tests/e2e/xsession.sh"
export XSESSION_XVFB_ARGS="-ardelay 250 -arinterval 33"
xsession_begin
trap 'exit 1' INT TERM # through the exit handler

for round in $(seq "$rounds"); do
    for entry in "${programs[@]}"; do
        label=${entry%%=*} demo=${entry#*=}
        : >"$work/counts"
        xsession_launch_demo LD_PRELOAD="$counter" LUSTREL_XCB_COUNT="$work/counts"
        xsession_compositor_running || xsession_start_compositor || fail "no compositor"
        sleep 1 # the first frames, and the compositor's set-up of the window
        for input in clicks keys; do
            /usr/bin/python3 "$root/tools/measure_input.py" drive --input "$input" --seconds "$seconds" \
                --pid "$demo_pid" --window "$wid" --trace "$work/trace.log" --counts "$work/counts" \
                --servers $(pgrep -P $$ -x Xvfb) $(xsession_picom_pids) --label "$label" >>"$results" ||
                fail "$label, $input: the driver failed"
        done
        xsession_close_program "$demo_pid" "$work/demo.log" || fail "$label: $close_error"
        echo "round $round: $label measured" >&2
    done
done
/usr/bin/python3 "$root/tools/measure_input.py" report "$results"
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
