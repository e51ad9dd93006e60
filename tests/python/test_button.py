"""lustrel.Button from Python: the API as PyQt6 shows it, its errors, and the pixels against C++."""
import gc
import json
import os
import re
import subprocess
import sys
from pathlib import Path

import pytest
from PyQt6 import sip
from PyQt6.QtCore import QEvent, QPoint, Qt
from PyQt6.QtGui import QColor, QIcon, QImage, QPixmap
from PyQt6.QtTest import QTest
from PyQt6.QtWidgets import QPushButton, QWidget

import lustrel

SOURCE = Path(os.environ.get("LUSTREL_SOURCE_DIR", Path(__file__).resolve().parents[2]))
STATES = ["normal", "hover", "down", "disabled", "focused"]

THEME = {
    "round": True,
    "hoverStyle": "stretch",
    "effectStyle": "zoom",
    "looks": {
        "normal": {"stops": [[0, "#e8f4fc"], [0.424, "#e9f4fc"], [0.425, "#d2e1f4"], [1, "#ebf4fd"]],
                   "frame": "#7792b9"},
        "down": {"stops": [[0, "#ffc8c6"], [0.5, "#ef6d72"], [1, "#f2ce84"]], "direction": "horizontal",
                 "frame": "#886844"},
        "disabled": {"stops": [[0, "#dddddd"], [1, "#aaaaaa"]]},
    },
}


def test_a_push_button_with_the_enums_of_cpp(app):
    button = lustrel.Button("Go")
    assert isinstance(button, QPushButton)
    assert [e.name for e in lustrel.Button.HoverStyle] == ["Blend", "Stretch"]
    assert [e.name for e in lustrel.Button.EffectStyle] == ["Perspective", "Reverse", "Zoom", "Sine"]
    # The meta-object is the C++ one: every property of the header is there, by the same name.
    meta = button.metaObject()
    names = {meta.property(i).name() for i in range(meta.propertyOffset(), meta.propertyCount())}
    header = (SOURCE / "include/lustrel/Button.h").read_text()
    assert names == set(re.findall(r"Q_PROPERTY\(\w+ (\w+) READ", header))


COLOR = QColor("#336699")
STOPS = [(0.0, QColor("#ffffff")), (0.5, QColor("#ff0000")), (1.0, QColor("#000000"))]
ROUND_TRIPS = [
    ("hoverStyle", lustrel.Button.HoverStyle.Stretch),
    ("effectStyle", lustrel.Button.EffectStyle.Sine),
    ("showRect", False),
    ("round", True),
    ("innerIncrement", 40),
    ("showInner", False),
    ("text", "Säve"),
] + [(f"{state}FrameColor", COLOR) for state in STATES] + [(f"{state}Stops", STOPS) for state in STATES]


@pytest.mark.parametrize("name,value", ROUND_TRIPS, ids=[n for n, _ in ROUND_TRIPS])
def test_properties_round_trip_through_the_setter_and_the_meta_object(app, name, value):
    getter = getattr(lustrel.Button, name)
    setter = getattr(lustrel.Button, "set" + name[0].upper() + name[1:])
    by_method, by_property = lustrel.Button(), lustrel.Button()
    result = setter(by_method, value)
    assert result in (None, True)
    # PyQt hands a list to the meta-object as a QVariantList, which Qt does not turn into stops.
    written = by_property.setProperty(name, value) if not name.endswith("Stops") else setter(by_property, value)
    assert written in (None, True)
    for button in (by_method, by_property):
        assert getter(button) == value
        if not name.endswith("Stops"):
            assert button.property(name) == value


def test_gradient_text_round_trips_and_a_refused_one_changes_nothing(app):
    button = lustrel.Button()
    assert button.setHoverGradient("V\u20222\u20220\u2022255\u20221000\u202216711680\u2022")
    stored = button.hoverGradient()
    assert button.hoverStops() == [(0.0, QColor("#ff0000")), (1.0, QColor("#0000ff"))]
    seen = []
    button.hoverGradientChanged.connect(seen.append)
    assert button.setHoverGradient("V\u20229999999\u2022") is False
    assert button.hoverGradient() == stored and seen == []
    assert "count" in lustrel.Button.gradientError("V\u20229999999\u2022")
    assert lustrel.Button.gradientError(stored) == ""


def test_change_signals_carry_the_new_value(app):
    button = lustrel.Button()
    seen = []
    button.effectStyleChanged.connect(seen.append)
    button.roundChanged.connect(seen.append)
    button.normalFrameColorChanged.connect(seen.append)
    button.setEffectStyle(lustrel.Button.EffectStyle.Reverse)
    button.setRound(True)
    button.setNormalFrameColor(COLOR)
    assert seen == [lustrel.Button.EffectStyle.Reverse, True, COLOR]


def record(button):
    seen = []
    button.pressed.connect(lambda: seen.append("pressed"))
    button.released.connect(lambda: seen.append("released"))
    button.toggled.connect(lambda on: seen.append(f"toggled {on}"))
    button.clicked.connect(lambda on: seen.append(f"clicked {on}"))
    return seen


@pytest.mark.parametrize("checkable", [False, True])
@pytest.mark.parametrize("mouse", [Qt.MouseButton.LeftButton, Qt.MouseButton.RightButton])
def test_clicks_give_qt_signals_in_qt_order(app, checkable, mouse):
    window = QWidget()
    ours, theirs = lustrel.Button("Ours", window), QPushButton("Theirs", window)
    theirs.move(0, 40)
    window.show()
    logs = []
    for button in (ours, theirs):
        button.setCheckable(checkable)
        logs.append(record(button))
        QTest.mouseClick(button, mouse, Qt.KeyboardModifier.NoModifier, button.rect().center())
    assert logs[0] == logs[1]
    assert bool(logs[0]) == (mouse == Qt.MouseButton.LeftButton)


def test_wrong_types_raise_type_error_and_change_nothing(app):
    button = lustrel.Button("Keep")
    before = button.theme()
    calls = [
        lambda: button.setHoverStyle(1),
        lambda: button.setNormalGradient(5),
        lambda: button.setNormalStops(None),
        lambda: button.setNormalStops([(0.0, "not a colour")]),
        lambda: button.setTheme(None),
        lambda: button.setTheme(42),
        lambda: button.loadTheme(None),
        lambda: lustrel.Button(5),
        lambda: lustrel.Button.gradientError(3),
    ]
    for call in calls:
        with pytest.raises(TypeError):
            call()
    assert button.theme() == before and button.text() == "Keep"


def test_refused_themes_raise_with_the_readers_reason_and_change_nothing(app, tmp_path):
    button = lustrel.Button()
    button.setTheme(THEME)
    before = button.theme()
    bad = tmp_path / "bad.json"
    bad.write_text('{"looks": {"hover": {"stops": [[1.5, "#fff"]]}}}')
    cases = [
        (lambda: button.setTheme("{"), ValueError, "line 1"),
        (lambda: button.setTheme(b'{"hoverStyle": "fade"}'), ValueError, "hoverStyle"),
        (lambda: button.setTheme({"looks": {"sideways": {}}}), ValueError, "sideways"),
        (lambda: button.setTheme({"round": float("nan")}), ValueError, ""),
        (lambda: button.loadTheme(str(bad)), ValueError, "bad.json: line 1: looks.hover.stops[0][0]"),
        (lambda: button.loadTheme(str(tmp_path / "missing.json")), OSError, "missing.json"),
    ]
    for call, error, reason in cases:
        with pytest.raises(error, match=re.escape(reason)):
            call()
        assert button.theme() == before


def test_a_theme_is_text_bytes_or_a_dict_and_comes_back_as_json(app, tmp_path):
    by_dict, by_text, by_bytes, by_file, by_path = (lustrel.Button() for _ in range(5))
    by_dict.setTheme(THEME)
    by_text.setTheme(json.dumps(THEME))
    by_bytes.setTheme(json.dumps(THEME).encode())
    path = tmp_path / "theme.json"
    path.write_text(by_dict.theme())
    by_file.loadTheme(str(path))
    by_path.loadTheme(path)
    assert by_dict.theme() == by_text.theme() == by_bytes.theme() == by_file.theme() == by_path.theme()
    back = json.loads(by_dict.theme())
    assert back["effectStyle"] == "zoom" and back["looks"]["down"]["direction"] == "horizontal"
    assert by_dict.effectStyle() == lustrel.Button.EffectStyle.Zoom


@pytest.mark.parametrize("state", ["normal", "down", "disabled"])
def test_a_theme_from_python_paints_what_it_paints_in_cpp(app, tmp_path, state):
    theme = tmp_path / "theme.json"
    theme.write_text(json.dumps(THEME))
    expected = tmp_path / "cpp.png"
    probe = os.environ["LUSTREL_THEME_PROBE"]
    subprocess.run([probe, str(theme), "&Theme", "97x25", state, str(expected)], check=True)

    button = lustrel.Button("&Theme")
    button.loadTheme(str(theme))
    button.resize(97, 25)
    button.setDown(state == "down")
    button.setEnabled(state != "disabled")
    ours = button.grab().toImage().convertToFormat(QImage.Format.Format_ARGB32)
    theirs = QImage(str(expected)).convertToFormat(QImage.Format.Format_ARGB32)
    assert ours.size() == theirs.size()
    assert ours == theirs


class Overriding(lustrel.Button):
    """A Python subclass that reimplements the painting and the hit test and hands both back."""

    def __init__(self, text):
        super().__init__(text)
        self.painted = 0

    def paintEvent(self, event):
        self.painted += 1
        super().paintEvent(event)

    def hitButton(self, pos):
        return super().hitButton(pos)


def test_a_python_subclass_reaches_the_buttons_own_overrides(app):
    plain, sub = lustrel.Button("Same"), Overriding("Same")
    for button in (plain, sub):
        button.setTheme(THEME)
        button.resize(97, 25)
    assert sub.grab().toImage() == plain.grab().toImage()
    assert sub.painted >= 1
    # Round: the corner is outside the button for both.
    assert sub.hitButton(QPoint(0, 0)) == plain.hitButton(QPoint(0, 0)) is False


def test_every_override_of_the_header_is_declared_to_sip():
    header = (SOURCE / "include/lustrel/Button.h").read_text()
    declared = (SOURCE / "python/sip/Button.sip").read_text()
    overrides = {re.search(r"(\w+)\(", line).group(1) for line in header.splitlines() if "override;" in line}
    overrides -= {"Button"}
    virtuals = set(re.findall(r"virtual [\w:<>*& ]*?\b(\w+)\(", declared))
    assert overrides and overrides == virtuals


def test_a_button_belongs_to_its_parent(app):
    parent = QWidget()
    button = lustrel.Button("Child", parent)
    del button
    gc.collect()
    child = parent.findChild(lustrel.Button)
    assert child is not None and child.text() == "Child"
    sip.delete(parent)
    with pytest.raises(RuntimeError):
        child.text()


def test_a_button_deleted_first_leaves_its_parent_well(app):
    parent = QWidget()
    button = lustrel.Button("Child", parent)
    sip.delete(button)
    assert parent.findChildren(lustrel.Button) == []
    with pytest.raises(RuntimeError):
        button.setRound(True)


ORDERS = {
    "parent first": "del parent; del button",
    "button first": "sip.delete(button); del parent",
    "application last": "pass",
    "application first": "del app",
}


@pytest.mark.parametrize("order", ORDERS.values(), ids=ORDERS.keys())
def test_deletion_orders_end_the_program_cleanly(order):
    script = f"""
import sys
from PyQt6 import sip
from PyQt6.QtWidgets import QApplication, QWidget
import lustrel
app = QApplication(sys.argv)
parent = QWidget()
button = lustrel.Button("Go", parent)
parent.show()
button.click()
app.processEvents()
{order}
print("done")
"""
    done = subprocess.run([sys.executable, "-c", script], capture_output=True, text=True, timeout=60)
    assert done.returncode == 0, done.stderr
    assert done.stdout.strip() == "done"


def test_the_type_stub_describes_the_module_as_python_finds_it():
    import ast
    stub = ast.parse((Path(lustrel.__file__).parent / "lustrel.pyi").read_text())
    imports = {alias.name for node in stub.body if isinstance(node, ast.Import) for alias in node.names}
    classes = {node.name: node for node in stub.body if isinstance(node, ast.ClassDef)}
    assert set(classes) == {"Button"} and "os" in imports
    described = {node.name for node in classes["Button"].body if isinstance(node, (ast.FunctionDef, ast.ClassDef))}
    described |= {node.target.id for node in classes["Button"].body if isinstance(node, ast.AnnAssign)}
    own = set(vars(lustrel.Button)) - {"__doc__", "__module__", "__init__", "__dict__", "__weakref__", "__qualname__",
                                       "staticMetaObject"}
    assert own <= described | {"__init__"}, own - described
