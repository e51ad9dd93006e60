// Runs the QML example (Main.qml, copied beside this file) in the `qml` runtime and quits by itself: exit code 0
// when its seven buttons are LustrelButtons of the installed module, laid out with a size, each with its
// caption, and the Zoom button with its effect; 1 when the document does not load, 3 when a button is wrong.
import QtQuick
import Lustrel

Item {
    id: runner
    property var window: null

    function buttons(item, found) {
        if (item instanceof LustrelButton) found.push(item)
        for (let i = 0; i < item.children.length; ++i) buttons(item.children[i], found)
        return found
    }

    function check() {
        const found = buttons(window.contentItem, [])
        const captions = found.map(b => b.text).join(",")
        console.log("LustrelButtons: " + found.length + " (" + captions + ")")
        const zoom = found.find(b => b.objectName === "Zoom")
        const ok = found.length === 7
            && captions === "&Perspective,&Reverse,&Zoom,&Sine,Bold,Italic,Underline"
            && found.every(b => b.width > 0 && b.height > 0)
            && zoom !== undefined && zoom.effectStyle === LustrelButton.Zoom && zoom.hoverStyle === LustrelButton.Stretch
        Qt.exit(ok ? 0 : 3)
    }

    // After the event loop starts: Qt.exit() before it would be lost.
    Timer {
        running: true
        interval: 0
        onTriggered: {
            const component = Qt.createComponent(Qt.resolvedUrl("Main.qml"))
            if (component.status !== Component.Ready) {
                console.log(component.errorString())
                Qt.exit(1)
                return
            }
            runner.window = component.createObject(null)
            // The layouts have given the buttons their sizes once the window has shown a frame.
            runner.window.frameSwapped.connect(runner.check)
        }
    }
}
