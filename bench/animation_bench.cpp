// One tick of each animation beside the plain Qt way of showing the same frame, measured in the same run.
// Hover: the captured look blended onto the control at opacity 45, in place and at the stretched size of that
// tick, against QPainter::drawImage with setOpacity into the same rectangle of a QImage (a painter per tick, as
// a widget's paint has).

#include <lustrel/graphics/Gdi.h>
#include <lustrel/graphics/Graphics.h>
#include <lustrel/LustrelFrames.h>
#include "BenchMain.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

using namespace lustrel;

namespace {

constexpr uint8_t kOpacity = 45;
constexpr int kStep = kOpacity - 5;

// Distinct pixels, so that no blend can take a shortcut.
void Pattern(uint32_t* pixels, int count, uint32_t seed)
{
    for (int i = 0; i < count; ++i) pixels[i] = 0xFF000000u | ((seed + uint32_t(i) * 2654435761u) >> 8);
}

TRect Destination(bool stretched, int width, int height)
{
    return HoverFrame(stretched ? hsStretch : hsBlend, kStep, width, height).Destination;
}

void BM_HoverTick(benchmark::State& state, bool stretched)
{
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    TBitmap look, control;
    look.SetSize(width, height);
    control.SetSize(width, height);
    Pattern(look.Surface().Row(0), width * height, 1);
    Pattern(control.Surface().Row(0), width * height, 7);
    const TRect to = Destination(stretched, width, height);
    const BLENDFUNCTION blend{AC_SRC_OVER, 0, kOpacity, 0};
    for (auto _ : state) {
        GdiAlphaBlend(control.Canvas()->Handle(), to.Left, to.Top, to.Width(), to.Height(), look.Canvas()->Handle(),
                      0, 0, width, height, blend);
        benchmark::DoNotOptimize(control.Surface().Row(0));
        benchmark::ClobberMemory();
    }
}

void BM_QtHoverTick(benchmark::State& state, bool stretched)
{
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    QImage look(width, height, QImage::Format_RGB32), control(width, height, QImage::Format_RGB32);
    Pattern(reinterpret_cast<uint32_t*>(look.bits()), width * height, 1);
    Pattern(reinterpret_cast<uint32_t*>(control.bits()), width * height, 7);
    const TRect to = Destination(stretched, width, height);
    const QRect target(to.Left, to.Top, to.Width(), to.Height());
    for (auto _ : state) {
        QPainter painter(&control);
        painter.setOpacity(kOpacity / 255.0);
        painter.drawImage(target, look, look.rect());
        painter.end();
        benchmark::DoNotOptimize(control.bits());
        benchmark::ClobberMemory();
    }
}

void Sizes(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"w", "h"})->Args({97, 25})->Args({161, 49})->MinTime(0.05)->Repetitions(15)->ReportAggregatesOnly(true);
}

BENCHMARK_CAPTURE(BM_HoverTick, InPlace, false)->Apply(Sizes);
BENCHMARK_CAPTURE(BM_HoverTick, Stretched, true)->Apply(Sizes);
BENCHMARK_CAPTURE(BM_QtHoverTick, InPlace, false)->Apply(Sizes);
BENCHMARK_CAPTURE(BM_QtHoverTick, Stretched, true)->Apply(Sizes);

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarks(argc, argv);
}
