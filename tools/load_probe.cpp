// Load on the demo: its own WinMain with a form given by --form, driven from inside once the form has painted.
// Every cycle enters and clicks every enabled button at once, so that all hover fades and click shadows run
// together, and leaves them again before the next. tools/measure_load.sh runs it with the trace on and reads
// the tick times from there; the probe prints the CPU time it used over the driven stretch.
// With --baseline it runs only COUNT bare precise Qt timers of 10 ms instead, traced the same way: what the
// machine's own timer jitter is in the same session.
//   lustrel-load-probe SECONDS --form FILE
//   lustrel-load-probe SECONDS --baseline COUNT

#include "Unit1.h"

#include <lustrel/components/Forms.h>
#include <lustrel/Lustrel.h>
#include <lustrel/system/SysUtils.h>

#include <QApplication>
#include <QMouseEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using namespace lustrel;

namespace {

constexpr int kSettleMs = 3000; // the first frames and the compositor settle before the load starts
constexpr int kCycleMs = 400;   // a fade (190 ms) and a shadow (200 ms) end well within a cycle
constexpr int kLeaveMs = 300;

double CpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double WallSeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void PrintCpu(const char* what, size_t count, int cycles, double cpu, double wall)
{
    std::printf("%s %zu cycles %d wall-s %.3f cpu-s %.3f cores %.3f\n", what, count, cycles, wall, cpu, cpu / wall);
    std::fflush(stdout);
}

std::vector<TLustrel*> Buttons()
{
    std::vector<TLustrel*> buttons;
    for (int i = 0; i < Form1->ComponentCount(); ++i)
        if (auto* button = dynamic_cast<TLustrel*>(Form1->Components(i)); button && button->Enabled())
            buttons.push_back(button);
    return buttons;
}

// A left click in the middle of the button, through its window as the window system delivers it.
void Click(TLustrel& button)
{
    const QPointF centre(button.Width() / 2.0, button.Height() / 2.0);
    QWidget* widget = button.Widget();
    const QPointF global = widget->mapToGlobal(centre);
    QMouseEvent press(QEvent::MouseButtonPress, centre, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, centre, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &release);
}

class Driver : public QObject {
public:
    explicit Driver(double seconds) : FSeconds(seconds) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!FStarted && event->type() == QEvent::Paint && Form1 && watched == Form1->Widget()) {
            FStarted = true;
            QTimer::singleShot(kSettleMs, this, [this] { Start(); });
        }
        return false;
    }

private:
    void Start()
    {
        FButtons = Buttons();
        FCpu0 = CpuSeconds();
        FWall0 = WallSeconds();
        Cycle();
        FCycles.setTimerType(Qt::PreciseTimer);
        connect(&FCycles, &QTimer::timeout, this, [this] { Cycle(); });
        FCycles.start(kCycleMs);
    }

    void Cycle()
    {
        if (WallSeconds() - FWall0 >= FSeconds) return Finish();
        for (TLustrel* button : FButtons) {
            button->Perform(CM_MOUSEENTER, 0, 0);
            Click(*button);
        }
        QTimer::singleShot(kLeaveMs, Qt::PreciseTimer, this, [this] {
            for (TLustrel* button : FButtons) button->Perform(CM_MOUSELEAVE, 0, 0);
        });
        ++FCount;
    }

    void Finish()
    {
        FCycles.stop();
        PrintCpu("buttons", FButtons.size(), FCount, CpuSeconds() - FCpu0, WallSeconds() - FWall0);
        Form1->Close();
    }

    double FSeconds;
    bool FStarted = false;
    std::vector<TLustrel*> FButtons;
    QTimer FCycles;
    double FCpu0 = 0, FWall0 = 0;
    int FCount = 0;
};

int Baseline(int argc, char** argv, double seconds, int count)
{
    QApplication application(argc, argv);
    std::vector<std::unique_ptr<QTimer>> timers;
    const double cpu0 = CpuSeconds(), wall0 = WallSeconds();
    for (int i = 0; i < count; ++i) {
        const std::string name = "T" + std::to_string(i + 1);
        auto& timer = timers.emplace_back(std::make_unique<QTimer>());
        timer->setTimerType(Qt::PreciseTimer);
        QObject::connect(timer.get(), &QTimer::timeout, [name] { Trace("timer " + name + " tick"); });
        Trace("timer " + name + " start");
        timer->start(10);
    }
    QTimer::singleShot(int(seconds * 1000), Qt::PreciseTimer, [&] {
        for (int i = 0; i < count; ++i) Trace("timer T" + std::to_string(i + 1) + " end");
        PrintCpu("timers", size_t(count), 0, CpuSeconds() - cpu0, WallSeconds() - wall0);
        application.quit();
    });
    return application.exec();
}

} // namespace

int main(int argc, char** argv)
{
    const bool baseline = argc == 4 && std::string(argv[2]) == "--baseline";
    if (argc != 4 || (!baseline && std::string(argv[2]) != "--form")) {
        std::fprintf(stderr, "usage: %s SECONDS (--form FILE | --baseline COUNT)\n", argv[0]);
        return 2;
    }
    if (baseline) {
        int qtArgc = 1;
        return Baseline(qtArgc, argv, std::strtod(argv[1], nullptr), std::clamp(std::atoi(argv[3]), 1, 1000));
    }
    static Driver driver(std::strtod(argv[1], nullptr));
    qAddPreRoutine([] { QCoreApplication::instance()->installEventFilter(&driver); });
    int qtArgc = 3;
    char* qtArgv[] = {argv[0], argv[2], argv[3], nullptr};
    TApplication application(qtArgc, qtArgv);
    return WinMain(nullptr, nullptr, nullptr, SW_SHOWNORMAL);
}
