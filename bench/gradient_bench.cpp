// The demo's four-stop gradient drawn vertically and horizontally over a whole bitmap, beside two baselines
// of the same size measured in the same run: memset of a surface-sized buffer and QImage::fill on RGB32.
// All four write the same pixels of one bitmap per size, so that the figures compare code, not allocations.

#include <lustrel/CoolGradient.h>
#include <lustrel/graphics/Graphics.h>

#include <QColor>
#include <QImage>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <utility>

using namespace lustrel;

namespace {

std::string DemoGradient(char direction)
{
    return TCoolGradient::StoredText(direction == 'H',
                                     {{0, 16577000}, {424, 16577001}, {425, 16048594}, {1000, 16643051}});
}

TBitmap& SharedBitmap(const benchmark::State& state)
{
    static std::map<std::pair<int64_t, int64_t>, std::unique_ptr<TBitmap>> bitmaps;
    auto& bitmap = bitmaps[{state.range(0), state.range(1)}];
    if (!bitmap) {
        bitmap = std::make_unique<TBitmap>();
        bitmap->SetSize(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    }
    return *bitmap;
}

void Gradient(benchmark::State& state, char direction)
{
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    TBitmap& bitmap = SharedBitmap(state);
    TCoolGradient gradient;
    gradient.SetStoredString(DemoGradient(direction));
    for (auto _ : state) {
        gradient.Draw(bitmap.Canvas()->Handle(), 0, 0, width, height);
        benchmark::DoNotOptimize(bitmap.Surface().Row(0));
        benchmark::ClobberMemory();
    }
    // A wrong picture would make the figures meaningless: check one pixel of the last draw.
    if (bitmap.Canvas()->Pixels(0, 0) != 16577000) state.SkipWithError("wrong first pixel");
    state.SetBytesProcessed(state.iterations() * int64_t{width} * height * 4);
}

void BM_GradientVertical(benchmark::State& state) { Gradient(state, 'V'); }
void BM_GradientHorizontal(benchmark::State& state) { Gradient(state, 'H'); }

void BM_Memset(benchmark::State& state)
{
    const size_t bytes = static_cast<size_t>(state.range(0)) * static_cast<size_t>(state.range(1)) * 4;
    uint32_t* buffer = SharedBitmap(state).Surface().Row(0);
    for (auto _ : state) {
        benchmark::DoNotOptimize(buffer);
        std::memset(buffer, 0xE8, bytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes));
}

void BM_QtFill(benchmark::State& state)
{
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    // Over the bitmap's pixels: a writable outside buffer, which fill() writes in place.
    auto* pixels = reinterpret_cast<uchar*>(SharedBitmap(state).Surface().Row(0));
    QImage image(pixels, width, height, width * 4, QImage::Format_RGB32);
    const QColor colour(0xE8, 0xF2, 0xFC);
    for (auto _ : state) {
        image.fill(colour);
        benchmark::DoNotOptimize(image.constBits());
        benchmark::ClobberMemory();
    }
    if (image.constBits() != pixels) state.SkipWithError("the image left the bitmap's pixels");
    state.SetBytesProcessed(state.iterations() * int64_t{width} * height * 4);
}

void Sizes(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"w", "h"});
    for (const auto& [w, h] : {std::pair{97, 25}, {161, 49}, {1920, 1080}}) b->Args({w, h});
    // Many short repetitions: on a shared machine the median of many resists a slow spell better.
    b->MinTime(0.2)->Repetitions(15)->ReportAggregatesOnly(true);
}

BENCHMARK(BM_Memset)->Apply(Sizes);
BENCHMARK(BM_QtFill)->Apply(Sizes);
BENCHMARK(BM_GradientVertical)->Apply(Sizes);
BENCHMARK(BM_GradientHorizontal)->Apply(Sizes);

} // namespace

BENCHMARK_MAIN();
