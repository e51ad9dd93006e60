#!/usr/bin/env bash
# Cadence and cost of the demo's two animations on a private X server with openbox and picom. The demo runs
# with LUSTREL_TRACE=1; real pointer input (xdotool) hovers and clicks every enabled button, round after round,
# and the trace's time stamps give each hover fade's and click shadow's duration and the longest pause between
# two of its ticks. The CPU time of the demo and of picom is read over each shadow and over an idle stretch as
# long, which is subtracted. Prints each figure beside its target; exits with 1 when one is missed.
#   tools/measure_animations.sh build-dir [rounds]
set -euo pipefail
build=${1:?usage: measure_animations.sh build-dir [rounds]}
rounds=${2:-20}
root=$(cd "$(dirname "$0")/.." && pwd)
cmake --build "$build" --target lustrel-demo lustrel-render >/dev/null
demo=$(cd "$build" && pwd)/demo/lustrel-demo
export LUSTREL_RENDER=$(cd "$build" && pwd)/tools/lustrel-render
trace_file=$(cd "$build" && pwd)/animations.trace # kept for a closer look
rm -f "$trace_file"

. "$root/tests/e2e/xsession.sh"
xsession_workdir
trap xsession_stop EXIT
trap 'exit 1' INT TERM # through the exit handler
fail() {
    echo "measure_animations: $*" >&2
    if [ -s "$trace_file" ]; then
        echo "last trace lines:" >&2
        tail -5 "$trace_file" >&2
    fi
    exit 1
}

# Name, left, top, width, height and 1 when enabled, of each button as the form reader places it; then the point
# of the client area farthest from every button, where the pointer rests between buttons.
places=$(/usr/bin/python3 "$root/tests/support/lustrel.py" places) || fail "cannot describe the demo's form"
buttons=$(grep -v '^rest ' <<<"$places")
read -r _ rest_x rest_y < <(grep '^rest ' <<<"$places")

xsession_start || exit 1
xdotool mousemove 0 0
sleep 1 # openbox finishes starting; a window mapped before then can go unnoticed

LUSTREL_TRACE=1 "$demo" >/dev/null 2>"$trace_file" &
app=$!
xsession_track "$app"
xsession_find_window '^TLustrel Example$' || fail "the window did not open"
# The compositor comes once the window is managed (see xsession_start_compositor), and is waited for.
xsession_start_compositor || fail "no compositor"
compositor=${XSESSION_PIDS[-1]}
sleep 1 # the compositor's first frames and the window's focus settle before anything is measured

info=$(xwininfo -id "$wid")
origin_x=$(awk '/Absolute upper-left X:/ { print $4 }' <<<"$info")
origin_y=$(awk '/Absolute upper-left Y:/ { print $4 }' <<<"$info")

# Waiting and sleeping without starting a process: a read with a timeout on a pipe nobody writes to.
mkfifo "$work/never"
exec {never}<>"$work/never"
pause() { read -r -t "$1" -u "$never" _ || true; }

# The trace is followed through one descriptor; a line still being written is kept until its end arrives.
exec {trace}<"$trace_file"
partial=""
# Reads the trace until each of the given lines ("hover Lustrel1 end", ...) has appeared, or fails after 10 s.
await() {
    local -A pending=()
    local want line
    for want in "$@"; do pending[$want]=1; done
    local deadline=$((${EPOCHREALTIME/./} + 10000000))
    while ((${#pending[@]})); do
        while IFS= read -r -u "$trace" line; do
            line=$partial$line
            partial=""
            unset "pending[${line#* }]"
        done
        partial+=$line
        ((${#pending[@]})) || break
        ((${EPOCHREALTIME/./} < deadline)) || fail "timed out waiting for: ${!pending[*]}"
        pause 0.005
    done
}

# CPU time of a process in nanoseconds, all threads: the scheduler's run time, fine-grained where
# /proc/PID/stat's utime+stime count whole clock ticks. REPLY_TICKS carries utime+stime as a cross-check.
cpu() {
    local f run sum=0 stat
    for f in /proc/"$1"/task/*/schedstat; do
        read -r run _ <"$f" 2>/dev/null && sum=$((sum + run))
    done
    REPLY=$sum
    read -r stat <"/proc/$1/stat"
    stat=${stat##*) }
    read -r -a stat <<<"$stat"
    REPLY_TICKS=$((stat[11] + stat[12]))
}
kill -0 "$compositor" 2>/dev/null || fail "picom ended: $(cat "$XSESSION_DIR/picom.log")"

# One line per shadow: button, phase µs, app ns, picom ns, idle µs, app idle ns, picom idle ns, app ticks over
# the shadow and over the idle stretch, picom the same; then the fade before it: phase µs, app ns, picom ns.
costs=$work/costs
: >"$costs"
for round in $(seq "$rounds"); do
    while read -r name left top width height enabled; do
        [ "$enabled" = 1 ] || continue
        x=$((origin_x + left + width / 2))
        y=$((origin_y + top + height / 2))
        fade_start=${EPOCHREALTIME/./}
        cpu "$app"; h0=$REPLY
        cpu "$compositor"; g0=$REPLY
        xdotool mousemove "$x" "$y"
        await "hover $name end"
        pause 0.05
        cpu "$app"; h1=$REPLY
        cpu "$compositor"; g1=$REPLY
        fade=$((${EPOCHREALTIME/./} - fade_start))

        # The click lands where the pointer already is, so the fade it starts (the release shows the hover look)
        # is the only one under way: a pointer that came in with the click would start one more and cut it off.
        start=${EPOCHREALTIME/./}
        cpu "$app"; a0=$REPLY; at0=$REPLY_TICKS
        cpu "$compositor"; p0=$REPLY; pt0=$REPLY_TICKS
        xdotool click 1
        await "shadow $name end" "hover $name end"
        pause 0.05 # the compositor's frame after the shadow window has gone
        cpu "$app"; a1=$REPLY; at1=$REPLY_TICKS
        cpu "$compositor"; p1=$REPLY; pt1=$REPLY_TICKS
        phase=$((${EPOCHREALTIME/./} - start))

        # The same stretch with nothing happening: the baseline both processes cost anyway.
        idle_start=${EPOCHREALTIME/./}
        cpu "$app"; b0=$REPLY; bt0=$REPLY_TICKS
        cpu "$compositor"; q0=$REPLY; qt0=$REPLY_TICKS
        pause "$(printf '%d.%06d' $((phase / 1000000)) $((phase % 1000000)))"
        cpu "$app"; b1=$REPLY; bt1=$REPLY_TICKS
        cpu "$compositor"; q1=$REPLY; qt1=$REPLY_TICKS
        idle=$((${EPOCHREALTIME/./} - idle_start))
        echo "$name $phase $((a1 - a0)) $((p1 - p0)) $idle $((b1 - b0)) $((q1 - q0))" \
            "$((at1 - at0)) $((bt1 - bt0)) $((pt1 - pt0)) $((qt1 - qt0))" \
            "$fade $((h1 - h0)) $((g1 - g0))" >>"$costs"

        xdotool mousemove "$((origin_x + rest_x))" "$((origin_y + rest_y))"
        pause 0.1 # the button has shown its normal look again
    done <<<"$buttons"
    echo "round $round of $rounds done" >&2
done
kill -0 "$app" 2>/dev/null || fail "the demo ended during the measurement"
load=$(cut -d' ' -f1-3 /proc/loadavg)

/usr/bin/python3 "$root/tools/animation_report.py" "$trace_file" "$costs" "$(getconf CLK_TCK)" "$load" \
    "$(awk '$6 == 1 { print $1 }' <<<"$buttons")"
