// Measures the demo's start-up: the time from process start to the first painted frame of the main form, and
// the peak memory at that moment. The launcher passes its clock (CLOCK_REALTIME, nanoseconds) in
// LUSTREL_PROBE_T0 right before it starts the program; tools/measure_startup.sh runs it several times.
// The probe is the demo's own WinMain with an event filter that closes the form once it has been painted.

#include <lustrel/components/Forms.h>
#include "Unit1.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>

using namespace lustrel;

namespace {

int64_t NowNs()
{
    timespec t{};
    clock_gettime(CLOCK_REALTIME, &t);
    return int64_t{t.tv_sec} * 1000000000 + t.tv_nsec;
}

long PeakKiB()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

class FirstPaint : public QObject {
public:
    explicit FirstPaint(int64_t t0) : FT0(t0) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!FDone && event->type() == QEvent::Paint && Form1 && watched == Form1->Widget()) {
            FDone = true;
            // Runs once the whole window has been painted and flushed to the server.
            QTimer::singleShot(0, [this] {
                std::printf("first-frame-ms %.1f peak-kib %ld\n", (NowNs() - FT0) / 1e6, PeakKiB());
                std::fflush(stdout);
                Form1->Close();
            });
        }
        return false;
    }

private:
    int64_t FT0;
    bool FDone = false;
};

} // namespace

int main(int, char** argv)
{
    const char* t0 = std::getenv("LUSTREL_PROBE_T0");
    static FirstPaint probe(t0 ? std::strtoll(t0, nullptr, 10) : NowNs());
    // Called from QApplication's constructor, which Application->Initialize runs inside WinMain.
    qAddPreRoutine([] { QCoreApplication::instance()->installEventFilter(&probe); });
    int argc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    TApplication application(argc, qtArgv);
    return WinMain(nullptr, nullptr, nullptr, SW_SHOWNORMAL);
}
