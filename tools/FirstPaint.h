#pragma once
// Start-up measurement shared by the demo's probe and its plain Qt peer: the time from the launcher's clock
// (LUSTREL_PROBE_T0, CLOCK_REALTIME in nanoseconds, set right before the program starts) to the first painted
// frame of a window, and the peak memory and the process's CPU time at that moment, printed as
// "first-frame-ms T peak-kib K cpu-ms C".

#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <functional>
#include <string>

namespace startup {

inline int64_t NowNs()
{
    timespec t{};
    clock_gettime(CLOCK_REALTIME, &t);
    return int64_t{t.tv_sec} * 1000000000 + t.tv_nsec;
}

// The launcher's clock, or now when started by hand.
inline int64_t Start()
{
    const char* t0 = std::getenv("LUSTREL_PROBE_T0");
    return t0 ? std::strtoll(t0, nullptr, 10) : NowNs();
}

inline double CpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

inline long PeakKiB()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

// An event filter that reports the first paint of `window()` and then calls `close`.
class FirstPaint : public QObject {
public:
    FirstPaint(int64_t t0, std::function<QWidget*()> window, std::function<void()> close)
        : FT0(t0), FWindow(std::move(window)), FClose(std::move(close))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!FDone && event->type() == QEvent::Paint && watched == FWindow()) {
            FDone = true;
            // Runs once the whole window has been painted and flushed to the server.
            QTimer::singleShot(0, [this] {
                std::printf("first-frame-ms %.1f peak-kib %ld cpu-ms %.1f\n", (NowNs() - FT0) / 1e6, PeakKiB(),
                            CpuMs());
                std::fflush(stdout);
                FClose();
            });
        }
        return false;
    }

private:
    int64_t FT0;
    std::function<QWidget*()> FWindow;
    std::function<void()> FClose;
    bool FDone = false;
};

} // namespace startup
