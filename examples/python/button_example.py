#!/usr/bin/env python3
"""The widget example in Python: buttons in a layout, a checkable group and a dialog with a button box.

    button_example.py [--dark] [--screenshot FILE]

--dark gives the application a dark palette; --screenshot saves the window as a picture and quits.
"""
import argparse
import sys

from PyQt6.QtCore import QElapsedTimer, QEventLoop
from PyQt6.QtGui import QColor, QCursor, QPalette
from PyQt6.QtWidgets import (QApplication, QButtonGroup, QDialog, QDialogButtonBox, QGroupBox, QHBoxLayout, QLabel,
                             QLineEdit, QStyleFactory, QVBoxLayout, QWidget)

import lustrel


def open_name_dialog(parent, report):
    """A dialog with a line edit; Return there accepts it through the box's default button, which is ours."""
    dialog = QDialog(parent)
    dialog.setObjectName("nameDialog")
    dialog.setWindowTitle("Name")
    layout = QVBoxLayout(dialog)
    edit = QLineEdit(dialog)
    box = QDialogButtonBox(dialog)
    box.addButton(lustrel.Button("OK"), QDialogButtonBox.ButtonRole.AcceptRole)
    cancel = lustrel.Button("Cancel")
    cancel.setEffectStyle(lustrel.Button.EffectStyle.Reverse)
    box.addButton(cancel, QDialogButtonBox.ButtonRole.RejectRole)
    layout.addWidget(QLabel("Your name:", dialog))
    layout.addWidget(edit)
    layout.addWidget(box)
    box.accepted.connect(dialog.accept)
    box.rejected.connect(dialog.reject)
    dialog.accepted.connect(lambda: report.setText(f"Hello, {edit.text()}"))
    dialog.finished.connect(dialog.deleteLater)
    dialog.open()


def make_window():
    window = QWidget()
    window.setWindowTitle("Button example")
    layout = QVBoxLayout(window)
    plain = lustrel.Button("&Count")
    round_ = lustrel.Button("Count, &round")
    round_.setRound(True)
    round_.setEffectStyle(lustrel.Button.EffectStyle.Zoom)
    label = QLabel("No clicks yet")
    label.setObjectName("clicks")
    layout.addWidget(plain)
    layout.addWidget(round_)
    layout.addWidget(label)
    clicks = [0]  # one count for both buttons

    def count():
        clicks[0] += 1
        label.setText(f"Clicks: {clicks[0]}")

    plain.clicked.connect(count)
    round_.clicked.connect(count)

    # Checkable buttons in an exclusive group: the checked one shows its down look.
    speeds = QGroupBox("Speed")
    row = QHBoxLayout(speeds)
    group = QButtonGroup(speeds)
    group.setObjectName("speed")
    for speed in ("&Slow", "&Medium", "&Fast"):
        button = lustrel.Button(speed)
        button.setCheckable(True)
        group.addButton(button)
        row.addWidget(button)
    group.buttons()[1].setChecked(True)
    layout.addWidget(speeds)

    ask = lustrel.Button("&Name\u2026")
    greeting = QLabel("Nobody named yet")
    greeting.setObjectName("greeting")
    ask.clicked.connect(lambda: open_name_dialog(window, greeting))
    layout.addWidget(ask)
    layout.addWidget(greeting)
    return window


def dark_palette():
    palette = QPalette(QColor(53, 53, 58), QColor(45, 45, 48))
    for role, color in ((QPalette.ColorRole.WindowText, QColor(230, 230, 230)),
                        (QPalette.ColorRole.Text, QColor(230, 230, 230)),
                        (QPalette.ColorRole.ButtonText, QColor(235, 235, 235)),
                        (QPalette.ColorRole.Base, QColor(30, 30, 32)),
                        (QPalette.ColorRole.Highlight, QColor(64, 128, 210)),
                        (QPalette.ColorRole.HighlightedText, QColor(255, 255, 255))):
        palette.setColor(role, color)
    for role in (QPalette.ColorRole.ButtonText, QPalette.ColorRole.WindowText):
        palette.setColor(QPalette.ColorGroup.Disabled, role, QColor(120, 120, 120))
    return palette


def main():
    app = QApplication(sys.argv)
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--dark", action="store_true", help="use a dark palette")
    parser.add_argument("--screenshot", metavar="FILE", help="save the window to FILE and quit")
    options = parser.parse_args(app.arguments()[1:])
    if options.screenshot:
        QApplication.setStyle(QStyleFactory.create("Fusion"))  # the same picture everywhere
    if options.dark:
        QApplication.setPalette(dark_palette())
    window = make_window()
    if options.screenshot:
        QCursor.setPos(-50, -50)  # no button under the pointer
    window.show()
    if options.screenshot:
        # The focused button shows its look once the window is active, which a loaded machine delays.
        waited = QElapsedTimer()
        waited.start()
        while not window.isActiveWindow() and waited.elapsed() < 5000:
            QApplication.processEvents(QEventLoop.ProcessEventsFlag.WaitForMoreEvents, 50)
        QApplication.processEvents()
        return 0 if window.grab().save(options.screenshot, "PNG") else 1
    return app.exec()


if __name__ == "__main__":
    sys.exit(main())
