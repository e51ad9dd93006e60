// An application drawing while its X server reads nothing for a while, as a server busy compositing does: neither
// a shadow's frames nor a burst of repainted pixels may hold the application up, or every animation stalls with
// the server. Run by tests/e2e/stalled_server_e2e.sh, which stops the server between "ready" and "go" on standard
// input and lets it go on after "written" (or a time-out) and before "end". Prints "presented" once twenty frames
// of a helper window were presented, "written" once 1 MiB of pixels went out, then "repainted" once a large
// window has asked for a second of repaints every 10 ms (or "written: ..." and "repainted: ..." with why they were
// not tried). Exit code
// 0 when, with the server running again, the helper window shows its last frame and the large window its last
// repaint; a failure goes to standard error.

#include "ShadowWindow.h"

#include <lustrel/components/Application.h>
#include <lustrel/windows/HelperWindows.h>

#include <QEventLoop>
#include <QGuiApplication>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

using namespace lustrel;

namespace {

// A beat and a half of fifty repainting buttons: sixteen times what a connection takes by default while its
// server reads nothing.
constexpr int kBytes = 1 << 20;
constexpr int kSide = 256, kRowsPerRequest = 64; // 64 KiB requests, below the core protocol's limit
constexpr TPoint kPosition{100, 80};
constexpr TSize kSize{400, 300}; // a frame's pixels are 480,000 bytes: four frames fill what the connection takes

bool Expect(const std::string& word)
{
    std::string line;
    return std::getline(std::cin, line) && line == word;
}

void Say(const char* word)
{
    std::printf("%s\n", word);
    std::fflush(stdout);
}

// A window as large as a form full of buttons, painted all over in a shade that each repaint asked for moves on.
class TRepainted : public QWidget {
public:
    // Beside the helper window and shown without the window manager, so that nothing covers it or delays it.
    TRepainted()
    {
        setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
        setGeometry(560, 80, 640, 480);
    }
    void Next()
    {
        ++FShade;
        update();
    }
    uint32_t Colour() const { return 0xFF000000u | uint32_t(FShade % 256) << 16 | 0x4080u; }
    bool Painted() const { return FPainted; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter(this).fillRect(rect(), QColor::fromRgba(Colour()));
        FPainted = true;
    }

private:
    int FShade = 0;
    bool FPainted = false;
};

int Fail(const char* why)
{
    std::fprintf(stderr, "FAIL: %s\n", why);
    return 1;
}

// The system's cap on a socket's send buffer (net.core.wmem_max), or 0 when it cannot be read.
long SendBufferCap()
{
    long cap = 0;
    if (std::FILE* limit = std::fopen("/proc/sys/net/core/wmem_max", "r")) {
        if (std::fscanf(limit, "%ld", &cap) != 1) cap = 0;
        std::fclose(limit);
    }
    return cap;
}

} // namespace

int main(int argc, char** argv)
{
    // As the demo does: Qt's shared-memory window images wait for the server before each repaint.
    qputenv("QT_XCB_NO_MITSHM", "1");
    TApplication application(argc, argv);
    Application->Initialize();
    const auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11) return Fail("not on X11");
    xcb_connection_t* c = x11->connection();

    // A shadow's window, shown with its first frame and read by the server.
    e2e::TShadowWindow window("StalledServer", "Stalled server", kPosition, kSize);
    if (!window.Window()) return Fail("no layered window");
    if (!window.Present(0xFF336699u, 255)) return Fail("the first frame was refused");
    window.Show();
    TRepainted repainted;
    repainted.show();
    QEventLoop loop;
    QTimer::singleShot(200, &loop, &QEventLoop::quit);
    loop.exec();
    for (int wait = 0; wait < 50 && !repainted.Painted(); ++wait) {
        QTimer::singleShot(100, &loop, &QEventLoop::quit);
        loop.exec();
    }
    if (!repainted.Painted()) return Fail("the large window was not shown within 5 s");
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr)); // the server has read it all

    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_pixmap_t pixmap = xcb_generate_id(c);
    xcb_create_pixmap(c, screen->root_depth, pixmap, screen->root, kSide, kSide);
    const xcb_gcontext_t gc = xcb_generate_id(c);
    xcb_create_gc(c, gc, pixmap, 0, nullptr);
    xcb_flush(c);
    Say("ready");
    if (!Expect("go")) return 1;

    // Many more frames than a window has shared buffers, each a little fainter: those the server cannot take yet
    // are held back, not sent on the connection until it is full and the application waits for the server.
    constexpr int kFrames = 20;
    const auto alpha = [](int frame) { return uint8_t(200 - 4 * frame); };
    for (int frame = 0; frame < kFrames; ++frame)
        if (!window.Present(0xFF336699u, alpha(frame))) return Fail("a frame was refused");
    xcb_flush(c);
    Say("presented");

    // While its server reads nothing, a connection takes about a quarter of its send buffer, which is twice the
    // capped request: half the cap. Below twice the pixels' room, the write may wait for the server, and so may a
    // single repaint of the large window below.
    if (const long cap = SendBufferCap(); cap < 4L * kBytes) {
        std::printf("written: not tried, the system caps a socket's send buffer at %ld bytes\n", cap);
        std::printf("repainted: not tried either\n");
        std::fflush(stdout);
    } else {
        const std::vector<uint8_t> rows(size_t(kSide) * kRowsPerRequest * 4, 0x5A);
        for (int sent = 0; sent < kBytes; sent += int(rows.size()))
            xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, gc, kSide, kRowsPerRequest, 0, 0, 0,
                          screen->root_depth, uint32_t(rows.size()), rows.data());
        xcb_flush(c);
        Say("written");
        // A second of repaints of 1.2 MB each, which the server cannot read: one that went out all the same
        // would fill the connection, and the write would hold the application until the server reads.
        QTimer ticks;
        QObject::connect(&ticks, &QTimer::timeout, &repainted, &TRepainted::Next);
        ticks.start(10);
        QTimer::singleShot(1000, &loop, &QEventLoop::quit);
        loop.exec();
        ticks.stop();
        Say("repainted");
    }

    // Qt's farewell to the server waits for answers: the server runs again before it.
    if (!Expect("end")) return 1;
    xcb_free_gc(c, gc);
    xcb_free_pixmap(c, pixmap);
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr)); // the server has done it all
    if (xcb_connection_has_error(c)) return Fail("the connection broke");
    // What was held back goes out once the server has read the rest, while the event loop runs.
    QTimer::singleShot(300, &loop, &QEventLoop::quit);
    loop.exec();
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    std::vector<uint32_t> centre;
    if (!e2e::ReadPixels(c, xcb_window_t(repainted.winId()), 320, 240, 1, 1, centre))
        return Fail("the large window's pixels cannot be read");
    const uint32_t painted = centre.front() | 0xFF000000u; // the window has no alpha of its own
    if (painted != repainted.Colour()) {
        std::fprintf(stderr, "FAIL: the large window shows %08X, not its last repaint's %08X\n", painted,
                     repainted.Colour());
        return 1;
    }
    uint32_t shown = 0;
    if (const std::string missing = window.Shown(shown); !missing.empty()) return Fail(missing.c_str());
    const int shownAlpha = int(shown >> 24), lastAlpha = alpha(kFrames - 1);
    if (std::abs(shownAlpha - lastAlpha) > 2) {
        std::fprintf(stderr, "FAIL: the window shows opacity %d, not the last frame's %d\n", shownAlpha, lastAlpha);
        return 1;
    }
    return 0;
}
