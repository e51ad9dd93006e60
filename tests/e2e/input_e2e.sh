#!/usr/bin/env bash
# The demo binary on a private X server with openbox, driven by real pointer and keyboard input: Tab walks the
# focus in tab order past the disabled button, Space held and released, hover, press, dragging out while pressed,
# releasing outside and a click. After every step each button's look is read from a screenshot and compared with
# the frame and gradient colours of demo/Unit1.form; the window then closes through the window manager and the
# program must end with code 0. The program's trace (LUSTREL_TRACE=1) shows the hover fade tick by tick; a look
# is only checked once the fades and click shadows that the step started have ended.
#   input_e2e.sh path/to/lustrel-demo
set -uo pipefail

here=$(cd "$(dirname "$0")" && pwd)
. "$here/xsession.sh"
xsession_shot_size=321x169
xsession_demo_prologue "$@"
xsession_launch_demo
trace="$work/trace.log"

# The trace from the last mark on; wait_trace waits up to 10 s for a line of it that ends with the words given.
mark() { since=$(stat -c %s "$trace"); }
since_mark() { tail -c +$((since + 1)) "$trace"; }
wait_trace() {
    local _
    for _ in $(seq 200); do
        since_mark | grep -q " $1\$" && return 0
        sleep 0.05
    done
    fail "no '$1' in the trace within 10 s of the step; its trace: $(since_mark | tail -5)"
}

shoot() { xsession_shoot "$work/shot.rgb"; }

# Compares every button's look in the screenshot with the expected states ("Lustrel1=focused Lustrel2=normal";
# buttons not named are normal, a disabled one disabled): tests/e2e/input_looks.py.
check_looks() { /usr/bin/python3 "$here/input_looks.py" "$work/shot.rgb" "$@"; }

# Waits up to 10 s for the looks to appear; else fails, listing the pixels that differ in the last screenshot.
# Only a difference (exit code 3) is waited out; an error of the check ends the test at once.
expect_looks() {
    local what=$1 out="no screenshot" rc _
    shift
    for _ in $(seq 100); do
        if shoot; then
            out=$(check_looks "$@" 2>&1)
            rc=$?
            [ "$rc" = 0 ] && return 0
            [ "$rc" = 3 ] || fail "$what: the check failed: $out"
        fi
        sleep 0.1
    done
    fail "$what:"$'\n'"$out"
}

# Client coordinates of the middle of a button and of the form's background.
over() { xdotool mousemove --sync --window "$wid" "$1" "$2"; }
xsession_read_places
read -r -a L1 <<<"${centre[Lustrel1]}"
read -r -a L2 <<<"${centre[Lustrel2]}"
read -r -a L3 <<<"${centre[Lustrel3]}"
read -r -a BACKGROUND <<<"$rest"

# The window is active when it opens, with the focus on the first button in tab order.
expect_looks "Lustrel1 focused at start" Lustrel1=focused

# Tab moves the focus in tab order; the disabled Lustrel4 is no tab stop and keeps its look.
for next in Lustrel2 Lustrel3 Lustrel5 Lustrel6 Lustrel8 Lustrel1; do
    xdotool key Tab
    expect_looks "Tab to $next" "$next=focused"
done

# Space held shows the down look; its release clicks and the focused look returns.
xdotool keydown space
expect_looks "Space held on Lustrel1" Lustrel1=down
mark
xdotool keyup space
wait_trace "shadow Lustrel1 end" # its shadow covers the top of Lustrel2 while it runs
expect_looks "Space released on Lustrel1" Lustrel1=focused

# The pointer over a button that has no focus: the hover look fades in over 18 ticks of rising opacity, then
# the full look is painted; it shows 400 ms after entering. The focused button stays unchanged.
mark
over "${L2[@]}"
sleep 0.4
wait_trace "hover Lustrel2 end"
fade=$(since_mark | awk '$2 == "hover" && $3 == "Lustrel2" {printf "%s ", $4}')
[ "$fade" = "start $(seq -s ' ' 5 5 90) end " ] || fail "the fade's trace on entering Lustrel2: $fade"
shoot || fail "no screenshot"
out=$(check_looks Lustrel1=focused Lustrel2=hover 2>&1) || fail "400 ms after entering Lustrel2:"$'\n'"$out"

# Pressing takes the focus and shows the down look.
xdotool mousedown 1
expect_looks "left button pressed on Lustrel2" Lustrel2=down

# Dragged out with the button held: the pressed button keeps the focus, so the focused look.
over "${BACKGROUND[@]}"
expect_looks "dragged out of Lustrel2" Lustrel2=focused

# Released outside: no click, the look stays focused. The release is only known to be handled once a later
# event shows, so the pointer then goes over Lustrel1, whose hover look appears only after the release.
xdotool mouseup 1
mark
over "${L1[@]}"
wait_trace "hover Lustrel1 end"
expect_looks "released outside Lustrel2, pointer over Lustrel1" Lustrel1=hover Lustrel2=focused
over "${BACKGROUND[@]}"
expect_looks "pointer back on the form" Lustrel2=focused

# A click, by contrast, ends in the hover look of the clicked button, which takes the focus.
mark
over "${L3[@]}"
wait_trace "hover Lustrel3 end"
expect_looks "pointer over Lustrel3" Lustrel2=focused Lustrel3=hover
mark
xdotool click 1
wait_trace "shadow Lustrel3 end"
wait_trace "hover Lustrel3 end"
expect_looks "clicked Lustrel3" Lustrel3=hover
over "${BACKGROUND[@]}"
expect_looks "pointer off the clicked Lustrel3" Lustrel3=focused

# Alt+F4 goes to openbox, which asks the window to close; the program must end by itself with 0.
xsession_close_program "$demo_pid" "$work/trace.log" || fail "$close_error"
echo "PASS: Tab order 1-2-3-5-6-8-1 past the disabled Lustrel4, Space held and released, hover fade, press," \
    "drag out while pressed, release outside without a click, click ends in hover, exit code 0"
