#!/usr/bin/env bash
# The QML example on a private X server with openbox and picom, with real input: the pointer entering the first
# button starts its hover fade (the trace shows its ticks to the end), a click starts its shadow in a window of
# its own, titled "Shadow", override-redirect and click-through, which is gone once the trace reports the end;
# then Alt+F4 ends the program with 0.
#   quick_e2e.sh path/to/lustrel-quick-example
set -uo pipefail

example=${1:?usage: quick_e2e.sh path/to/lustrel-quick-example}
here=$(cd "$(dirname "$0")" && pwd)
. "$here/xsession.sh"
xsession_workdir
trap xsession_stop EXIT

/usr/bin/python3 -c 'import Xlib' 2>/dev/null || fail "python3-xlib is missing (scripts/install-deps.sh)"
xsession_start || fail "no X session"
xdotool mousemove 0 0

LUSTREL_TRACE=1 "$example" >"$work/example.out" 2>"$work/trace.log" &
pid=$!
xsession_track "$pid"
xsession_find_window '^LustrelButton$' ||
    fail "no window titled 'LustrelButton' within 20 s: $(cat "$work/example.out" "$work/trace.log")"
xsession_start_compositor || fail "no compositor"
sleep 1

wait_for_trace() { # pattern, what
    local _
    for _ in $(seq 100); do
        grep -qE "$1" "$work/trace.log" && return 0
        sleep 0.05
    done
    fail "$2; the trace: $(tail -5 "$work/trace.log")"
}

# The first button spans the window's width from 12 pixels below its top.
xdotool mousemove --window "$wid" 150 20
sleep 0.1
xdotool mousemove --window "$wid" 152 22
wait_for_trace "hover Perspective start" "the pointer on the first button started no fade"
wait_for_trace "hover Perspective end" "the fade did not end"
ticks=$(sed -n '/hover Perspective start/,/hover Perspective end/p' "$work/trace.log" | grep -cE "hover Perspective [0-9]+")
[ "$ticks" -eq 18 ] || fail "the fade blended $ticks ticks, not 18"

xdotool click 1
wait_for_trace "shadow Perspective start" "the click started no shadow"
shadow=""
for _ in $(seq 40); do
    shadow=$(xdotool search --name '^Shadow$' 2>/dev/null | head -1)
    [ -n "$shadow" ] && break
    sleep 0.01
done
[ -n "$shadow" ] || fail "no window titled Shadow while the shadow ran"
/usr/bin/python3 "$here/click_through.py" "$shadow" ||
    fail "the shadow's window is not an override-redirect, click-through window"
wait_for_trace "shadow Perspective end" "the shadow did not end"
sleep 0.2
for window in $(xdotool search --name '^Shadow$' 2>/dev/null); do
    xwininfo -id "$window" 2>/dev/null | grep -q "IsViewable" && fail "a Shadow window is still shown"
done

xsession_close_program "$pid" "$work/example.out" || fail "$close_error"
echo "PASS: the example's fade ticked to its end, the click's shadow was a click-through window of its own and" \
    "went; exit code 0"
