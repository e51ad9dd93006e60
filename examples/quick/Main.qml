import QtQuick
import QtQuick.Layouts
import Lustrel

Window {
    id: window
    width: 300
    height: 236
    visible: true
    color: "#ececec"
    title: "LustrelButton"

    property int clicks: 0

    component ExampleButton: LustrelButton {
        Layout.fillWidth: true
        round: true
        font.family: "DejaVu Sans"
        font.pixelSize: 12
        textColor: "#3e3e3e"
        normalStops: [{position: 0, color: "#e8f4fc"}, {position: 0.424, color: "#e9f4fc"},
                      {position: 0.425, color: "#d2e1f4"}, {position: 1, color: "#ebf4fd"}]
        hoverStops: [{position: 0, color: "#ffffe5"}, {position: 0.424, color: "#fadf8f"},
                     {position: 0.425, color: "#f4c233"}, {position: 1, color: "#fcebb7"}]
        downStops: [{position: 0, color: "#ffc8c6"}, {position: 0.424, color: "#ef6d72"},
                    {position: 0.425, color: "#e7a038"}, {position: 1, color: "#f2ce84"}]
        normalFrameColor: "#7792b9"
        hoverFrameColor: "#c1a965"
        downFrameColor: "#886844"
        onClicked: window.clicks += 1
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 12
        spacing: 8

        // The names go into the animations' trace lines (LUSTREL_TRACE=1).
        ExampleButton { objectName: "Perspective"; text: "&Perspective"; effectStyle: LustrelButton.Perspective; focus: true }
        ExampleButton { objectName: "Reverse"; text: "&Reverse"; effectStyle: LustrelButton.Reverse }
        ExampleButton { objectName: "Zoom"; text: "&Zoom"; effectStyle: LustrelButton.Zoom; hoverStyle: LustrelButton.Stretch }
        ExampleButton { objectName: "Sine"; text: "&Sine"; effectStyle: LustrelButton.Sine }

        RowLayout {
            spacing: 8
            ExampleButton { text: "Bold"; checkable: true; checked: true }
            ExampleButton { text: "Italic"; checkable: true }
            ExampleButton { text: "Underline"; checkable: true }
        }

        Text {
            objectName: "counter"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            font.family: "DejaVu Sans"
            font.pixelSize: 12
            color: "#3e3e3e"
            text: window.clicks === 1 ? "1 click" : window.clicks + " clicks"
        }
    }
}
