// The demo's four-stop gradient drawn vertically and horizontally over a whole bitmap, beside two baselines
// of the same size measured in the same run: memset of a surface-sized buffer and QImage::fill on RGB32.

#include "CoolGradient.h"
#include "Graphics.h"

#include <QColor>
#include <QImage>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Stops at 0, 424, 425 and 1000 thousandths; the fields are separated by U+2022.
std::string DemoGradient(char direction)
{
    const std::string bullet = "\xE2\x80\xA2";
    std::string text(1, direction);
    for (const char* field : {"4", "0", "16577000", "424", "16577001", "425", "16048594", "1000", "16643051"})
        text += bullet + field;
    return text + bullet;
}

void Gradient(benchmark::State& state, char direction)
{
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    TBitmap bitmap;
    bitmap.SetSize(width, height);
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
    std::vector<uint32_t> buffer(bytes / 4);
    for (auto _ : state) {
        benchmark::DoNotOptimize(buffer.data());
        std::memset(buffer.data(), 0xE8, bytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes));
}

void BM_QtFill(benchmark::State& state)
{
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    QImage image(width, height, QImage::Format_RGB32);
    const QColor colour(0xE8, 0xF2, 0xFC);
    for (auto _ : state) {
        image.fill(colour);
        benchmark::DoNotOptimize(image.constBits());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * int64_t{width} * height * 4);
}

void Sizes(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"w", "h"});
    for (const auto& [w, h] : {std::pair{97, 25}, {161, 49}, {1920, 1080}}) b->Args({w, h});
    b->Repetitions(9)->ReportAggregatesOnly(true);
}

BENCHMARK(BM_Memset)->Apply(Sizes);
BENCHMARK(BM_QtFill)->Apply(Sizes);
BENCHMARK(BM_GradientVertical)->Apply(Sizes);
BENCHMARK(BM_GradientHorizontal)->Apply(Sizes);

} // namespace

BENCHMARK_MAIN();
