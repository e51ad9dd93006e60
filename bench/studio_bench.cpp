// The studio's answer to one stop change: the change goes through the document, the window shows the design
// again (the same Refresh a drag causes), and the five previews are painted, each into an image of the button's
// size. Beside it, in the same run, the five same looks painted with plain QPainter calls: a QLinearGradient over
// the button's rectangle and its frame.

#include "DesignDocument.h"
#include "FormFile.h"
#include "StudioWindow.h"

#include <lustrel/Button.h>

#include <QApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <array>

using namespace studio;

namespace {

constexpr QRgb kSentinel = 0xFFFF00FF;
// The stop moved back and forth: the normal look's second stop of the demo's first button (at 424).
constexpr size_t kMovedStop = 1;
constexpr int32_t kPositions[] = {300, 424};

ButtonDesign DemoDesign(int width, int height)
{
    ButtonDesign design = ReadButton(ReadTextFile(QStringLiteral(LUSTREL_DEMO_FORM)), "Lustrel1").Design;
    design.Options.Width = width;
    design.Options.Height = height;
    return design;
}

std::array<QImage, lustrel::kButtonStateCount> Images(int width, int height)
{
    std::array<QImage, lustrel::kButtonStateCount> images;
    for (QImage& image : images) {
        image = QImage(width, height, QImage::Format_ARGB32_Premultiplied);
        image.fill(kSentinel);
    }
    return images;
}

void BM_StopChange(benchmark::State& state)
{
    const int width = int(state.range(0)), height = int(state.range(1));
    StudioWindow window(DemoDesign(width, height), QString(), "Lustrel1");
    auto images = Images(width, height);
    DesignDocument& document = window.Document();
    // A drag: all its changes are one gesture, as the stop bar makes them.
    const int gesture = document.BeginGesture();
    size_t step = 0;
    for (auto _ : state) {
        document.MoveStop(lustrel::bsNormal, kMovedStop, kPositions[step++ % 2], gesture);
        for (EButtonState look : kLooks) window.Preview(look)->render(&images[look]);
        benchmark::DoNotOptimize(images[0].constBits());
    }
    for (EButtonState look : kLooks)
        if (images[look].pixel(width / 2, height / 2) == kSentinel) state.SkipWithError("a preview painted nothing");
}

void BM_QtStopChange(benchmark::State& state)
{
    const int width = int(state.range(0)), height = int(state.range(1));
    ButtonDesign design = DemoDesign(width, height);
    auto images = Images(width, height);
    size_t step = 0;
    for (auto _ : state) {
        design.Look(lustrel::bsNormal).Stops[kMovedStop].Position = kPositions[step++ % 2];
        for (EButtonState shown : kLooks) {
            const LookDesign& look = design.Look(shown);
            QPainter painter(&images[shown]);
            QLinearGradient gradient(0, 0, look.Horizontal ? width : 0, look.Horizontal ? 0 : height);
            for (const GradientStop& stop : look.Stops) {
                const lustrel::TColor rgb = lustrel::ColorToRGB(stop.Color);
                gradient.setColorAt(stop.Position / 1000.0, QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF));
            }
            painter.fillRect(images[shown].rect(), gradient);
            const lustrel::TColor frame = lustrel::ColorToRGB(look.Frame);
            painter.setPen(QColor(frame & 0xFF, (frame >> 8) & 0xFF, (frame >> 16) & 0xFF));
            painter.drawRect(0, 0, width - 1, height - 1);
        }
        benchmark::DoNotOptimize(images[0].constBits());
    }
}

void Sizes(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"w", "h"})->Args({97, 25})->Args({400, 100});
    b->Repetitions(9)->ReportAggregatesOnly(true)->UseRealTime()->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_StopChange)->Apply(Sizes);
BENCHMARK(BM_QtStopChange)->Apply(Sizes);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
