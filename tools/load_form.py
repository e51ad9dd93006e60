#!/usr/bin/python3
"""The demo's form widened to COUNT buttons for tools/measure_load.sh: its buttons copied round-robin into a grid
of five columns, all enabled, in tab order; the form sized to hold them. Read through the form reader
(lustrel-render --describe), written back as a description.

  load_form.py COUNT > load.form
"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "support"))
from lustrel import describe, form_text, stored  # noqa: E402

COLUMNS, CELL_WIDTH, CELL_HEIGHT = 5, 170, 56
PLACED = ("Left", "Top", "TabOrder", "Enabled")


def main(count):
    form = describe()
    size = [("ClientWidth", "integer", COLUMNS * CELL_WIDTH + 8),
            ("ClientHeight", "integer", (count + COLUMNS - 1) // COLUMNS * CELL_HEIGHT + 8)]
    objects = [(form.form.name, form.form.cls, stored(form.form, ("ClientWidth", "ClientHeight")) + size)]
    buttons = form.buttons()
    for i in range(count):
        place = [("Left", "integer", 8 + i % COLUMNS * CELL_WIDTH), ("Top", "integer", 8 + i // COLUMNS * CELL_HEIGHT),
                 ("TabOrder", "integer", i)]
        objects.append(("Load%d" % (i + 1), "TLustrel", place + stored(buttons[i % len(buttons)], PLACED)))
    sys.stdout.write(form_text(objects))
    return 0


if __name__ == "__main__":
    sys.exit(main(int(sys.argv[1])))
