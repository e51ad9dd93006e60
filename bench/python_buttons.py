#!/usr/bin/python3
"""A thousand buttons made from Python to their first paint: lustrel.Button against PyQt6's QPushButton.

    python_buttons.py [ROUNDS]      (PYTHONPATH names the build's python/ folder)

Each round runs both kinds, each in a fresh process, in alternating order; the medians and their ratio are
printed, and the exit code is 1 when the ratio misses its target (1.2).
"""
import statistics
import subprocess
import sys

TARGET = 1.2
COUNT = 1000

MEASURE = r"""
import sys, time
from PyQt6.QtWidgets import QApplication, QGridLayout, QPushButton, QWidget
import lustrel
app = QApplication(sys.argv)
kind = lustrel.Button if sys.argv[1] == "lustrel" else QPushButton
start = time.perf_counter()
window = QWidget()
grid = QGridLayout(window)
for i in range(%d):
    button = kind("Button %%d" %% i)
    button.setFixedSize(97, 25)
    grid.addWidget(button, i // 25, i %% 25)
window.show()
window.repaint()  # every button painted once, now
print(time.perf_counter() - start)
""" % COUNT


def measure(kind):
    done = subprocess.run([sys.executable, "-c", MEASURE, kind], capture_output=True, text=True, check=True,
                          env={**__import__("os").environ, "QT_QPA_PLATFORM": "offscreen"})
    return float(done.stdout.strip().splitlines()[-1])


def main():
    rounds = int(sys.argv[1]) if len(sys.argv) > 1 else 7
    times = {"lustrel": [], "qt": []}
    for i in range(rounds):
        for kind in (("lustrel", "qt") if i % 2 == 0 else ("qt", "lustrel")):
            times[kind].append(measure(kind))
    ours, theirs = statistics.median(times["lustrel"]), statistics.median(times["qt"])
    ratio = ours / theirs
    print(f"python: {COUNT} buttons made and painted from Python, median of {rounds}: "
          f"lustrel.Button {ours * 1000:.1f} ms, QPushButton {theirs * 1000:.1f} ms, "
          f"ratio {ratio:.2f} (target <= {TARGET})")
    return 0 if ratio <= TARGET else 1


if __name__ == "__main__":
    sys.exit(main())
