// A thousand lustrel::Button widgets in a grid beside as many QPushButtons, measured in the same run on the
// offscreen platform: from the first constructor to the end of the window's first paint, ten paints of the whole
// window, and a palette and a font change with the paint events each button took for it.

#include "BenchMain.h"
#include "WidgetGrid.h"

#include <lustrel/Button.h>

#include <QApplication>
#include <QCursor>
#include <QFont>
#include <QImage>
#include <QPalette>
#include <QPushButton>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <climits>

using namespace widgetbench;

namespace {

template <class Kind>
void BM_FirstPaint(benchmark::State& state)
{
    for (auto _ : state) {
        PaintCounter<Kind> counter;
        const auto start = std::chrono::steady_clock::now();
        std::unique_ptr<QWidget> window(MakeWindow());
        AddButtons<Kind>(window.get(), kButtons);
        window->show();
        const bool painted = ProcessUntil([&] { return counter.Counts.size() == kButtons; });
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        if (!painted) state.SkipWithError("not every button was painted");
        window.reset();
        Settle();
    }
}

// A shown grid whose first paint is over.
template <class Kind>
struct ShownGrid {
    std::unique_ptr<QWidget> Window{MakeWindow()};
    PaintCounter<Kind> Counter;
    bool Painted = false;

    ShownGrid()
    {
        AddButtons<Kind>(Window.get(), kButtons);
        Window->show();
        Painted = ProcessUntil([&] { return Counter.Counts.size() == kButtons; });
        Settle();
        Counter.Counts.clear();
    }
};

// The whole window painted ten times into an image, as grab() paints it. QWidget::repaint() would not do: a
// control whose window is native is left out of its parent's repaint.
template <class Kind>
void BM_TenRepaints(benchmark::State& state)
{
    ShownGrid<Kind> grid;
    if (!grid.Painted) state.SkipWithError("not every button was painted");
    QImage image(grid.Window->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state)
        for (int i = 0; i < 10; ++i) grid.Window->render(&image);
    // Each repaint must reach every button, or the figure measures less than a repaint.
    int least = grid.Counter.Counts.size() == kButtons ? INT_MAX : 0;
    for (int count : grid.Counter.Counts) least = std::min(least, count);
    if (least < 10 * static_cast<int>(state.iterations())) state.SkipWithError("a repaint missed a button");
}

// One change of the window's palette or font per iteration, alternating between two values so that each is a
// change; the counters give the paint events per button and change, fewest and most.
template <class Kind, bool Font>
void BM_Change(benchmark::State& state)
{
    ShownGrid<Kind> grid;
    if (!grid.Painted) state.SkipWithError("not every button was painted");
    QPalette palettes[2] = {grid.Window->palette(), grid.Window->palette()};
    palettes[1].setColor(QPalette::Button, QColor(0x30, 0x60, 0x90));
    palettes[1].setColor(QPalette::ButtonText, QColor(0xF0, 0xF0, 0xF0));
    QFont fonts[2] = {grid.Window->font(), grid.Window->font()};
    if (fonts[0].pointSizeF() > 0) fonts[1].setPointSizeF(fonts[0].pointSizeF() + 1);
    else fonts[1].setPixelSize(fonts[0].pixelSize() + 1);
    int which = 0;
    for (auto _ : state) {
        which = 1 - which;
        if (Font) grid.Window->setFont(fonts[which]);
        else grid.Window->setPalette(palettes[which]);
        Settle();
    }
    const double changes = static_cast<double>(state.iterations());
    int least = grid.Counter.Counts.size() == kButtons ? INT_MAX : 0, most = 0;
    for (int count : grid.Counter.Counts) {
        least = std::min(least, count);
        most = std::max(most, count);
    }
    state.counters["paints_min"] = least / changes;
    state.counters["paints_max"] = most / changes;
}

// Each iteration makes and paints a whole window: a few, each timed by hand.
void Windows(benchmark::internal::Benchmark* b)
{
    b->UseManualTime()->Iterations(1)->Repetitions(7)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
}
void Repaints(benchmark::internal::Benchmark* b)
{
    b->Iterations(2)->Repetitions(7)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
}
void Changes(benchmark::internal::Benchmark* b)
{
    b->Iterations(4)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
}

BENCHMARK_TEMPLATE(BM_FirstPaint, lustrel::Button)->Name("BM_FirstPaint/Lustrel")->Apply(Windows);
BENCHMARK_TEMPLATE(BM_FirstPaint, QPushButton)->Name("BM_FirstPaint/Qt")->Apply(Windows);
BENCHMARK_TEMPLATE(BM_TenRepaints, lustrel::Button)->Name("BM_TenRepaints/Lustrel")->Apply(Repaints);
BENCHMARK_TEMPLATE(BM_TenRepaints, QPushButton)->Name("BM_TenRepaints/Qt")->Apply(Repaints);
BENCHMARK_TEMPLATE(BM_Change, lustrel::Button, false)->Name("BM_PaletteChange/Lustrel")->Apply(Changes);
BENCHMARK_TEMPLATE(BM_Change, QPushButton, false)->Name("BM_PaletteChange/Qt")->Apply(Changes);
BENCHMARK_TEMPLATE(BM_Change, lustrel::Button, true)->Name("BM_FontChange/Lustrel")->Apply(Changes);
BENCHMARK_TEMPLATE(BM_Change, QPushButton, true)->Name("BM_FontChange/Qt")->Apply(Changes);

} // namespace

int main(int argc, char** argv)
{
    // The first window of a process loads fonts and the style for everyone after it: not part of any figure.
    return RunBenchmarks(argc, argv, [] {
        // The pointer stays off the grid: a hovered button would fade through the figures.
        QCursor::setPos(-50, -50);
        {
            std::unique_ptr<QWidget> window(MakeWindow());
            AddButtons<lustrel::Button>(window.get(), kColumns);
            AddButtons<QPushButton>(window.get(), kColumns);
            window->show();
            Settle();
        }
        Settle();
    });
}
