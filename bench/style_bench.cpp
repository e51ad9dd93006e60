// A QPushButton of 97x25 under the `lustrel` style beside the same button under Fusion, in the same run: a paint
// at rest, and one hover fade tick (the timer's work and the paint it asks for).

#include "BenchMain.h"

#include "LustrelStyle.h"

#include <lustrel/windows/Motion.h>
#include <lustrel/windows/TimerDriver.h>

#include <QEnterEvent>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QStyleFactory>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

struct Shown {
    std::unique_ptr<QStyle> Style;
    QWidget Window;
    QPushButton* Button = new QPushButton(QStringLiteral("Benchmark"), &Window);
    QImage Target{97, 25, QImage::Format_ARGB32_Premultiplied};

    explicit Shown(QStyle* style) : Style(style)
    {
        Button->setStyle(Style.get());
        Button->setGeometry(0, 0, 97, 25);
        Window.resize(120, 40);
        Window.show();
    }
    void Paint() { Button->render(&Target); }
    void Hover(bool in)
    {
        if (in) {
            QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
            QApplication::sendEvent(Button, &enter);
        } else {
            QEvent leave(QEvent::Leave);
            QApplication::sendEvent(Button, &leave);
        }
    }
};

QStyle* Fusion() { return QStyleFactory::create(QStringLiteral("Fusion")); }

void BM_PaintAtRest_Fusion(benchmark::State& state)
{
    Shown shown(Fusion());
    for (auto _ : state) shown.Paint();
}

void BM_PaintAtRest_Lustrel(benchmark::State& state)
{
    Shown shown(new lustrel::LustrelStyle(Fusion()));
    for (auto _ : state) shown.Paint();
}

// One tick of the fade and its paint; the fade starts again (untimed) when it has run its course.
void BM_FadeTick_Lustrel(benchmark::State& state)
{
    lustrel::TManualClock clock;
    Shown shown(new lustrel::LustrelStyle(Fusion()));
    int ticks = 0;
    for (auto _ : state) {
        if (ticks++ % 18 == 0) {
            state.PauseTiming();
            shown.Hover(false);
            shown.Paint();
            shown.Hover(true);
            state.ResumeTiming();
        }
        clock.Advance(10);
        shown.Paint();
    }
}

} // namespace

BENCHMARK(BM_PaintAtRest_Fusion);
BENCHMARK(BM_PaintAtRest_Lustrel);
BENCHMARK(BM_FadeTick_Lustrel);

int main(int argc, char** argv)
{
    return RunBenchmarks(argc, argv, [] { lustrel::SetReducedMotion(false); });
}
