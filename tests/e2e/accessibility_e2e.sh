#!/usr/bin/env bash
# The demo's buttons as assistive technology sees them over AT-SPI: on a private X server and a private D-Bus
# session with its own accessibility bus, a client (python3-gi with Atspi) finds the program by its process and
# its one window, reads the push buttons' names and states against demo/Unit1.form, presses the disabled one
# and then an enabled one through their action, and the program's trace (LUSTREL_TRACE=1) shows the shadow of
# the enabled one only. Exits with 77 (skipped) when the accessibility bus cannot start here.
#   accessibility_e2e.sh path/to/lustrel-demo
set -uo pipefail

demo=${1:?usage: accessibility_e2e.sh path/to/lustrel-demo}
here=$(cd "$(dirname "$0")" && pwd)
form="$here/../../demo/Unit1.form"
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
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 LUSTREL_TRACE=1 "$demo" >"$work/demo.log" 2>"$trace" &
demo_pid=$!
xsession_track "$demo_pid"
xsession_find_window '^TLustrel Example$' ||
    fail "no window titled 'TLustrel Example' within 20 s; the program: $(cat "$work/demo.log" "$trace")"

"$python" - "$demo_pid" "$form" "$trace" <<'PY' || fail "see above; the program's output: $(tail -5 "$work/demo.log")"
import re, subprocess, sys, time, warnings
import gi
gi.require_version("Atspi", "2.0")
from gi.repository import Atspi

pid, form, trace = int(sys.argv[1]), sys.argv[2], sys.argv[3]
# The action's plain name is the one to check; its replacement is localized.
warnings.filterwarnings("ignore", "Atspi.Action.get_action_name", DeprecationWarning)
PRESSED = "Lustrel3"


def fail(message):
    print("FAIL:", message)
    sys.exit(1)


def until(what, probe, seconds=20):
    """The first true result of probe() within the time, else the test fails."""
    deadline = time.monotonic() + seconds
    while True:
        result = probe()
        if result:
            return result
        if time.monotonic() > deadline:
            fail("%s: not within %d s" % (what, seconds))
        time.sleep(0.1)


def caption_name(caption):
    # "&x" underlines x and "&&" shows one "&"; a marker at the very end shows nothing.
    return re.sub(r"&(.?)", r"\1", caption)


# The form's buttons: object name, the name a reader announces, enabled, tab order.
buttons = {}
for obj, body in re.findall(r"object (\w+): TLustrel\n(.*?)\n  end\n", open(form).read(), re.S):
    stored = re.search(r"(?m)^    Caption =\s*((?:'[^\n]*'|#\d+)+)$", body).group(1)
    caption = "".join(chr(int(c)) if c else q for q, c in re.findall(r"'([^']*)'|#(\d+)", stored))
    buttons[obj] = {
        "name": caption_name(caption),
        "enabled": "Enabled = False" not in body,
        "tab": int(re.search(r"(?m)^    TabOrder = (\d+)$", body).group(1)),
    }
if len(buttons) != 7 or len({b["name"] for b in buttons.values()}) != 7:
    fail("expected seven buttons with distinct captions in the form: %s" % buttons)
disabled = [o for o, b in buttons.items() if not b["enabled"]]
first = min((b["tab"], o) for o, b in buttons.items() if b["enabled"])[1]

Atspi.init()


def application():
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if app is not None and app.get_process_id() == pid:
            return app


app = until("the program among the desktop's applications", application)


def top_level():
    # The program has one window: the form.
    if app.get_child_count() == 1:
        return app.get_child_at_index(0)


window = until("the program's one top-level window", top_level)
if window.get_role() != Atspi.Role.FRAME or window.get_name() != "TLustrel Example":
    sys.exit("the top-level window is a %r named %r, not a frame named 'TLustrel Example'"
             % (window.get_role_name(), window.get_name()))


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
    for b in push_buttons(window):
        by_name.setdefault(b.get_name(), []).append(b)
    return sorted(by_name) == sorted(b["name"] for b in buttons.values()) and all(len(v) == 1 for v in by_name.values())


until("push buttons named as the form's captions %s" % sorted(b["name"] for b in buttons.values()), all_buttons)
print("push buttons:", ", ".join("%s=%r" % (o, b["name"]) for o, b in sorted(buttons.items())))


def states(obj):
    acc = by_name[buttons[obj]["name"]][0]
    acc.clear_cache()
    s = acc.get_state_set()
    return {st for st in (Atspi.StateType.ENABLED, Atspi.StateType.SENSITIVE, Atspi.StateType.FOCUSED,
                          Atspi.StateType.PRESSED) if s.contains(st)}


for obj, b in sorted(buttons.items()):
    s = states(obj)
    usable = {Atspi.StateType.ENABLED, Atspi.StateType.SENSITIVE}
    if b["enabled"] and not usable <= s:
        fail("%s (%r) is enabled but its states lack ENABLED or SENSITIVE: %s" % (obj, b["name"], s))
    if not b["enabled"] and usable & s:
        fail("%s (%r) is disabled but its states hold %s" % (obj, b["name"], usable & s))
print("disabled:", disabled)


def focused_ones():
    return sorted(o for o in buttons if Atspi.StateType.FOCUSED in states(o))


until("only %s focused when the window opens (focused: %s)" % (first, focused_ones()),
      lambda: focused_ones() == [first])
print("focused at start:", first)


def press(obj):
    acc = by_name[buttons[obj]["name"]][0]
    if "Action" not in acc.get_interfaces() or Atspi.Action.get_n_actions(acc) < 1:
        fail("%s offers no action" % obj)
    names = [Atspi.Action.get_action_name(acc, i) for i in range(Atspi.Action.get_n_actions(acc))]
    if names[0].lower() != "press":
        fail("%s's first action is %r, not a press (actions: %s)" % (obj, names[0], names))
    Atspi.Action.do_action(acc, 0)


def traced(line):
    return any(l.split()[1:] == line.split() for l in open(trace).read().splitlines() if len(l.split()) >= 4)


# The disabled button's press is handled before the next one, whose shadow it must not precede.
for obj in disabled:
    press(obj)
press(PRESSED)
until("'shadow %s start' in the trace after its press action" % PRESSED, lambda: traced("shadow %s start" % PRESSED))
until("'shadow %s end' in the trace" % PRESSED, lambda: traced("shadow %s end" % PRESSED))
for obj in disabled:
    if traced("shadow %s start" % obj) or traced("shadow %s end" % obj):
        fail("the press action on the disabled %s ran its shadow" % obj)
# A press takes the focus, as a click does.
until("only %s focused after its press (focused: %s)" % (PRESSED, focused_ones()),
      lambda: focused_ones() == [PRESSED])
print("press action: %s shadow ran and it took the focus; the disabled %s did nothing" % (PRESSED, disabled))

# Space held on the focused button shows it pressed; its release clicks.
def shadows(obj):
    return sum(1 for l in open(trace).read().splitlines() if l.split()[1:] == ["shadow", obj, "end"])


before = shadows(PRESSED)
subprocess.run(["xdotool", "keydown", "space"], check=True)
until("PRESSED in %s's states while Space is held" % PRESSED, lambda: Atspi.StateType.PRESSED in states(PRESSED))
subprocess.run(["xdotool", "keyup", "space"], check=True)
until("PRESSED gone from %s's states after Space is released" % PRESSED,
      lambda: Atspi.StateType.PRESSED not in states(PRESSED))
until("another 'shadow %s end' after Space is released" % PRESSED, lambda: shadows(PRESSED) > before)
print("Space held: %s pressed; released: not pressed, clicked" % PRESSED)
PY

kill "$demo_pid" 2>/dev/null
echo "PASS: the seven buttons over AT-SPI as push buttons named by their captions, the disabled one without" \
    "ENABLED/SENSITIVE, the first in tab order focused, the press action clicks an enabled button only and" \
    "moves the focus, PRESSED while Space is held"
