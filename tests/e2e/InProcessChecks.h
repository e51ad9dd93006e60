#pragma once
// What the in-process end-to-end programs share: failures printed and counted, waits on the event loop and a
// click. A wait that runs out fails and calls GiveUp, which each program defines (it closes the program's window).

#include <QCoreApplication>
#include <QMouseEvent>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <string>

namespace e2e {

constexpr int TimeoutMs = 20000; // generous: only a fault makes a wait run out

inline int Failures = 0;

inline void Fail(const std::string& message)
{
    std::fprintf(stderr, "FAIL: %s\n", message.c_str());
    ++Failures;
}

void GiveUp();

// Repeats `step` every 10 ms until it returns true, then runs `next`; past the timeout it fails with `what`.
inline void WaitFor(const std::string& what, std::function<bool()> step, std::function<void()> next, int elapsed = 0)
{
    if (step()) return next();
    if (elapsed > TimeoutMs) {
        Fail("no " + what + " within " + std::to_string(TimeoutMs / 1000) + " s");
        return GiveUp();
    }
    QTimer::singleShot(10, [=] { WaitFor(what, step, next, elapsed + 10); });
}

// A left click at `local` in `target` (a widget or a window), `global` on the screen, as the platform delivers it.
inline void Click(QObject* target, QPointF local, QPointF global)
{
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &release);
}

} // namespace e2e
