#!/usr/bin/env bash
# The demo's buttons as assistive technology sees them over AT-SPI: on a private X server and a private D-Bus
# session with its own accessibility bus, a client (python3-gi with Atspi) finds the program by its process and
# its one window, reads the push buttons' names and states against the demo's form, presses the disabled one
# and then an enabled one through their action, and the program's trace (LUSTREL_TRACE=1) shows the shadow of
# the enabled one only. Exits with 77 (skipped) when the accessibility bus cannot start here.
#   accessibility_e2e.sh path/to/lustrel-demo
set -uo pipefail

here=$(cd "$(dirname "$0")" && pwd)
# Debian's own python3: another one on PATH may lack the GObject bindings.
python=/usr/bin/python3

. "$here/xsession.sh"
xsession_atspi_session "$@"
xsession_demo_prologue "$@"
xsession_atspi_bus

# Without a screen reader running, Qt exposes its tree only when told to.
xsession_launch_demo QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1

"$python" "$here/accessibility_client.py" "$demo_pid" "$work/trace.log" || fail "see above; the program's output: $(tail -5 "$work/demo.log")"

kill "$demo_pid" 2>/dev/null
echo "PASS: the seven buttons over AT-SPI as push buttons named by their captions, the disabled one without" \
    "ENABLED/SENSITIVE, the first in tab order focused, the press action clicks an enabled button only and" \
    "moves the focus, PRESSED while Space is held"
