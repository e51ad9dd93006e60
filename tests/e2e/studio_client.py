#!/usr/bin/python3
"""The studio driven as a user drives it (tests/e2e/studio_e2e.sh runs it on the private session and bus): the
controls are found over AT-SPI, the pointer and keys come from xdotool, the pixels from the X server.

  studio_client.py edit PID FORM ORIGINAL RENDER   drags the last stop of Lustrel3's hover gradient, checks the
                                                   preview, undo, redo, Ctrl+S into FORM and lustrel-render of it
  studio_client.py keyboard PID FORM ORIGINAL     then by keys alone: a hover stop's colour saved, Ctrl+Q asked
                                                   and kept, a nonsense colour refused, undo back to ORIGINAL
  studio_client.py refused PID FORM LINE         then, FORM gone bad on disk, an edit and Ctrl+S show the
                                                   reader's message naming LINE, and FORM keeps its bytes

FAIL lines on stdout. Run with Debian's python3 (python3-gi, gir1.2-atspi-2.0).
"""

import os
import subprocess
import sys
import tempfile
import time

import gi
gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import lustrel  # noqa: E402
from lustrel import fail, until  # noqa: E402

# The stop bar's geometry (studio/StopBar.cpp): the bar keeps 6 pixels at either end for half a handle, and the
# handles hang below it.
BAR_MARGIN = 6


def named(node, name):
    """The first accessible object below `node` with this name, depth first."""
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        if child is None:
            continue
        if child.get_name() == name:
            return child
        found = named(child, name)
        if found is not None:
            return found
    return None


def texts(node):
    """Every name below `node` (a label's name is its text), for finding a message."""
    found = []
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        if child is None:
            continue
        found.append(child.get_name() or "")
        found += texts(child)
    return found


def extents(node):
    e = node.get_extents(Atspi.CoordType.SCREEN)
    return e.x, e.y, e.width, e.height


def xdotool(*arguments):
    subprocess.run(["xdotool", *map(str, arguments)], check=True)


def column(rect):
    """The preview's pixels down one column left of its caption, inside the frame: the gradient runs top to
    bottom there."""
    x, y, width, height = rect
    raw = subprocess.run(["import", "-window", "root", "-depth", "8", "rgb:-"], check=True,
                         stdout=subprocess.PIPE).stdout
    screen_width = int(subprocess.run(["xdpyinfo"], check=True, stdout=subprocess.PIPE, text=True).stdout
                       .split("dimensions:")[1].split("x")[0])
    at = x + 8
    return [tuple(raw[((row * screen_width) + at) * 3:((row * screen_width) + at) * 3 + 3])
            for row in range(y + 3, y + height - 3)]


def settled_column(rect, what, differs_from=None, equals=None):
    """The column once it stops changing (the repaint has reached the screen) and meets the expectation."""
    last = [None]

    def probe():
        now = column(rect)
        stable = now == last[0]
        last[0] = now
        if not stable:
            return None
        if differs_from is not None and now == differs_from:
            return None
        if equals is not None and now != equals:
            return None
        return now
    return until(what, probe, 10)


def png_column(path):
    """Column 8 of a PNG from lustrel-render, rows 3 to height - 3, as (r, g, b) tuples."""
    size = subprocess.run(["identify", "-format", "%w %h", path], check=True, stdout=subprocess.PIPE,
                          text=True).stdout.split()
    width, height = int(size[0]), int(size[1])
    raw = subprocess.run(["convert", path, "-depth", "8", "rgb:-"], check=True, stdout=subprocess.PIPE).stdout
    return [tuple(raw[(row * width + 8) * 3:(row * width + 8) * 3 + 3]) for row in range(3, height - 3)]


def render(tool, form, out):
    subprocess.run([tool, "--form", form, "--button", "Lustrel3", "--state", "hover", "-o", out], check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    return png_column(out)


def edit(pid, form, original, tool):
    Atspi.init()
    app = until("the studio on the accessibility bus", lambda: lustrel.accessible_application(pid))
    bar = until("the hover gradient's stop bar", lambda: named(app, "Hover gradient stops"))
    preview = until("the hover look's preview", lambda: named(app, "Hover look preview"))
    preview_rect = extents(preview)
    if preview_rect[2] != 97 or preview_rect[3] != 25:
        fail("the hover preview is %dx%d, Lustrel3 is 97x25" % preview_rect[2:])
    before = settled_column(preview_rect, "the preview before the drag")

    # Lustrel3's hover stops are at 0, 424, 425 and 1000: the last one goes to 600.
    x, y, width, height = extents(bar)
    span = width - 2 * BAR_MARGIN - 1
    start = x + BAR_MARGIN + span
    end = x + BAR_MARGIN + span * 600 // 1000
    handle_y = y + height - 5
    xdotool("mousemove", "--sync", start, handle_y)
    xdotool("mousedown", 1)
    for step in range(1, 11):
        xdotool("mousemove", "--sync", start + (end - start) * step // 10, handle_y)
        time.sleep(0.02)
    xdotool("mouseup", 1)
    dragged = settled_column(preview_rect, "the preview changed by the drag", differs_from=before)
    # Above the stops at 424 and 425 (the top fifth of the face) nothing moved.
    if dragged[:len(dragged) // 5] != before[:len(before) // 5]:
        fail("the top of the preview changed: %s, was %s" % (dragged, before))

    xdotool("key", "--clearmodifiers", "ctrl+z")
    settled_column(preview_rect, "the preview as before after Ctrl+Z (the whole drag is one step)", equals=before)
    xdotool("key", "--clearmodifiers", "ctrl+shift+z")
    settled_column(preview_rect, "the preview as dragged after Ctrl+Shift+Z", equals=dragged)

    original_text = open(original, "rb").read()
    xdotool("key", "--clearmodifiers", "ctrl+s")
    until("the form saved", lambda: open(form, "rb").read() != original_text, 10)
    saved = open(form, "rb").read().decode().splitlines(True)
    lines = original_text.decode().splitlines(True)
    # Only the lines of Lustrel3's hover gradient differ.
    first = next(i for i, line in enumerate(lines) if line.startswith("  object Lustrel3:"))
    entry = next(i for i in range(first, len(lines)) if "HoverGradient.StoredString" in lines[i])
    after = next(i for i in range(entry, len(lines)) if "DownGradient.StoredString" in lines[i])
    saved_after = next(i for i in range(entry, len(saved)) if "DownGradient.StoredString" in saved[i])
    if saved[:entry + 1] != lines[:entry + 1] or saved[saved_after:] != lines[after:]:
        fail("the save changed more than Lustrel3's hover gradient")
    if saved[entry:saved_after] == lines[entry:after]:
        fail("the hover gradient was not changed")

    with tempfile.TemporaryDirectory() as scratch:
        rendered_before = render(tool, original, os.path.join(scratch, "before.png"))
        rendered_after = render(tool, form, os.path.join(scratch, "after.png"))
    if rendered_after == rendered_before:
        fail("lustrel-render shows the saved form as it was")
    # Past its last stop (now at 600) a gradient draws nothing and the background shows, which differs between a
    # form and the studio's window: the rows above it must agree.
    half = len(dragged) // 2
    if rendered_after[:half] != dragged[:half]:
        fail("lustrel-render of the saved form %s differs from the studio's preview %s" % (rendered_after, dragged))
    print("the drag changed %d of %d preview rows; undo, redo and the saved form's render agree"
          % (sum(a != b for a, b in zip(before, dragged)), len(before)))


def title(app):
    """The main window's title as the X server has it."""
    pid = app.get_process_id()
    found = subprocess.run(["xdotool", "search", "--all", "--pid", str(pid), "--name", "Lustrel Studio"],
                           stdout=subprocess.PIPE, text=True).stdout.split()
    names = [subprocess.run(["xdotool", "getwindowname", w], stdout=subprocess.PIPE, text=True).stdout.strip()
             for w in found]
    return next((n for n in names if n.startswith("Lustrel Studio")), "")


def focused(node):
    """The object below `node` that holds the keyboard focus, or None."""
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        if child is None:
            continue
        if child.get_state_set().contains(Atspi.StateType.FOCUSED):
            return child
        found = focused(child)
        if found is not None:
            return found
    return None


def text_of(node):
    return node.get_text(0, -1) if node is not None else None


def keys(*names):
    xdotool("key", "--clearmodifiers", "--delay", "60", *names)


def keyboard(pid, form, original):
    """Just after the saved drag: a hover stop's colour changed and saved by keys alone, Ctrl+Q asked about and
    kept, a nonsense colour refused in place, and undo from a field back to the original text."""
    Atspi.init()
    app = until("the studio on the accessibility bus", lambda: lustrel.accessible_application(pid))
    if "*" in title(app):
        fail("the title marks a saved design as changed: %s" % title(app))
    dragged = open(form, "rb").read()

    # The table's look is chosen by keys, Tab goes into the table and out again.
    choice = until("the stop table's look", lambda: named(app, "Look whose stops the table edits"))
    choice.grab_focus()
    until("the look choice focused", lambda: focused(app) is not None and focused(app).get_name() == choice.get_name())
    keys("Home", "Down")  # Normal, then Hover
    time.sleep(0.3)
    keys("Tab")

    def in_table():
        now = focused(app)
        if now is None:
            return None
        if now.get_role() in (Atspi.Role.TABLE, Atspi.Role.TABLE_CELL):
            return now
        print("focus on %s (%s)" % (now.get_name(), now.get_role_name()))
        return None
    until("the hover stop table focused", in_table, 10)
    keys("ctrl+End", "F2", "ctrl+a")
    xdotool("type", "--delay", "40", "#AA0000")
    keys("Return")
    time.sleep(1)
    until("the title marking the edit (now %r, focus on %s)" % (title(app), (focused(app) or app).get_name()), lambda: "*" in title(app), 10)
    table = until("the hover stop table", lambda: named(app, "Hover stop table"))
    keys("Tab")
    until("Tab leaving the stop table",
          lambda: not table.get_state_set().contains(Atspi.StateType.FOCUSED) and
          named(app, "Pick the selected stop's colour").get_state_set().contains(Atspi.StateType.FOCUSED), 10)

    # Ctrl+Q asks; Escape keeps the window and the edit.
    keys("ctrl+q")
    until("the question before quitting", lambda: any("Save the changes" in t for t in texts(app)), 10)
    keys("Escape")
    until("the question gone", lambda: not any("Save the changes" in t for t in texts(app)), 10)
    time.sleep(0.3)
    if subprocess.run(["kill", "-0", str(pid)]).returncode != 0:
        fail("the studio quit though Escape was pressed")
    if "*" not in title(app):
        fail("the edit is no longer marked after Escape")

    keys("ctrl+s")
    until("the stop colour saved", lambda: open(form, "rb").read() != dragged, 10)
    until("the title unmarked by the save", lambda: "*" not in title(app), 10)
    saved = open(form, "rb").read().decode()
    lustrel3 = saved[saved.index("object Lustrel3:"):]
    hover = lustrel3[lustrel3.index("HoverGradient.StoredString"):lustrel3.index("DownGradient.StoredString")]
    if "'170'#8226" not in hover.replace(" ", "").replace("\n", "").replace("+", "").replace("''", ""):
        fail("the hover gradient saved holds no #AA0000 (170): %s" % hover)

    # A nonsense colour is refused in place, and not left showing once the field is left.
    field = until("the hover frame colour field", lambda: named(app, "Hover frame colour"))
    before = text_of(field)
    field.grab_focus()
    until("the frame field focused", lambda: field.get_state_set().contains(Atspi.StateType.FOCUSED))
    keys("ctrl+a")
    xdotool("type", "--delay", "40", "banana")
    keys("Return")
    until("banana kept in place to correct", lambda: text_of(field) == "banana", 10)
    until("the rule said", lambda: any("A colour is" in t for t in texts(app)), 10)
    keys("Tab")
    until("the colour in use shown again", lambda: text_of(field) == before, 10)

    # Undo from the field, back past the colour and the drag, and a save gives back the original bytes.
    field.grab_focus()
    until("the frame field focused again", lambda: field.get_state_set().contains(Atspi.StateType.FOCUSED))
    keys("ctrl+z", "ctrl+z")
    keys("ctrl+s")
    # Every value is back to what the form held when opened, so the saver writes the form's own text again.
    original_bytes = open(original, "rb").read()
    until("the original bytes saved", lambda: open(form, "rb").read() == original_bytes, 10)
    print("keys alone changed and saved a hover stop's colour; Ctrl+Q asked and Escape kept the work; banana was "
          "refused in place; undo from a field saved the original bytes")


def refused(pid, form, line):
    Atspi.init()
    app = until("the studio on the accessibility bus", lambda: lustrel.accessible_application(pid))
    bad = open(form, "rb").read()
    folder = sorted(os.listdir(os.path.dirname(form)))
    # An edit to save: the hover stop bar's last stop nudged to the left.
    bar = until("the hover gradient's stop bar", lambda: named(app, "Hover gradient stops"))
    bar.grab_focus()
    until("the stop bar focused", lambda: bar.get_state_set().contains(Atspi.StateType.FOCUSED))
    xdotool("key", "--clearmodifiers", "End", "Left")
    xdotool("key", "--clearmodifiers", "ctrl+s")
    message = until("a message naming line %s" % line,
                    lambda: next((t for t in texts(app) if "line %s" % line in t), None), 10)
    if "Nothing was written" not in " ".join(texts(app)):
        fail("the message does not say that nothing was written: %s" % message)
    if open(form, "rb").read() != bad:
        fail("the faulty form was written")
    if sorted(os.listdir(os.path.dirname(form))) != folder:
        fail("the save left files behind: %s" % sorted(os.listdir(os.path.dirname(form))))
    print("the message: %s" % message.replace("\n", " "))


if __name__ == "__main__":
    command, arguments = sys.argv[1], sys.argv[2:]
    if command == "edit":
        edit(int(arguments[0]), arguments[1], arguments[2], arguments[3])
    elif command == "keyboard":
        keyboard(int(arguments[0]), arguments[1], arguments[2])
    elif command == "refused":
        refused(int(arguments[0]), arguments[1], arguments[2])
    else:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
