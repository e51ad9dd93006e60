#pragma once
// A 32-bit pixel surface: rows of 0xFFRRGGBB words, top row first.

#include "Colors.h"

#include <cstdint>
#include <memory>

// Pixel storage. Large blocks go back to a small process-wide pool when freed, so a surface made and freed
// every few frames (an animation's) reuses memory whose pages are already mapped instead of faulting in new ones.
struct TPixelsDeleter {
    size_t Capacity = 0;
    void operator()(uint32_t* pixels) const;
};
using TPixels = std::unique_ptr<uint32_t[], TPixelsDeleter>;
// At least `count` pixels, uninitialised; the deleter knows how many. Throws std::bad_alloc.
TPixels AllocatePixels(size_t count);

class TSurface {
public:
    // Larger sides or areas raise EOutOfResources instead of allocating.
    static constexpr int MaxSide = 32767;
    static constexpr int64_t MaxArea = int64_t{1} << 27;

    TSurface() = default;
    TSurface(int width, int height, uint32_t fill = 0xFFFFFFFF);

    // Keeps the pixels the old and new sizes share; new pixels get `fill`. Negative sizes count as 0.
    void SetSize(int width, int height, uint32_t fill = 0xFFFFFFFF);
    void Fill(uint32_t pixel);

    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < FWidth && y < FHeight; }
    uint32_t* Row(int y) { return FPixels.get() + static_cast<ptrdiff_t>(y) * FWidth; }
    const uint32_t* Row(int y) const { return FPixels.get() + static_cast<ptrdiff_t>(y) * FWidth; }
    uint32_t Pixel(int x, int y) const { return Row(y)[x]; }
    void SetPixel(int x, int y, uint32_t pixel) { Row(y)[x] = pixel; }

private:
    int FWidth = 0;
    int FHeight = 0;
    TPixels FPixels;
};

constexpr uint32_t PixelFromRGB(TColor rgb)
{
    return 0xFF000000u | uint32_t{GetRValue(rgb)} << 16 | uint32_t{GetGValue(rgb)} << 8 | GetBValue(rgb);
}
constexpr TColor RGBFromPixel(uint32_t pixel) { return RGB(pixel >> 16, pixel >> 8, pixel); }

// Fills n words with one value, vectorised where the target allows.
void Fill32(uint32_t* destination, size_t n, uint32_t value);
// Copies the n words at `row` into each of the `count` rows that follow it, `stride` (at least n) words apart.
void RepeatRow32(uint32_t* row, size_t n, ptrdiff_t stride, size_t count);
