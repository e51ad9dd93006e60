#!/usr/bin/python3
"""The widget example's buttons as assistive technology sees them over AT-SPI (tests/e2e/widget_accessibility_e2e.sh
runs it on the private session and bus): buttons named by their captions without the "&" markers, the checkable
ones as check boxes (Qt's role for a checkable push button); the press action clicks (the label counts), the
toggle action checks a button of the exclusive group and unchecks the one checked before;
the dialog's button box holds two more, and pressing Cancel closes it.

  widget_accessibility_client.py PID      the checks against the program PID; FAIL lines on stdout

Run with Debian's python3 (python3-gi, gir1.2-atspi-2.0).
"""

import os
import sys
import warnings

import gi
gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import lustrel  # noqa: E402
from lustrel import fail, until  # noqa: E402

pid = int(sys.argv[1])
warnings.filterwarnings("ignore", "Atspi.Action.get_action_name", DeprecationWarning)
NAMES = ["Count", "Count, round", "Slow", "Medium", "Fast", "Name\u2026", "Apply", "Flat", "More"]


Atspi.init()


app = until("the program among the desktop's applications", lambda: lustrel.accessible_application(pid))


# Qt gives a checkable push button, its own included, the role of a check box.
ROLES = (Atspi.Role.PUSH_BUTTON, Atspi.Role.CHECK_BOX)


def buttons():
    """The buttons by name; none while the tree changes under the walk (a window coming or going)."""
    found = {}
    try:
        for role in ROLES:
            for b in lustrel.with_role(app, role):
                found.setdefault(b.get_name(), b)
    except GLib.Error:
        return {}
    return found


def roles():
    return {name: b.get_role_name() for name, b in buttons().items()}


def labels():
    return [l.get_name() for l in lustrel.with_role(app, Atspi.Role.LABEL)]


def press(name):
    acc = buttons().get(name)
    if acc is None:
        fail("no push button named %r (found: %s)" % (name, sorted(buttons())))
    if "Action" not in acc.get_interfaces() or Atspi.Action.get_n_actions(acc) < 1:
        fail("%s offers no action" % name)
    names = [Atspi.Action.get_action_name(acc, i).lower() for i in range(Atspi.Action.get_n_actions(acc))]
    # Qt's action for a checkable button is "toggle".
    action = "toggle" if acc.get_role() == Atspi.Role.CHECK_BOX else "press"
    if action not in names:
        fail("%s offers no %s action (actions: %s)" % (name, action, names))
    Atspi.Action.do_action(acc, names.index(action))


def checked(name):
    button = buttons().get(name)
    return button is not None and button.get_state_set().contains(Atspi.StateType.CHECKED)


def tree(node, depth=0):
    lines = []
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        if child is not None:
            lines.append("%s%s %r" % ("  " * depth, child.get_role_name(), child.get_name()))
            lines += tree(child, depth + 1)
    return lines


until("buttons named %s" % NAMES, lambda: sorted(buttons()) == sorted(NAMES),
      fail=lambda message: fail("%s; the program's tree:\n%s" % (message, "\n".join(tree(app)))))
print("buttons:", roles())
for name in NAMES:
    wanted = "check box" if name in ("Slow", "Medium", "Fast") else "push button"
    role = roles().get(name)
    if role != wanted:
        fail("%s is a %s, not a %s" % (name, role, wanted))

press("Count")
until("'Clicks: 1' after Count's press action (labels: %s)" % labels(), lambda: "Clicks: 1" in labels())

if not checked("Medium") or checked("Slow"):
    fail("Medium should start checked, Slow not")
press("Slow")
until("Slow CHECKED and Medium not after Slow's toggle", lambda: checked("Slow") and not checked("Medium"))

press("Name\u2026")
until("the dialog's OK and Cancel", lambda: {"OK", "Cancel"} <= set(buttons()))
press("Cancel")
until("the dialog gone after Cancel's press", lambda: not {"OK", "Cancel"} & set(buttons()))
print("PASS")
