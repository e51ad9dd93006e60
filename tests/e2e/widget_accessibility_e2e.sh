#!/usr/bin/env bash
# The widget example's buttons as assistive technology sees them over AT-SPI, on a private X server and a private
# D-Bus session with its own accessibility bus: names, the press action, an exclusive checkable group and the
# dialog's button box (widget_accessibility_client.py says what is checked). Exits with 77 (skipped) when the
# accessibility bus cannot start here.
#   widget_accessibility_e2e.sh path/to/lustrel-button-example
set -uo pipefail

example=${1:?usage: widget_accessibility_e2e.sh path/to/lustrel-button-example}
here=$(cd "$(dirname "$0")" && pwd)
. "$here/xsession.sh"
xsession_a11y_session "$0" "$@"
xsession_begin
xsession_start_a11y_bus "$here/accessibility_client.py"

# Without a screen reader running, Qt exposes its tree only when told to.
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$example" >"$work/example.log" 2>&1 &
pid=$!
xsession_track "$pid"
xsession_find_window '^Button example$' || fail "no window titled 'Button example' within 20 s: $(cat "$work/example.log")"

"$XSESSION_PYTHON" "$here/widget_accessibility_client.py" "$pid" ||
    fail "see above; the program's output: $(tail -5 "$work/example.log")"

kill "$pid" 2>/dev/null
echo "PASS: the widget example's buttons over AT-SPI: named without '&', pressed, checked in their group, and the" \
    "dialog's button box"
