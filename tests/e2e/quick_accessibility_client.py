#!/usr/bin/python3
"""The QML example's buttons as assistive technology sees them over AT-SPI (tests/e2e/quick_accessibility_e2e.sh
runs it on the private session and bus): push buttons named by their captions, the press action clicks (the trace
shows the shadow), and a checkable one reads CHECKED after its press.

  quick_accessibility_client.py PID TRACE      the checks against the program PID and its trace; FAIL lines on stdout

Run with Debian's python3 (python3-gi, gir1.2-atspi-2.0).
"""

import os
import sys
import warnings

import gi
gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import lustrel  # noqa: E402
from lustrel import fail, until  # noqa: E402

pid, trace = int(sys.argv[1]), sys.argv[2]
warnings.filterwarnings("ignore", "Atspi.Action.get_action_name", DeprecationWarning)
NAMES = ["Perspective", "Reverse", "Zoom", "Sine", "Bold", "Italic", "Underline"]


Atspi.init()


app = until("the program among the desktop's applications", lambda: lustrel.accessible_application(pid))


by_name = {}


def all_buttons():
    by_name.clear()
    for b in lustrel.with_role(app, Atspi.Role.PUSH_BUTTON):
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
