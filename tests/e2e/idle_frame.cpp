// A helper window's frame reaches the X server while the application does nothing else: no repaint, no input,
// no event from the server. Its requests must go out when the event loop next waits, not only along with Qt's own
// traffic, or a shadow whose form is still would stand frozen. tests/e2e/x_program_e2e.sh runs it on a private
// X server. Exit code 0 when another client sees the window mapped and showing the later frame; the failure goes
// to standard error.

#include "ShadowWindow.h"

#include <lustrel/windows/HelperWindows.h>

#include <QApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <string>

using namespace lustrel;

namespace {

constexpr TPoint kPosition{123, 77};
constexpr TSize kSize{40, 30};

// Runs the event loop for `ms` with nothing to do but wait, after `tick` has run from a timer, as an animation's
// tick does. Not from a posted call: Qt reads and flushes its connection whenever its loop is woken for one.
void Idle(int ms, const std::function<void()>& tick = [] {})
{
    QEventLoop loop;
    QTimer::singleShot(20, &loop, tick);
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

int Fail(const std::string& why)
{
    std::fprintf(stderr, "FAIL: %s\n", why.c_str());
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return Fail("not on X11 but on " + QGuiApplication::platformName().toStdString());
    e2e::TShadowWindow window("IdleFrame", "Idle frame", kPosition, kSize);
    if (!window.Window()) return Fail("no layered window");
    // The first frame: the window is made and mapped.
    if (!window.Present(0xFF336699u, 200)) return Fail("the first frame was refused");
    window.Show();
    Idle(300);
    uint32_t first = 0;
    if (const std::string missing = window.Shown(first); !missing.empty()) return Fail("first frame: " + missing);
    // A later frame, from a timer, of a window already mapped: no event and no posted call wakes Qt's loop, so
    // only the library's flush before the wait can send it.
    bool presented = false;
    Idle(300, [&] { presented = window.Present(0xFFCC3300u, 200); });
    uint32_t second = 0;
    const std::string missing = window.Shown(second);
    if (!presented) return Fail("the second frame was refused");
    if (!missing.empty()) return Fail("second frame: " + missing);
    if (second == first) return Fail("300 ms after the second frame the server still shows the first");
    return 0;
}
