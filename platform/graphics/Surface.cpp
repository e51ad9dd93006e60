#include <lustrel/graphics/Surface.h>
#include "Blend_p.h"

#include <lustrel/system/SysUtils.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <utility>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
// The widest stores are chosen once at run time, so the build needs no CPU beyond the baseline.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define LUSTREL_FILL_AVX2 1
#include <immintrin.h>
#else
#define LUSTREL_FILL_AVX2 0
#endif

namespace lustrel {

namespace {

void Fill32Baseline(uint32_t* p, size_t n, uint32_t value)
{
#if defined(__SSE2__)
    while (n && (reinterpret_cast<uintptr_t>(p) & 15)) {
        *p++ = value;
        --n;
    }
    const __m128i v = _mm_set1_epi32(static_cast<int>(value));
    for (; n >= 16; n -= 16, p += 16) {
        auto* q = reinterpret_cast<__m128i*>(p);
        _mm_store_si128(q, v);
        _mm_store_si128(q + 1, v);
        _mm_store_si128(q + 2, v);
        _mm_store_si128(q + 3, v);
    }
    for (; n >= 4; n -= 4, p += 4) _mm_store_si128(reinterpret_cast<__m128i*>(p), v);
#endif
    while (n--) *p++ = value;
}

#if LUSTREL_FILL_AVX2
// Unaligned stores at both ends overlap the aligned middle, so no scalar loop runs for eight words or more.
__attribute__((target("avx2"))) void Fill32Avx2(uint32_t* p, size_t n, uint32_t value)
{
    if (n < 8) {
        while (n--) *p++ = value;
        return;
    }
    const __m256i v = _mm256_set1_epi32(static_cast<int>(value));
    uint32_t* const end = p + n;
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(end - 8), v);
    auto* q = reinterpret_cast<__m256i*>((reinterpret_cast<uintptr_t>(p) + 32) & ~uintptr_t{31});
    auto* const last = reinterpret_cast<__m256i*>(reinterpret_cast<uintptr_t>(end) & ~uintptr_t{31});
    for (; last - q >= 4; q += 4) {
        _mm256_store_si256(q, v);
        _mm256_store_si256(q + 1, v);
        _mm256_store_si256(q + 2, v);
        _mm256_store_si256(q + 3, v);
    }
    for (; q < last; ++q) _mm256_store_si256(q, v);
}
#endif

void RepeatRowBaseline(uint32_t* row, size_t n, ptrdiff_t stride, size_t count)
{
    for (uint32_t* to = row + stride; count--; to += stride) std::memcpy(to, row, n * sizeof(uint32_t));
}

#if LUSTREL_FILL_AVX2
__attribute__((target("avx2"))) __m256i Load(const uint32_t* p)
{
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

// The source row stays in the first-level cache, so each copy costs about what a fill of the row does
// (a library copy of a few kilobytes is markedly slower here).
__attribute__((target("avx2"))) void RepeatRowAvx2(uint32_t* row, size_t n, ptrdiff_t stride, size_t count)
{
    if (n < 8) return RepeatRowBaseline(row, n, stride, count);
    for (uint32_t* to = row + stride; count--; to += stride) {
        // Unaligned copies of both ends overlap the aligned middle.
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(to), Load(row));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + n - 8), Load(row + n - 8));
        const size_t head = (32 - (reinterpret_cast<uintptr_t>(to) & 31)) / 4;
        const uint32_t* from = row + head;
        uint32_t* at = to + head;
        uint32_t* const last = to + n - 8;
        for (; at + 32 <= last; at += 32, from += 32) {
            const __m256i a = Load(from), b = Load(from + 8), c = Load(from + 16), d = Load(from + 24);
            _mm256_store_si256(reinterpret_cast<__m256i*>(at), a);
            _mm256_store_si256(reinterpret_cast<__m256i*>(at + 8), b);
            _mm256_store_si256(reinterpret_cast<__m256i*>(at + 16), c);
            _mm256_store_si256(reinterpret_cast<__m256i*>(at + 24), d);
        }
        for (; at < last; at += 8, from += 8) _mm256_store_si256(reinterpret_cast<__m256i*>(at), Load(from));
    }
}
#endif

} // namespace

void Fill32(uint32_t* p, size_t n, uint32_t value)
{
#if LUSTREL_FILL_AVX2
    static const auto fill = HasAvx2() ? Fill32Avx2 : Fill32Baseline;
    fill(p, n, value);
#else
    Fill32Baseline(p, n, value);
#endif
}

void RepeatRow32(uint32_t* row, size_t n, ptrdiff_t stride, size_t count)
{
#if LUSTREL_FILL_AVX2
    static const auto repeat = HasAvx2() ? RepeatRowAvx2 : RepeatRowBaseline;
    repeat(row, n, stride, count);
#else
    RepeatRowBaseline(row, n, stride, count);
#endif
}

namespace {

// Blocks below this many pixels come and go cheaply through malloc; the pool holds a few larger ones.
constexpr size_t kPooledMinimum = size_t{1} << 14;
constexpr size_t kPoolCount = 4;
constexpr size_t kPoolPixels = size_t{1} << 20;

struct TPixelPool {
    std::mutex Mutex;
    std::vector<std::pair<size_t, uint32_t*>> Blocks; // capacity, pixels
    size_t Pixels = 0;
};

// Never destroyed: a surface may be freed during static destruction.
TPixelPool& Pool()
{
    static auto* pool = new TPixelPool;
    return *pool;
}

} // namespace

void MapForWriting(void* address, size_t bytes)
{
#ifdef MADV_POPULATE_WRITE
    if (!bytes) return;
    // Every page the bytes touch: the system takes whole pages, and mapping one changes none of its contents.
    static const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    const uintptr_t from = reinterpret_cast<uintptr_t>(address) & ~(page - 1);
    const uintptr_t to = reinterpret_cast<uintptr_t>(address) + bytes;
    // A hint: where it fails, the pages are mapped as they are first written.
    madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
#else
    (void)address;
    (void)bytes;
#endif
}

TPixels AllocatePixels(size_t count, size_t used)
{
    if (count >= kPooledMinimum) {
        TPixelPool& pool = Pool();
        std::lock_guard lock(pool.Mutex);
        // The smallest block that holds the request without wasting more than its size again.
        auto best = pool.Blocks.end();
        for (auto it = pool.Blocks.begin(); it != pool.Blocks.end(); ++it)
            if (it->first >= count && it->first <= 2 * count && (best == pool.Blocks.end() || it->first < best->first))
                best = it;
        if (best != pool.Blocks.end()) {
            TPixels pixels(best->second, TPixelsDeleter{best->first});
            pool.Pixels -= best->first;
            pool.Blocks.erase(best);
            return pixels;
        }
    }
    TPixels pixels(new uint32_t[count], TPixelsDeleter{count});
    MapForWriting(pixels.get(), std::min(used, count) * sizeof(uint32_t));
    return pixels;
}

void TPixelsDeleter::operator()(uint32_t* pixels) const
{
    if (!pixels) return;
    if (Capacity >= kPooledMinimum && Capacity <= kPoolPixels) {
        TPixelPool& pool = Pool();
        std::lock_guard lock(pool.Mutex);
        while (!pool.Blocks.empty() && (pool.Blocks.size() >= kPoolCount || pool.Pixels + Capacity > kPoolPixels)) {
            pool.Pixels -= pool.Blocks.front().first; // the oldest goes
            delete[] pool.Blocks.front().second;
            pool.Blocks.erase(pool.Blocks.begin());
        }
        pool.Blocks.emplace_back(Capacity, pixels);
        pool.Pixels += Capacity;
        return;
    }
    delete[] pixels;
}

TSurface::TSurface(int width, int height, uint32_t fill)
{
    SetSize(width, height, fill);
}

TSurface TSurface::View(uint32_t* pixels, int width, int height, ptrdiff_t stride)
{
    if (width < 0 || height < 0 || width > MaxSide || height > MaxSide || int64_t{width} * height > MaxArea ||
        stride < width)
        throw EOutOfResources();
    TSurface view;
    view.FView = pixels;
    view.FWidth = view.FLogicalWidth = width;
    view.FHeight = view.FLogicalHeight = height;
    view.FStride = stride;
    return view;
}

namespace {

// Halves round up, as Qt rounds device geometry.
int64_t RoundToDevice(double v)
{
    return static_cast<int64_t>(std::floor(v + 0.5));
}

} // namespace

void TSurface::SetSize(int width, int height, uint32_t fill)
{
    width = std::max(width, 0);
    height = std::max(height, 0);
    const auto device = [this](int logical) {
        return FRatio == 1 ? int64_t{logical} : RoundToDevice(logical * FRatio);
    };
    const int64_t w = device(width), h = device(height);
    if (w > MaxSide || h > MaxSide || w * h > MaxArea) throw EOutOfResources();
    Resize(static_cast<int>(w), static_cast<int>(h), fill);
    FLogicalWidth = width;
    FLogicalHeight = height;
}

void TSurface::SetRatio(double ratio, uint32_t fill)
{
    ratio = std::isnan(ratio) ? 1 : std::clamp(ratio, 1.0, MaxRatio);
    if (ratio == FRatio) return;
    const double previous = FRatio;
    FRatio = ratio;
    try {
        SetSize(FLogicalWidth, FLogicalHeight, fill);
    } catch (...) {
        FRatio = previous;
        throw;
    }
}

int TSurface::Stroke() const
{
    return FRatio == 1 ? 1 : static_cast<int>(RoundToDevice(FRatio));
}

int64_t TSurface::MapEdge(int64_t v, int logical, int device) const
{
    if (FRatio == 1) return v;
    return 2 * v <= logical ? RoundToDevice(static_cast<double>(v) * FRatio)
                            : device - RoundToDevice(static_cast<double>(logical - v) * FRatio);
}

int64_t TSurface::MapPixel(int64_t v, int logical, int device) const
{
    if (FRatio == 1) return v;
    return 2 * v + 1 <= logical ? MapEdge(v, logical, device) : MapEdge(v + 1, logical, device) - Stroke();
}

void TSurface::Resize(int width, int height, uint32_t fill)
{
    if (width == FWidth && height == FHeight) return;
    if (FView) throw Exception("a surface over pixels it does not own keeps its size");

    const int keepWidth = std::min(width, FWidth);
    const int keepHeight = std::min(height, FHeight);
    const int64_t area = int64_t{width} * height;
    // A size that fits the allocation (and uses a fair part of it) re-lays the kept rows in place, so a bitmap
    // resized every tick does not allocate every tick. Narrower rows move up from the top, wider ones down
    // from the bottom, so no row is overwritten before it has moved.
    const auto capacity = static_cast<int64_t>(FPixels.get_deleter().Capacity);
    if (area <= capacity && area * 4 >= capacity) {
        uint32_t* pixels = FPixels.get();
        const auto moveRow = [&](int y) {
            uint32_t* row = pixels + static_cast<ptrdiff_t>(y) * width;
            const int kept = y < keepHeight ? keepWidth : 0;
            if (kept) std::memmove(row, pixels + static_cast<ptrdiff_t>(y) * FWidth, kept * sizeof(uint32_t));
            Fill32(row + kept, width - kept, fill);
        };
        if (width <= FWidth)
            for (int y = 0; y < height; ++y) moveRow(y);
        else
            for (int y = height - 1; y >= 0; --y) moveRow(y);
    } else {
        // A surface that grows once may grow again (a shadow grows every tick): give it room.
        TPixels pixels;
        if (area)
            pixels = AllocatePixels(
                static_cast<size_t>(std::min(capacity && area > capacity ? area * 2 : area, MaxArea)),
                static_cast<size_t>(area));
        for (int y = 0; y < height; ++y) {
            uint32_t* row = pixels.get() + static_cast<ptrdiff_t>(y) * width;
            const int kept = y < keepHeight ? keepWidth : 0;
            if (kept) std::memcpy(row, Row(y), kept * sizeof(uint32_t));
            Fill32(row + kept, width - kept, fill);
        }
        FPixels = std::move(pixels);
    }
    FWidth = width;
    FHeight = height;
    FStride = width;
}

void TSurface::Fill(uint32_t pixel)
{
    if (FStride == FWidth) {
        Fill32(Pixels(), static_cast<size_t>(FWidth) * FHeight, pixel);
        return;
    }
    for (int y = 0; y < FHeight; ++y) Fill32(Row(y), static_cast<size_t>(FWidth), pixel);
}

} // namespace lustrel
