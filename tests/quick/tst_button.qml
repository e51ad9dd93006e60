import QtQuick
import QtQuick.Layouts
import QtTest
import Lustrel
import LustrelTest

Item {
    id: root
    width: 400
    height: 300

    ColumnLayout {
        id: column
        x: 10; y: 10
        LustrelButton { id: button; objectName: "button"; text: "&Save" }
        LustrelButton { id: other; text: "Other" }
    }
    Item { id: elsewhere; x: 390; y: 290; width: 10; height: 10 }

    // At the origin: grabImage() cuts out an item's position in its parent.
    Item {
        id: paletteHolder
        LustrelButton { id: follower; x: 200; y: 10; text: "Follows" }
        LustrelButton {
            id: fixed; x: 200; y: 50; text: "Fixed"
            normalGradient: "V•2•0•255•1000•65280•"; normalFrameColor: "#102030"; textColor: "#405060"
        }
    }
    Component {
        id: paletteItem
        Item {}
    }

    Component {
        id: buttonComponent
        LustrelButton { x: 200; y: 200; text: "Made" }
    }

    SignalSpy { id: pressedSpy; target: button; signalName: "pressed" }
    SignalSpy { id: releasedSpy; target: button; signalName: "released" }
    SignalSpy { id: clickedSpy; target: button; signalName: "clicked" }
    SignalSpy { id: toggledSpy; target: button; signalName: "toggled" }
    SignalSpy { id: finishedSpy; target: button; signalName: "shadowFinished" }

    TestCase {
        name: "LustrelButton"
        when: windowShown

        property var log: []

        property var logged: []

        function logSignals(item) {
            log = []
            if (logged.indexOf(item) >= 0) return
            logged.push(item)
            for (const name of ["pressed", "released", "toggled", "clicked", "shadowFinished"])
                item[name].connect(() => { if (log) log.push(name) })
        }

        function init() {
            Hook.setReducedMotion(false)
            Hook.forceHelperHost("")
            mouseMove(elsewhere, 2, 2)
            mouseMove(elsewhere, 5, 5)
            elsewhere.forceActiveFocus()
            button.enabled = true
            button.checked = false
            button.checkable = false
            Hook.advance(1000)
            for (const spy of [pressedSpy, releasedSpy, clickedSpy, toggledSpy, finishedSpy]) spy.clear()
        }

        function test_properties_notify_data() {
            return [
                {tag: "text", property: "text", value: "Open", signal: "textChanged"},
                {tag: "font", property: "font", value: Qt.font({family: "DejaVu Sans", pixelSize: 17}), signal: "fontChanged"},
                {tag: "textColor", property: "textColor", value: "#123456", signal: "textColorChanged"},
                {tag: "hoverStyle", property: "hoverStyle", value: LustrelButton.Stretch, signal: "hoverStyleChanged"},
                {tag: "effectStyle", property: "effectStyle", value: LustrelButton.Zoom, signal: "effectStyleChanged"},
                {tag: "normalGradient", property: "normalGradient", value: "V•2•0•255•1000•65280•", signal: "normalGradientChanged"},
                {tag: "hoverGradient", property: "hoverGradient", value: "H•2•0•255•1000•65280•", signal: "hoverGradientChanged"},
                {tag: "downGradient", property: "downGradient", value: "V•2•0•1•1000•2•", signal: "downGradientChanged"},
                {tag: "disabledGradient", property: "disabledGradient", value: "V•2•0•3•1000•4•", signal: "disabledGradientChanged"},
                {tag: "focusedGradient", property: "focusedGradient", value: "V•2•0•5•1000•6•", signal: "focusedGradientChanged"},
                {tag: "normalFrameColor", property: "normalFrameColor", value: "#ff0000", signal: "normalFrameColorChanged"},
                {tag: "hoverFrameColor", property: "hoverFrameColor", value: "#00ff00", signal: "hoverFrameColorChanged"},
                {tag: "downFrameColor", property: "downFrameColor", value: "#0000ff", signal: "downFrameColorChanged"},
                {tag: "disabledFrameColor", property: "disabledFrameColor", value: "#010203", signal: "disabledFrameColorChanged"},
                {tag: "focusedFrameColor", property: "focusedFrameColor", value: "#040506", signal: "focusedFrameColorChanged"},
                {tag: "showRect", property: "showRect", value: false, signal: "showRectChanged"},
                {tag: "round", property: "round", value: true, signal: "roundChanged"},
                {tag: "innerIncrement", property: "innerIncrement", value: 33, signal: "innerIncrementChanged"},
                {tag: "showInner", property: "showInner", value: false, signal: "showInnerChanged"},
                {tag: "checkable", property: "checkable", value: true, signal: "checkableChanged"},
            ]
        }

        // Each property notifies once when it changes and not when it is set to what it holds.
        function test_properties_notify(data) {
            const item = createTemporaryObject(buttonComponent, root)
            let count = 0
            item[data.signal].connect(() => ++count)
            item[data.property] = data.value
            compare(count, 1)
            if (typeof data.value === "string" && data.value.startsWith("#"))
                compare(item[data.property], Qt.color(data.value))
            else if (data.property === "font")
                compare(item.font.pixelSize, 17)
            else
                compare(item[data.property], data.value)
            item[data.property] = data.value
            compare(count, 1)
        }

        function test_stops() {
            const item = createTemporaryObject(buttonComponent, root)
            let count = 0
            item.normalGradientChanged.connect(() => ++count)
            item.normalStops = [{position: 0, color: "#ff0000"}, {position: 0.5, color: "lime"},
                                {position: 1, color: Qt.rgba(0, 0, 1, 1)}]
            compare(count, 1)
            // The direction stays: the palette's gradient is vertical.
            compare(item.normalGradient, "V•3•0•255•500•65280•1000•16711680•")
            const stops = item.normalStops
            compare(stops.length, 3)
            compare(stops[1].position, 0.5)
            compare(stops[1].color, Qt.color("#00ff00"))
            item.hoverGradient = "H•2•0•0•1000•0•"
            item.hoverStops = [{position: 0.25, color: "#010203"}, {position: 1, color: "#040506"}]
            compare(item.hoverGradient, "H•2•250•197121•1000•394500•")
        }

        // A bad text or list leaves the gradient as it was and says why.
        function test_bad_gradient_data() {
            return [
                {tag: "text", property: "normalGradient", value: "V•x•", warning: /normalGradient: the text is not a gradient \(.+\); the gradient stays as it was/},
                {tag: "count", property: "downGradient", value: "V•3•0•255•", warning: /downGradient: the text is not a gradient/},
                {tag: "position", property: "normalStops", value: [{position: 2, color: "red"}], warning: /normalStops: stop 0: the position must be a number from 0 to 1/},
                {tag: "colour", property: "focusedStops", value: [{position: 0, color: "no colour"}], warning: /focusedStops: stop 0: the colour is missing/},
            ]
        }

        function test_bad_gradient(data) {
            const item = createTemporaryObject(buttonComponent, root)
            const gradientProperty = data.property.replace("Stops", "Gradient")
            const before = item[gradientProperty]
            let count = 0
            item[gradientProperty + "Changed"].connect(() => ++count)
            ignoreWarning(data.warning)
            item[data.property] = data.value
            compare(item[gradientProperty], before)
            compare(count, 0)
        }

        // A button whose looks were not set follows every later change of its palette, wherever it comes from,
        // and looks as a button made under the new palette; looks that were set stay.
        function test_palette_followed_data() {
            return [
                {tag: "application", change: color => Hook.setApplicationButtonColor(color), under: () => root},
                {tag: "parent item", change: color => { paletteHolder.palette.button = color }, under: () => paletteHolder},
                {tag: "own", change: color => { follower.palette.button = color }, under: null},
                // Last: the window keeps its colour set (see below).
                {tag: "window", change: color => { root.Window.window.palette.button = color }, under: () => root},
            ]
        }

        function test_palette_followed(data) {
            const before = {gradient: follower.normalGradient, frame: follower.focusedFrameColor}
            const startButton = String(follower.palette.button)
            const fixedLooks = [fixed.normalGradient, fixed.normalFrameColor, fixed.textColor]
            let gradientSignals = 0, fixedSignals = 0
            const countGradient = () => ++gradientSignals, countFixed = () => ++fixedSignals
            follower.normalGradientChanged.connect(countGradient)
            fixed.normalGradientChanged.connect(countFixed)
            fixed.normalFrameColorChanged.connect(countFixed)
            fixed.textColorChanged.connect(countFixed)
            try {
                for (const color of ["#3060a0", "#c04010"]) {
                    data.change(color)
                    let parent = data.under ? data.under() : null
                    if (!parent) {
                        parent = createTemporaryObject(paletteItem, root)
                        parent.palette.button = color
                    }
                    const made = createTemporaryObject(buttonComponent, parent, {text: follower.text})
                    verify(made.normalGradient !== before.gradient)
                    // The application's change reaches the window's items through the event loop.
                    tryCompare(follower, "normalGradient", made.normalGradient)
                    for (const property of ["normalGradient", "hoverGradient", "downGradient", "disabledGradient",
                                            "focusedGradient", "normalFrameColor", "downFrameColor", "focusedFrameColor",
                                            "textColor"])
                        compare(follower[property], made[property], property + " under " + color)
                    // What it shows is repainted, too.
                    waitForRendering(made)
                    verify(grabImage(follower).equals(grabImage(made)), "the picture under " + color)
                }
                verify(gradientSignals >= 2)
                compare(fixedSignals, 0)
                compare([fixed.normalGradient, fixed.normalFrameColor, fixed.textColor], fixedLooks)
            } finally {
                follower.normalGradientChanged.disconnect(countGradient)
                fixed.normalGradientChanged.disconnect(countFixed)
                fixed.normalFrameColorChanged.disconnect(countFixed)
                fixed.textColorChanged.disconnect(countFixed)
                // Qt 6.4 resets only a palette that was set, and crashes resetting a window's.
                Hook.setApplicationButtonColor(null)
                if (data.tag === "window") root.Window.window.palette.button = startButton
                if (data.tag === "parent item") paletteHolder.palette = undefined
                if (data.tag === "own") follower.palette = undefined
            }
            tryCompare(follower, "normalGradient", before.gradient)
            compare(follower.focusedFrameColor, before.frame)
        }

        function test_implicit_size_follows_caption() {
            const item = createTemporaryObject(buttonComponent, root)
            item.text = "A"
            const narrow = item.implicitWidth
            item.text = "A much longer caption"
            verify(item.implicitWidth > narrow + 50)
            verify(item.implicitHeight >= 15)
            item.font = Qt.font({family: "DejaVu Sans", pixelSize: 30})
            verify(item.implicitHeight >= 30)
            // The layout gives each button its implicit size.
            compare(button.width, button.implicitWidth)
            compare(button.height, button.implicitHeight)
            button.text = "&Save it now"
            waitForItemPolished(column)
            compare(button.width, button.implicitWidth)
            button.text = "&Save"
        }

        // Mouse clicks in Qt's order, the shadow's end last; a press dragged off gives no click.
        function test_mouse() {
            logSignals(button)
            mouseMove(button, 5, 5)
            mousePress(button, 5, 5)
            verify(button.down)
            verify(button.activeFocus)
            compare(Hook.coreState(button), "down")
            mouseRelease(button, 5, 5)
            compare(log, ["pressed", "released", "clicked"])
            verify(Hook.shadowing(button))
            compare(Hook.coreState(button), "hover")
            Hook.advance(200)
            compare(log, ["pressed", "released", "clicked", "shadowFinished"])
            verify(!Hook.shadowing(button))

            mousePress(button, 5, 5)
            mouseMove(button, -20, -20)
            verify(!button.down)
            mouseRelease(button, -20, -20)
            compare(clickedSpy.count, 1)
            compare(pressedSpy.count, 2)
            compare(releasedSpy.count, 2)
            // The window reports the pointer gone with its next move.
            mouseMove(elsewhere, 1, 1)
            compare(Hook.coreState(button), "focused")
        }

        function test_touch_tap_clicks() {
            const touch = touchEvent(button)
            touch.press(0, button, 5, 5).commit()
            touch.release(0, button, 5, 5).commit()
            compare(clickedSpy.count, 1)
        }

        function test_keys_data() {
            return [{tag: "Space", key: Qt.Key_Space}, {tag: "Return", key: Qt.Key_Return},
                    {tag: "Enter", key: Qt.Key_Enter}]
        }

        function test_keys(data) {
            button.forceActiveFocus()
            compare(Hook.coreState(button), "focused")
            keyPress(data.key)
            verify(button.down)
            compare(pressedSpy.count, 1)
            keyRelease(data.key)
            compare(clickedSpy.count, 1)
            compare(Hook.coreState(button), "focused")
            keyClick(Qt.Key_A)
            compare(clickedSpy.count, 1)
        }

        // A key press that loses the focus, or a button disabled while down, comes up without a click.
        function test_press_cancelled() {
            button.forceActiveFocus()
            keyPress(Qt.Key_Space)
            other.forceActiveFocus()
            verify(!button.down)
            compare(releasedSpy.count, 1)
            keyRelease(Qt.Key_Space)
            mousePress(button, 5, 5)
            button.enabled = false
            verify(!button.down)
            compare(Hook.coreState(button), "disabled")
            mouseRelease(button, 5, 5)
            compare(clickedSpy.count, 0)
            compare(releasedSpy.count, 2)
        }

        function test_tab_focus() {
            elsewhere.forceActiveFocus()
            button.forceActiveFocus()
            keyClick(Qt.Key_Tab)
            verify(other.activeFocus)
            keyClick(Qt.Key_Backtab)
            verify(button.activeFocus)
        }

        function test_checkable() {
            logSignals(button)
            button.checkable = true
            mouseClick(button, 5, 5)
            verify(button.checked)
            compare(log, ["pressed", "released", "toggled", "clicked"])
            // A checked button shows its down look, under the pointer too.
            compare(Hook.coreState(button), "down")
            mouseMove(elsewhere, 1, 1)
            compare(Hook.coreState(button), "down")
            button.forceActiveFocus()
            keyClick(Qt.Key_Space)
            verify(!button.checked)
            compare(toggledSpy.count, 2)
            button.checked = true
            compare(toggledSpy.count, 3)
            button.checkable = false
            verify(!button.checked)
            compare(toggledSpy.count, 4)
            // Set checked, a button becomes checkable.
            button.checked = true
            verify(button.checkable)
        }

        function test_hover_fade_on_the_clock() {
            mouseMove(button, 5, 5)
            verify(button.hovered)
            verify(Hook.fading(button))
            // 18 blending ticks, then the hover look at the 19th.
            Hook.advance(180)
            verify(Hook.fading(button))
            Hook.advance(10)
            verify(!Hook.fading(button))
            compare(Hook.coreState(button), "hover")
        }

        // Less motion: no fade, no shadow, one shadowFinished per click.
        function test_reduced_motion() {
            Hook.setReducedMotion(true)
            logSignals(button)
            mouseMove(button, 5, 5)
            verify(!Hook.fading(button))
            compare(Hook.coreState(button), "hover")
            mouseClick(button, 5, 5)
            verify(!Hook.shadowing(button))
            compare(Hook.helperWindowCount(), 0)
            compare(log, ["pressed", "released", "clicked", "shadowFinished"])
            mouseClick(button, 5, 5)
            compare(finishedSpy.count, 2)
        }

        // On a session with top-level helper windows the shadow is one, click-through, over the button, and it
        // goes at the end.
        function test_shadow_window() {
            Hook.forceHelperHost("toplevel")
            mouseClick(button, 5, 5)
            Hook.advance(10)
            const shadow = Hook.shadowWindow(button)
            verify(shadow.shown)
            verify(shadow.topLevel)
            verify(shadow.clickThrough)
            const origin = button.mapToGlobal(0, 0)
            verify(shadow.x <= origin.x && shadow.x + shadow.width >= origin.x + button.width)
            verify(shadow.alpha > 0 && shadow.alpha < 255)
            verify(!Hook.sceneShadowShown(button))
            Hook.advance(200)
            compare(Hook.shadowWindow(button), {})
            compare(Hook.helperWindowCount(), 0)
            compare(finishedSpy.count, 1)
        }

        // Elsewhere it is drawn in the scene, and it goes at the end as well.
        function test_shadow_in_scene() {
            Hook.forceHelperHost("overlay")
            mouseClick(button, 5, 5)
            Hook.advance(10)
            verify(Hook.sceneShadowShown(button))
            compare(Hook.helperWindowCount(), 0)
            Hook.advance(200)
            verify(!Hook.sceneShadowShown(button))
            compare(finishedSpy.count, 1)
        }

        function test_destroyed_during_animations_data() {
            return [{tag: "fade"}, {tag: "shadow, top-level", host: "toplevel"},
                    {tag: "shadow, in the scene", host: "overlay"}]
        }

        // Nothing of it is left and the clock ticks on without it.
        function test_destroyed_during_animations(data) {
            if (data.host) Hook.forceHelperHost(data.host)
            const item = buttonComponent.createObject(root)
            waitForRendering(item)
            mouseMove(item, 5, 5)
            verify(Hook.fading(item))
            if (data.host) {
                mouseClick(item, 5, 5)
                Hook.advance(20)
                verify(Hook.shadowing(item))
            }
            item.destroy()
            wait(0)
            Hook.advance(500)
            compare(Hook.helperWindowCount(), 0)
            const count = root.children.length
            mouseMove(elsewhere, 1, 1)
            compare(root.children.length, count)
        }

        function test_handler_destroys_the_button() {
            const item = buttonComponent.createObject(root)
            item.clicked.connect(() => item.destroy())
            mouseClick(item, 5, 5)
            wait(0)
            Hook.advance(500)
            compare(Hook.helperWindowCount(), 0)
        }

        function test_accessible() {
            button.checkable = true
            const face = Hook.accessible(button)
            compare(face.role, 43) // QAccessible::Button
            compare(face.name, "Save")
            verify(face.actions.indexOf("Press") >= 0)
            Hook.accessibleAction(button, "Press")
            compare(clickedSpy.count, 1)
            verify(button.activeFocus)
            verify(Hook.accessible(button).checked)
            button.text = "Save &as…"
            compare(Hook.accessible(button).name, "Save as…")
            button.text = "&Save"
        }
    }
}
