#!/usr/bin/env bash
# The QML example's buttons as assistive technology sees them over AT-SPI: on a private X server and a private
# D-Bus session with its own accessibility bus, a client (python3-gi with Atspi) finds the push buttons named by
# their captions without the "&" markers, presses one through its action, and the program's trace
# (LUSTREL_TRACE=1) shows that button's shadow; a checkable one reads CHECKED after its press. Exits with 77
# (skipped) when the accessibility bus cannot start here.
#   quick_accessibility_e2e.sh path/to/lustrel-quick-example
set -uo pipefail

example=${1:?usage: quick_accessibility_e2e.sh path/to/lustrel-quick-example}
here=$(cd "$(dirname "$0")" && pwd)
. "$here/xsession.sh"
xsession_a11y_session "$0" "$@"
xsession_begin

xsession_start_a11y_bus "$here/accessibility_client.py"

# Without a screen reader running, Qt exposes its tree only when told to.
trace="$work/trace.log"
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 LUSTREL_TRACE=1 "$example" >"$work/example.log" 2>"$trace" &
pid=$!
xsession_track "$pid"
xsession_find_window '^LustrelButton$' ||
    fail "no window titled 'LustrelButton' within 20 s; the program: $(cat "$work/example.log" "$trace")"

"$XSESSION_PYTHON" "$here/quick_accessibility_client.py" "$pid" "$trace" ||
    fail "see above; the program's output: $(tail -5 "$work/example.log")"

kill "$pid" 2>/dev/null
echo "PASS: the example's seven buttons over AT-SPI as push buttons named by their captions; the press action" \
    "clicks, and checks a checkable one"
