#pragma once
// A 32-bit pixel surface: rows of 0xFFRRGGBB words, top row first, for a logical size at a device pixel ratio.

#include <lustrel/graphics/Colors.h>

#include <cstdint>
#include <memory>

namespace lustrel {

// Pixel storage. Large blocks go back to a small process-wide pool when freed, so a surface made and freed
// every few frames (an animation's) reuses memory whose pages are already mapped instead of faulting in new ones.
struct TPixelsDeleter {
    size_t Capacity = 0;
    void operator()(uint32_t* pixels) const;
};
using TPixels = std::unique_ptr<uint32_t[], TPixelsDeleter>;
// At least `count` pixels, uninitialised; the deleter knows how many. The first `used` of them are about to be
// written: fresh memory for them is mapped in one go. Throws std::bad_alloc.
TPixels AllocatePixels(size_t count, size_t used = 0);
// Maps the memory of `bytes` from `address` for writing in one go where the system can, rather than a page at
// a time as it is first written: a fault per page is costly, above all on a virtual machine. Memory already
// mapped stays as it is; the contents never change.
void MapForWriting(void* address, size_t bytes);

class TSurface {
public:
    // Larger sides or areas raise EOutOfResources instead of allocating.
    static constexpr int MaxSide = 32767;
    static constexpr int64_t MaxArea = int64_t{1} << 27;

    static constexpr double MaxRatio = 8;

    TSurface() = default;
    TSurface(int width, int height, uint32_t fill = 0xFFFFFFFF);
    // A surface over pixels it does not own: width x height device pixels at ratio 1, rows `stride` pixels apart
    // (at least `width`), as in a 32-bit image being painted. The pixels must outlive it, and it keeps its size:
    // SetSize and SetRatio raise Exception for another. Raises EOutOfResources for sizes no surface has.
    static TSurface View(uint32_t* pixels, int width, int height, ptrdiff_t stride);

    // A size in logical pixels at the current ratio: the rows hold round(width * ratio) by round(height * ratio)
    // device pixels. Keeps the pixels the old and new sizes share; new pixels get `fill`. Negative sizes count
    // as 0.
    void SetSize(int width, int height, uint32_t fill = 0xFFFFFFFF);
    // Device pixels per logical pixel, 1 to MaxRatio (others are clamped; 1 for NaN). The logical size stays.
    void SetRatio(double ratio, uint32_t fill = 0xFFFFFFFF);
    void Fill(uint32_t pixel);

    // In device pixels: the rows as stored.
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    double Ratio() const { return FRatio; }
    int LogicalWidth() const { return FLogicalWidth; }
    int LogicalHeight() const { return FLogicalHeight; }

    // Where a logical edge lies in device pixels. Each edge maps from the nearer side of the surface, so equal
    // logical distances from either side stay equal: a frame is as thick on the right as on the left.
    int64_t DeviceX(int64_t x) const { return MapEdge(x, FLogicalWidth, FWidth); }
    int64_t DeviceY(int64_t y) const { return MapEdge(y, FLogicalHeight, FHeight); }
    // The first device pixel of a one-pixel logical line or dot, which is Stroke() device pixels thick.
    int64_t PixelX(int64_t x) const { return MapPixel(x, FLogicalWidth, FWidth); }
    int64_t PixelY(int64_t y) const { return MapPixel(y, FLogicalHeight, FHeight); }
    int Stroke() const; // round(ratio)
    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < FWidth && y < FHeight; }
    // Pixels from one row to the next: the width, unless the surface views rows of a wider image.
    ptrdiff_t Stride() const { return FStride; }
    uint32_t* Row(int y) { return Pixels() + static_cast<ptrdiff_t>(y) * FStride; }
    const uint32_t* Row(int y) const { return Pixels() + static_cast<ptrdiff_t>(y) * FStride; }
    uint32_t Pixel(int x, int y) const { return Row(y)[x]; }

private:
    void Resize(int width, int height, uint32_t fill); // device pixels
    int64_t MapEdge(int64_t v, int logical, int device) const;
    int64_t MapPixel(int64_t v, int logical, int device) const;
    uint32_t* Pixels() const { return FView ? FView : FPixels.get(); }

    int FWidth = 0;
    int FHeight = 0;
    int FLogicalWidth = 0;
    int FLogicalHeight = 0;
    double FRatio = 1;
    ptrdiff_t FStride = 0;
    TPixels FPixels;
    uint32_t* FView = nullptr; // the pixels viewed, when not owned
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

} // namespace lustrel
