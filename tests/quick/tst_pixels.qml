import QtQuick
import QtQuick.Window
import QtTest
import Lustrel
import LustrelTest

// The item's pixels against the render tool's for the same look, state and hover-fade tick, at the window's
// device pixel ratio (1, and 2 under QT_SCALE_FACTOR=2).
Rectangle {
    id: root
    width: 320
    height: 120
    color: Hook.formColor()

    LustrelButton { id: button; x: 8; y: 8 }
    Item { id: elsewhere; x: 300; y: 100; width: 10; height: 10; activeFocusOnTab: true }

    TestCase {
        name: "Pixels"
        when: windowShown

        function init() {
            Hook.setReducedMotion(false)
            mouseMove(elsewhere, 5, 5)
            elsewhere.forceActiveFocus()
            Hook.advance(1000)
        }

        function test_backend() {
            waitForRendering(button)
            compare(Hook.graphicsApi(button), Hook.expectedBackend())
        }

        function grabbed(label) {
            waitForRendering(button)
            const path = Hook.picturePath(label)
            if (Screen.devicePixelRatio === 1)
                grabImage(button).save(path)
            else
                verify(Hook.grabDevicePixels(button, path))
            return path
        }

        function reach(state) {
            switch (state) {
            case "hover":
                mouseMove(button, button.width / 2, button.height / 2)
                Hook.advance(200)
                break
            case "down":
                button.forceActiveFocus()
                keyPress(Qt.Key_Space)
                break
            case "disabled": button.enabled = false; break
            case "focused": button.forceActiveFocus(); break
            }
        }

        function test_looks_data() {
            const rows = []
            for (const name of ["Stretched", "Square", "Frameless"])
                for (const state of ["normal", "hover", "down", "disabled", "focused"])
                    rows.push({tag: name + " " + state, name: name, state: state})
            return rows
        }

        function test_looks(data) {
            Hook.applyForm(button, data.name)
            reach(data.state)
            compare(Hook.coreState(button), data.state)
            const path = grabbed(data.name + "-" + data.state)
            compare(Hook.compareLook(path, data.name, data.state), "")
            if (data.state === "down") keyRelease(Qt.Key_Space)
            button.enabled = true
        }

        function test_hover_fade_data() {
            return [{tag: "Blend, round", name: "Frameless"}, {tag: "Stretch, round", name: "Stretched"},
                    {tag: "Blend, square", name: "Square"}]
        }

        // Every tick of the fade shows what the control shows after the same tick.
        function test_hover_fade(data) {
            Hook.applyForm(button, data.name)
            waitForRendering(button)
            mouseMove(button, button.width / 2, button.height / 2)
            verify(Hook.fading(button))
            for (let tick = 1; tick <= 19; ++tick) {
                Hook.advance(10)
                const path = grabbed(data.name + "-tick" + tick)
                compare(Hook.compareHoverFrame(path, data.name, tick), "", "tick " + tick)
            }
        }
    }
}
