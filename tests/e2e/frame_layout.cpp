// A helper window shows each frame's pixels where they belong, whatever the frame's shape: frames of other widths
// and heights in turn (narrower and wider, inside the window and past it) are read back whole by another client
// and must match pixel for pixel. tests/e2e/x_program_e2e.sh runs it on a private X server, with and without
// shared memory. Exit code 0 when every frame matched; the first difference goes to standard error.

#include "ShadowWindow.h"

#include <QApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QTimer>

#include <cstdio>
#include <string>
#include <vector>

using namespace lustrel;

namespace {

// Every pixel differs from its neighbours in both directions, so a row laid at the wrong width shows.
uint32_t Pattern(int x, int y)
{
    return 0xFF000000u | uint32_t(x * 37 % 256) << 16 | uint32_t(y * 59 % 256) << 8 | uint32_t((x + 3 * y) % 256);
}

void Idle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

int Fail(const std::string& why)
{
    std::fprintf(stderr, "FAIL: %s\n", why.c_str());
    return 1;
}

struct TFrame {
    TPoint Position;
    TSize Size;
};

// Centred on one point like a shadow's frames: the first places the window; the next ones fit in it with other
// widths; the last is larger than the window and moves it.
const TFrame kFrames[] = {
    {{200, 150}, {60, 20}}, {{195, 153}, {70, 14}}, {{215, 145}, {30, 30}}, {{170, 120}, {120, 80}},
};

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return Fail("not on X11 but on " + QGuiApplication::platformName().toStdString());
    e2e::TShadowWindow window("FrameLayout", "Frame layout", kFrames[0].Position, kFrames[0].Size);
    if (!window.Window()) return Fail("no layered window");
    window.Show();
    for (const TFrame& frame : kFrames) {
        const std::string name = std::to_string(frame.Size.cx) + "x" + std::to_string(frame.Size.cy) + " frame";
        if (!window.Present(frame.Position, frame.Size, Pattern)) return Fail("the " + name + " was refused");
        Idle(200);
        std::vector<uint32_t> shown;
        if (const std::string missing = window.Shown(shown); !missing.empty()) return Fail(name + ": " + missing);
        for (int y = 0; y < frame.Size.cy; ++y)
            for (int x = 0; x < frame.Size.cx; ++x) {
                const uint32_t got = shown[size_t(y) * size_t(frame.Size.cx) + size_t(x)];
                if (got != Pattern(x, y)) {
                    char detail[96];
                    std::snprintf(detail, sizeof detail, ": pixel (%d, %d) shows %08X, not %08X", x, y, got,
                                  Pattern(x, y));
                    return Fail(name + detail);
                }
            }
    }
    return 0;
}
