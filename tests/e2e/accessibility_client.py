#!/usr/bin/python3
"""The demo's buttons as assistive technology sees them over AT-SPI (tests/e2e/accessibility_e2e.sh runs it on
the private session and bus): names and states against the demo's form, the press action of a disabled and an
enabled button, Space held and released.

  accessibility_client.py --probe        exit 0 once the accessibility bus answers
  accessibility_client.py PID TRACE      the checks against the program PID and its trace; FAIL lines on stdout

Run with Debian's python3 (python3-gi, gir1.2-atspi-2.0).
"""

import os
import re
import subprocess
import sys
import warnings

import gi
gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import lustrel  # noqa: E402
from lustrel import fail, until  # noqa: E402
from lustrel import describe  # noqa: E402

if sys.argv[1:] == ["--probe"]:
    # Whether the accessibility bus answers yet.
    Atspi.init()
    Atspi.get_desktop(0).get_child_count()
    sys.exit(0)

pid, trace = int(sys.argv[1]), sys.argv[2]
# The action's plain name is the one to check; its replacement is localized.
warnings.filterwarnings("ignore", "Atspi.Action.get_action_name", DeprecationWarning)
PRESSED = "Lustrel3"


def caption_name(caption):
    # "&x" underlines x and "&&" shows one "&"; a marker at the very end shows nothing.
    return re.sub(r"&(.?)", r"\1", caption)


# The form's buttons: object name, the name a reader announces, enabled, tab order.
buttons = {b.name: {"name": caption_name(b.caption), "enabled": b.enabled, "tab": b.get("TabOrder")}
           for b in describe().buttons()}
if len(buttons) != 7 or len({b["name"] for b in buttons.values()}) != 7:
    fail("expected seven buttons with distinct captions in the form: %s" % buttons)
disabled = [o for o, b in buttons.items() if not b["enabled"]]
first = min((b["tab"], o) for o, b in buttons.items() if b["enabled"])[1]

Atspi.init()


app = until("the program among the desktop's applications", lambda: lustrel.accessible_application(pid))


def top_level():
    # The program has one window: the form.
    if app.get_child_count() == 1:
        return app.get_child_at_index(0)


window = until("the program's one top-level window", top_level)
if window.get_role() != Atspi.Role.FRAME or window.get_name() != "TLustrel Example":
    sys.exit("the top-level window is a %r named %r, not a frame named 'TLustrel Example'"
             % (window.get_role_name(), window.get_name()))


by_name = {}


def all_buttons():
    by_name.clear()
    for b in lustrel.with_role(window, Atspi.Role.PUSH_BUTTON):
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
