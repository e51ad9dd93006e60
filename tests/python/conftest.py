"""One QApplication for the suite, on the platform and font the C++ side of the pixel checks uses."""
import os

import pytest

os.environ.setdefault("QT_QPA_PLATFORM", "offscreen")

from PyQt6.QtGui import QFont  # noqa: E402
from PyQt6.QtWidgets import QApplication  # noqa: E402


@pytest.fixture(scope="session")
def app():
    application = QApplication.instance() or QApplication(["lustrel-python-tests"])
    font = QFont("DejaVu Sans")
    font.setPixelSize(12)
    QApplication.setFont(font)
    yield application
