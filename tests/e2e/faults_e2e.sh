#!/usr/bin/env bash
# The demo binary on a private X server with openbox when the session fails under it: picom stopped while a
# shadow runs and started again while the next one runs (each shadow still ends once, no "Shadow" window is
# left, and later clicks shadow as usual, with and without the compositor); then the X server killed while a
# shadow runs (the program ends by itself within a few seconds, with a message on standard error, and does not
# crash).
#   faults_e2e.sh path/to/lustrel-demo
set -uo pipefail

here=$(cd "$(dirname "$0")" && pwd)
. "$here/xsession.sh"

fail() {
    echo "FAIL: $*"
    [ -f "$work/trace.log" ] && { echo "-- demo's standard error, last lines:"; grep -v ' hover \| shadow ' "$work/trace.log" | tail -20; }
    exit 1
}

xsession_demo_prologue "$@"
xserver_pid=${XSESSION_PIDS[0]}
xsession_launch_demo
xdotool windowactivate --sync "$wid" 2>/dev/null || true
xsession_start_compositor || fail "no compositor"
compositor_pid=${XSESSION_PIDS[-1]}

# The centres of the buttons in the form's client area.
xsession_read_places

count() { grep -c " shadow $1 $2\$" "$work/trace.log"; }

# Waits up to 3 s for the n-th trace line "shadow <button> <what>".
wait_for() {
    local _
    for _ in $(seq 60); do
        [ "$(count "$1" "$2")" -ge "$3" ] && return 0
        sleep 0.05
    done
    return 1
}

click() {
    # shellcheck disable=SC2086
    xdotool mousemove --window "$wid" ${centre[$1]} click 1
}

no_shadow_window() {
    [ -z "$(xdotool search --onlyvisible --name '^Shadow$' 2>/dev/null)" ]
}

# 1. The compositor goes away while a shadow runs as a window of its own.
click Lustrel1
wait_for Lustrel1 start 1 || fail "no shadow after the first click"
kill "$compositor_pid" && wait "$compositor_pid" 2>/dev/null
wait_for Lustrel1 end 1 || fail "the shadow did not end after picom was stopped"
sleep 0.3
no_shadow_window || fail "a 'Shadow' window is left after picom was stopped"
xsession_compositor_running && fail "picom still composites"

# 2. Without a compositor the next shadow is drawn inside the window.
click Lustrel2
wait_for Lustrel2 start 1 && wait_for Lustrel2 end 1 || fail "no complete shadow without a compositor"

# 3. The compositor comes back while a shadow runs inside the window.
click Lustrel3
wait_for Lustrel3 start 1 || fail "no shadow before picom was started again"
xsession_start_compositor || fail "picom did not start again"
wait_for Lustrel3 end 1 || fail "the shadow did not end after picom was started again"

# 4. With the compositor back, a shadow is a window of its own again, and ends.
click Lustrel1
wait_for Lustrel1 start 2 && wait_for Lustrel1 end 2 || fail "no complete shadow with picom back"
sleep 0.3
no_shadow_window || fail "a 'Shadow' window is left with picom back"
for b in Lustrel1 Lustrel2 Lustrel3; do
    [ "$(count $b start)" = "$(count $b end)" ] || fail "$b: $(count $b start) shadows began, $(count $b end) ended"
done
kill -0 "$demo_pid" 2>/dev/null || fail "the program ended"

# 5. The X server dies while a shadow runs: the program ends by itself, promptly, and says why.
click Lustrel2
wait_for Lustrel2 start 2 || fail "no shadow before the X server was killed"
kill -KILL "$xserver_pid"
started=$(date +%s%N)
for _ in $(seq 100); do kill -0 "$demo_pid" 2>/dev/null || break; sleep 0.05; done
kill -0 "$demo_pid" 2>/dev/null && fail "still running 5 s after the X server was killed"
wait "$demo_pid"
rc=$?
elapsed=$((($(date +%s%N) - started) / 1000000))
message=$(grep -v ' hover \| shadow ' "$work/trace.log" | grep -i 'x11\|xcb\|display\|connection' | head -1)
[ -n "$message" ] || fail "ended with $rc after $elapsed ms without a message about the X connection"
[ "$rc" -ge 128 ] && fail "crashed (exit $rc, $elapsed ms) after the X server was killed: $message"
echo "PASS: picom stopped and started during shadows (each ended once, nothing left); X server killed: ended" \
    "with $rc after $elapsed ms: $message"
