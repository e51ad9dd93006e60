"""The QML module from a PyQt6 engine: LustrelButton loads, shows and clicks."""
from PyQt6.QtCore import QPointF, Qt, QUrl
from PyQt6.QtQml import QQmlApplicationEngine
from PyQt6.QtTest import QTest

import lustrel  # noqa: F401  a static build's module carries the QML module; a shared build's plugin is found

QML = b"""
import QtQuick
import Lustrel

Window {
    id: window
    width: 160; height: 60; visible: true
    property int clicks: 0
    LustrelButton {
        objectName: "button"
        x: 10; y: 10; width: 120; height: 30
        text: "Click"
        effectStyle: LustrelButton.Zoom
        onClicked: window.clicks += 1
    }
}
"""


def test_the_qml_module_loads_in_a_python_engine_and_clicks(app):
    engine = QQmlApplicationEngine()
    errors = []
    engine.warnings.connect(lambda warnings: errors.extend(w.toString() for w in warnings))
    engine.loadData(QML, QUrl("inline.qml"))
    assert engine.rootObjects(), errors
    window = engine.rootObjects()[0]
    button = window.findChild(object, "button")
    assert button is not None and button.property("text") == "Click"
    assert QTest.qWaitForWindowExposed(window)
    QTest.mouseClick(window, Qt.MouseButton.LeftButton, Qt.KeyboardModifier.NoModifier,
                     QPointF(70, 25).toPoint())
    assert window.property("clicks") == 1
