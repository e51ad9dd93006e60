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
# Debian's own python3: another one on PATH may lack the GObject bindings.
python=/usr/bin/python3
launcher=/usr/libexec/at-spi-bus-launcher

skip() {
    echo "SKIP: $*"
    exit 77
}

# Everything runs on a session bus of its own, so no desktop's accessibility bus is touched.
if [ -z "${LUSTREL_A11Y_SESSION:-}" ]; then
    command -v dbus-run-session >/dev/null || skip "dbus-run-session is missing (package dbus, scripts/install-deps.sh)"
    [ -x "$launcher" ] || skip "$launcher is missing (package at-spi2-core, scripts/install-deps.sh)"
    out=$("$python" -c 'import gi; gi.require_version("Atspi", "2.0"); from gi.repository import Atspi' 2>&1) ||
        skip "no Atspi client in $python (python3-gi, gir1.2-atspi-2.0): $out"
    LUSTREL_A11Y_SESSION=1 exec dbus-run-session -- bash "$0" "$@"
fi

. "$here/xsession.sh"
xsession_workdir
trap xsession_stop EXIT
xsession_start || fail "no X session"

# The accessibility bus: the launcher starts its own bus daemon, where the registry is started on demand.
"$launcher" --launch-immediately >"$work/launcher.log" 2>&1 &
xsession_track $!
ready=0
for _ in $(seq 200); do
    "$python" - >"$work/probe.log" 2>&1 <<'PY' && { ready=1; break; }
import gi
gi.require_version("Atspi", "2.0")
from gi.repository import Atspi
Atspi.init()
Atspi.get_desktop(0).get_child_count()
PY
    sleep 0.1
done
[ "$ready" = 1 ] ||
    skip "the AT-SPI bus did not answer within 20 s: $(cat "$work/probe.log" "$work/launcher.log" | tail -5)"

# Without a screen reader running, Qt exposes its tree only when told to.
trace="$work/trace.log"
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 LUSTREL_TRACE=1 "$example" >"$work/example.log" 2>"$trace" &
pid=$!
xsession_track "$pid"
xsession_find_window '^LustrelButton$' ||
    fail "no window titled 'LustrelButton' within 20 s; the program: $(cat "$work/example.log" "$trace")"

/usr/bin/python3 - "$pid" "$trace" <<'PY' || fail "see above; the program's output: $(tail -5 "$work/example.log")"
import sys, time, warnings
import gi
gi.require_version("Atspi", "2.0")
from gi.repository import Atspi

pid, trace = int(sys.argv[1]), sys.argv[2]
warnings.filterwarnings("ignore", "Atspi.Action.get_action_name", DeprecationWarning)
NAMES = ["Perspective", "Reverse", "Zoom", "Sine", "Bold", "Italic", "Underline"]


def fail(message):
    print("FAIL:", message)
    sys.exit(1)


def until(what, probe, seconds=20):
    deadline = time.monotonic() + seconds
    while True:
        result = probe()
        if result:
            return result
        if time.monotonic() > deadline:
            fail("%s: not within %d s" % (what, seconds))
        time.sleep(0.1)


Atspi.init()


def application():
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if app is not None and app.get_process_id() == pid:
            return app


app = until("the program among the desktop's applications", application)


def push_buttons(node):
    found = []
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        if child is None:
            continue
        if child.get_role() == Atspi.Role.PUSH_BUTTON:
            found.append(child)
        found += push_buttons(child)
    return found


by_name = {}


def all_buttons():
    by_name.clear()
    for b in push_buttons(app):
        by_name.setdefault(b.get_name(), []).append(b)
    return sorted(by_name) == sorted(NAMES)


until("push buttons named %s (found: %s)" % (NAMES, sorted(by_name)), all_buttons)
print("push buttons:", sorted(by_name))


def press(name):
    acc = by_name[name][0]
    if "Action" not in acc.get_interfaces() or Atspi.Action.get_n_actions(acc) < 1:
        fail("%s offers no action" % name)
    names = [Atspi.Action.get_action_name(acc, i) for i in range(Atspi.Action.get_n_actions(acc))]
    if "press" not in [n.lower() for n in names]:
        fail("%s offers no press action (actions: %s)" % (name, names))
    Atspi.Action.do_action(acc, [n.lower() for n in names].index("press"))


def traced(line):
    return any(l.split()[1:] == line.split() for l in open(trace).read().splitlines() if len(l.split()) >= 4)


press("Zoom")
until("'shadow Zoom start' in the trace after its press action", lambda: traced("shadow Zoom start"))
until("'shadow Zoom end' in the trace", lambda: traced("shadow Zoom end"))


def checked(name):
    acc = by_name[name][0]
    acc.clear_cache()
    return acc.get_state_set().contains(Atspi.StateType.CHECKED)


if checked("Italic"):
    fail("Italic is CHECKED before its press")
press("Italic")
until("Italic CHECKED after its press", lambda: checked("Italic"))
print("press action: Zoom's shadow ran; Italic checked")
PY

kill "$pid" 2>/dev/null
echo "PASS: the example's seven buttons over AT-SPI as push buttons named by their captions; the press action" \
    "clicks, and checks a checkable one"
