import QtQuick
import QtTest
import Lustrel
import LustrelTest

// On a GPU backend the looks are textures painted once and shared, and a fade tick uploads nothing.
Rectangle {
    id: root
    width: 400
    height: 300
    color: "white"

    LustrelButton { id: button; x: 10; y: 10; width: 97; height: 25; text: "&Fade" }
    Item { id: elsewhere; x: 390; y: 290; width: 10; height: 10 }

    Component {
        id: twin
        LustrelButton { width: 80; height: 24; text: "Twin"; round: false }
    }

    TestCase {
        name: "SharedLooks"
        when: windowShown

        function init() {
            Hook.setReducedMotion(false)
            mouseMove(elsewhere, 5, 5)
            Hook.advance(1000)
            waitForRendering(button)
        }

        function test_backend() {
            compare(Hook.graphicsApi(button), Hook.expectedBackend())
        }

        function fadeIn() {
            mouseMove(button, button.width / 2, button.height / 2)
            verify(Hook.fading(button))
        }

        function test_fade_uploads_data() {
            const rows = []
            for (const style of ["Blend", "Stretch"])
                for (const round of [true, false])
                    rows.push({tag: style + (round ? ", round" : ", square"), style: LustrelButton[style], round: round})
            return rows
        }

        // The first fade's first frame makes the textures it lacks; the next fade shows them as they are, every
        // tick a new picture.
        function test_fade_uploads(data) {
            button.hoverStyle = data.style
            button.round = data.round
            fadeIn()
            Hook.advance(10)
            waitForRendering(button)
            Hook.advance(200)
            waitForRendering(button)
            mouseMove(elsewhere, 5, 5)
            waitForRendering(button)

            const uploads = Hook.textureUploads()
            fadeIn()
            let first = null
            for (let tick = 1; tick <= 19; ++tick) {
                Hook.advance(10)
                waitForRendering(button)
                compare(Hook.textureUploads(), uploads, "tick " + tick)
                const picture = grabImage(button)
                if (tick === 1) first = picture
                else if (tick === 9) verify(!picture.equals(first), "tick 9 shows what tick 1 showed")
            }
            verify(!Hook.fading(button))
            compare(Hook.textureUploads(), uploads)
        }

        // Buttons that look alike share their look, uploaded once; it goes with the last of them. One that changes
        // gets a look of its own and keeps the one before.
        function test_shared_looks() {
            const live = Hook.liveLookTextures()
            const uploads = Hook.textureUploads()
            const made = []
            for (let i = 0; i < 6; ++i)
                made.push(twin.createObject(root, {x: 10 + 90 * (i % 4), y: 100 + 30 * Math.floor(i / 4)}))
            waitForRendering(made[0])
            compare(Hook.liveLookTextures(), live + 1)
            compare(Hook.textureUploads(), uploads + 1)
            made[0].text = "Other"
            waitForRendering(made[0])
            compare(Hook.liveLookTextures(), live + 2)
            compare(Hook.textureUploads(), uploads + 2)
            for (const made1 of made) made1.destroy()
            for (let i = 0; i < 100 && Hook.liveLookTextures() !== live; ++i) {
                button.update()
                wait(20)
            }
            compare(Hook.liveLookTextures(), live)
        }
    }
}
