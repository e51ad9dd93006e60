#!/usr/bin/env python3
"""The QML example in Python: examples/quick/Main.qml in a PyQt6 engine.

    quick_example.py [--grab FILE]

--grab saves the window's first frame as a picture and quits.
"""
import argparse
import sys
from pathlib import Path

from PyQt6.QtCore import QTimer, QUrl
from PyQt6.QtQml import QQmlApplicationEngine
from PyQt6.QtQuick import QQuickWindow  # noqa: F401  so that the root object comes as a QQuickWindow
from PyQt6.QtWidgets import QApplication

# Before the engine loads anything: a build from source with static libraries carries the QML module in the
# Python module; an installed one finds the module Lustrel where Qt keeps its QML modules.
import lustrel  # noqa: F401

MAIN_QML = Path(__file__).resolve().parent.parent / "quick" / "Main.qml"


def main():
    # QApplication rather than QGuiApplication: the click shadow then goes to a helper window where the session
    # has them.
    app = QApplication(sys.argv)
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--grab", metavar="FILE", help="save the first frame to FILE and quit")
    options = parser.parse_args(app.arguments()[1:])
    engine = QQmlApplicationEngine()
    engine.load(QUrl.fromLocalFile(str(MAIN_QML)))
    if not engine.rootObjects():
        return 1
    window = engine.rootObjects()[0]
    if options.grab:
        def save():
            saved = window.grabWindow().save(options.grab)
            if not saved:
                print(f"cannot write {options.grab}", file=sys.stderr)
            app.exit(0 if saved else 1)

        window.frameSwapped.connect(lambda: QTimer.singleShot(0, save))
    return app.exec()


if __name__ == "__main__":
    sys.exit(main())
