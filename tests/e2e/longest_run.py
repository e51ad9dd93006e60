#!/usr/bin/python3
"""The longest horizontal run of pixels of exactly one colour in a screenshot.

  longest_run.py SHOT.rgb WIDTH R G B    prints the run's length
"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from lustrel import Shot  # noqa: E402


def longest_run(shot, colour):
    best = 0
    for y in range(shot.height):
        run = 0
        for x in range(shot.width):
            run = run + 1 if shot.px(x, y) == colour else 0
            best = max(best, run)
    return best


if __name__ == "__main__":
    path, width = sys.argv[1], int(sys.argv[2])
    shot = Shot(path, width, os.path.getsize(path) // (3 * width))
    print(longest_run(shot, tuple(int(v) for v in sys.argv[3:6])))
