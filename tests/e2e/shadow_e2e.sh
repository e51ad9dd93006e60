#!/usr/bin/env bash
# The click shadow of every enabled button of the demo binary on a private X server with openbox, with real
# clicks: first without a compositor, where the shadow is drawn inside the demo's window and no window of its
# own is ever mapped; then with picom, where it is an override-redirect window titled "Shadow" that stays out of
# the client list, never takes the activation and is centred on the button. Both ways the pixels just outside
# the button change while it runs, pixels beyond the largest margin of the button's effect never do, a click
# reaches the button through the shadow, and nothing is left afterwards (tests/e2e/shadow_watch.py).
#   shadow_e2e.sh path/to/lustrel-demo
set -uo pipefail

here=$(cd "$(dirname "$0")" && pwd)
. "$here/xsession.sh"
/usr/bin/python3 -c 'import Xlib' 2>/dev/null || fail "python3-xlib is missing (scripts/install-deps.sh)"
xsession_demo_prologue "$@"
xsession_launch_demo

watch() {
    /usr/bin/python3 "$here/shadow_watch.py" --mode "$1" --trace "$work/trace.log" --window "$wid" ||
        fail "the shadow as $1 (trace: $(grep -c . "$work/trace.log") lines)"
}

xsession_compositor_running && fail "a compositor runs before picom was started"
watch overlay
xsession_start_compositor || fail "no compositor"
watch toplevel

# Alt+F4 goes to openbox, which asks the window to close; the program must end by itself with 0.
xsession_close_program "$demo_pid" "$work/trace.log" || fail "$close_error"
echo "PASS: the click shadow of every enabled button, as an overlay without a compositor and as its own" \
    "window with picom; exit code 0"
