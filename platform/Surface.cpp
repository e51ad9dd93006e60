/*
 * Holds a rectangle of 32-bit pixels as one block with no gaps between rows, so a change of width
 * moves every row and SetSize has to copy. Fill32 writes whole surfaces and the areas that
 * resizing adds.
 */
#include "Surface.h"

#include "SysUtils.h"

#include <algorithm>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

void Fill32(uint32_t* p, size_t n, uint32_t value)
{
#if defined(__SSE2__)
    // The stores below need 16-byte alignment; at most three single words lead up to it.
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

TSurface::TSurface(int width, int height, uint32_t fill)
{
    SetSize(width, height, fill);
}

void TSurface::SetSize(int width, int height, uint32_t fill)
{
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (width == FWidth && height == FHeight) return;
    // The product is taken in 64 bits, and throwing before a member changes leaves the old surface
    // intact.
    if (width > MaxSide || height > MaxSide || int64_t{width} * height > MaxArea) throw EOutOfResources();

    std::unique_ptr<uint32_t[]> pixels;
    if (width && height) pixels.reset(new uint32_t[static_cast<size_t>(width) * height]);
    const int keepWidth = std::min(width, FWidth);
    const int keepHeight = std::min(height, FHeight);
    for (int y = 0; y < height; ++y) {
        uint32_t* row = pixels.get() + static_cast<ptrdiff_t>(y) * width;
        // Growing 2x2 to 3x3 keeps 2 pixels and fills 1 in rows 0 and 1; row 2 fills all 3.
        int kept = y < keepHeight ? keepWidth : 0;
        if (kept) std::memcpy(row, Row(y), kept * sizeof(uint32_t));
        Fill32(row + kept, width - kept, fill);
    }
    FPixels = std::move(pixels);
    FWidth = width;
    FHeight = height;
}

void TSurface::Fill(uint32_t pixel)
{
    Fill32(FPixels.get(), static_cast<size_t>(FWidth) * FHeight, pixel);
}
