/*
 * Fills gradient rectangles and reads or writes single pixels on a device context's surface. Each
 * call first obtains the drawable rectangle, the clip cut down to the surface, and stays inside
 * it. Gradients are stepped in integer arithmetic, starting from the first visible coordinate, so
 * clipping does not shift the colours.
 */
#include "Gdi.h"

#include <algorithm>
#include <cstring>

namespace {

// Steps a 16-bit channel from `from` at coordinate a towards `to` at coordinate b (a < b), exactly:
// the channel at coordinate c is from + (to - from) * (c - a) / (b - a), truncated toward zero.
struct ChannelStep {
    int from, sign;
    uint64_t span, q, r, dq, dr;
    ChannelStep(int from_, int to, int64_t a, int64_t b, int64_t start) : from(from_), sign(to < from ? -1 : 1)
    {
        // Needs a < b, or the divisions below fail; FillRect ensures it by returning early on an
        // empty area.
        span = static_cast<uint64_t>(b - a);
        const uint64_t delta = static_cast<uint64_t>(to < from ? from - to : to - from);
        const uint64_t offset = delta * static_cast<uint64_t>(start - a); // below 2^16 * 2^33
        q = offset / span;
        r = offset % span;
        dq = delta / span;
        dr = delta % span;
    }
    uint32_t Byte() const { return static_cast<uint32_t>(from + sign * static_cast<int64_t>(q)) >> 8; }
    // Keeps q * span + r equal to delta times the distance from a, with r below span, so one carry
    // per step is enough. From 0 to 10 over a span of 4, dq and dr are both 2 and q runs 0, 2, 5,
    // 7.
    void Advance()
    {
        q += dq;
        r += dr;
        if (r >= span) {
            r -= span;
            ++q;
        }
    }
};

struct PixelStep {
    ChannelStep r, g, b;
    PixelStep(const TRIVERTEX& v0, const TRIVERTEX& v1, int64_t a, int64_t b0, int64_t start)
        : r(v0.Red, v1.Red, a, b0, start), g(v0.Green, v1.Green, a, b0, start), b(v0.Blue, v1.Blue, a, b0, start)
    {
    }
    // Pixels come out opaque; the vertices' Alpha is not read.
    uint32_t Pixel() const { return 0xFF000000u | r.Byte() << 16 | g.Byte() << 8 | b.Byte(); }
    void Advance()
    {
        r.Advance();
        g.Advance();
        b.Advance();
    }
};

void FillRect(TSurface& surface, const TRect& area, const TRIVERTEX& v0, const TRIVERTEX& v1, bool horizontal,
              const TRect& drawable)
{
    const int left = std::max(area.Left, drawable.Left), right = std::min(area.Right, drawable.Right);
    const int top = std::max(area.Top, drawable.Top), bottom = std::min(area.Bottom, drawable.Bottom);
    if (left >= right || top >= bottom) return;
    const size_t width = static_cast<size_t>(right - left);

    if (horizontal) {
        PixelStep colour(v0, v1, v0.x, v1.x, left);
        uint32_t* first = surface.Row(top) + left;
        for (size_t x = 0; x < width; ++x, colour.Advance()) first[x] = colour.Pixel();
        // Colour varies only along x, so the first row is computed once and copied to the rest.
        for (int y = top + 1; y < bottom; ++y) std::memcpy(surface.Row(y) + left, first, width * sizeof(uint32_t));
    } else {
        PixelStep colour(v0, v1, v0.y, v1.y, top);
        for (int y = top; y < bottom; ++y, colour.Advance()) Fill32(surface.Row(y) + left, width, colour.Pixel());
    }
}

} // namespace

// A clip lying outside the surface can give a rectangle with right before left, so test the result
// with IsEmpty instead of trusting its width.
TRect DrawableRect(HDC dc)
{
    if (!dc || !dc->Surface) return {};
    return Rect(std::max(dc->Clip.Left, 0), std::max(dc->Clip.Top, 0),
                std::min(dc->Clip.Right, dc->Surface->Width()), std::min(dc->Clip.Bottom, dc->Surface->Height()));
}

BOOL GdiGradientFill(HDC dc, const TRIVERTEX* vertices, ULONG vertexCount, const void* mesh, ULONG meshCount,
                     ULONG mode)
{
    if (!dc || !vertices || !mesh) return false;
    if (mode != GRADIENT_FILL_RECT_H && mode != GRADIENT_FILL_RECT_V) return false;
    const auto* rects = static_cast<const GRADIENT_RECT*>(mesh);
    // All indices are checked before anything is drawn, so a false result means the surface is
    // unchanged.
    for (ULONG i = 0; i < meshCount; ++i)
        if (rects[i].UpperLeft >= vertexCount || rects[i].LowerRight >= vertexCount) return false;

    const TRect drawable = DrawableRect(dc);
    if (drawable.IsEmpty()) return true;
    for (ULONG i = 0; i < meshCount; ++i) {
        const TRIVERTEX* v0 = &vertices[rects[i].UpperLeft];
        const TRIVERTEX* v1 = &vertices[rects[i].LowerRight];
        // A second vertex before the first along the axis fills as if the two were swapped.
        if (mode == GRADIENT_FILL_RECT_H ? v1->x < v0->x : v1->y < v0->y) std::swap(v0, v1);
        // The swap orders the vertices along the gradient axis only; the other axis may still run
        // backwards, hence the minimum and maximum.
        const TRect area = Rect(std::min(v0->x, v1->x), std::min(v0->y, v1->y), std::max(v0->x, v1->x),
                                std::max(v0->y, v1->y));
        FillRect(*dc->Surface, area, *v0, *v1, mode == GRADIENT_FILL_RECT_H, drawable);
    }
    return true;
}

// A point inside the surface but outside the clip also gives CLR_INVALID.
TColor GdiGetPixel(HDC dc, int x, int y)
{
    const TRect drawable = DrawableRect(dc);
    if (x < drawable.Left || y < drawable.Top || x >= drawable.Right || y >= drawable.Bottom) return CLR_INVALID;
    return RGBFromPixel(dc->Surface->Pixel(x, y));
}

void GdiSetPixel(HDC dc, int x, int y, TColor color)
{
    const TRect drawable = DrawableRect(dc);
    if (x < drawable.Left || y < drawable.Top || x >= drawable.Right || y >= drawable.Bottom) return;
    dc->Surface->SetPixel(x, y, PixelFromRGB(ColorToRGB(color)));
    if (dc->OnChange) dc->OnChange(Rect(x, y, x + 1, y + 1));
}
