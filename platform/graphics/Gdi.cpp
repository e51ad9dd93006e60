#include <lustrel/graphics/Gdi.h>

#include "Blend_p.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define LUSTREL_BLEND_AVX2 1
#else
#define LUSTREL_BLEND_AVX2 0
#endif

namespace lustrel {

namespace {

// Steps a 16-bit channel from `from` at coordinate a towards `to` at coordinate b (a < b), exactly:
// the channel at coordinate c is from + (to - from) * (c - a) / (b - a), truncated toward zero.
// The quotient lives in `value`, already signed; `carryStep` is the step taken when the remainder wraps.
// The span is the pixel's, shared by its channels.
struct ChannelStep {
    int64_t value, step, carryStep;
    uint64_t r = 0, dr;
    ChannelStep(int from, int to, uint64_t span, uint64_t start) : value(from)
    {
        const int64_t sign = to < from ? -1 : 1;
        const uint64_t delta = static_cast<uint64_t>(to < from ? from - to : to - from);
        const uint64_t offset = delta * start; // below 2^16 * 2^33
        if (offset) { // zero whenever the rectangle starts inside the drawable part
            value += sign * static_cast<int64_t>(offset / span);
            r = offset % span;
        }
        step = sign * static_cast<int64_t>(delta / span);
        carryStep = step + sign;
        dr = delta % span;
    }
    uint32_t Byte() const { return static_cast<uint32_t>(value) >> 8; }
    void Advance(uint64_t span)
    {
        r += dr;
        const bool carry = r >= span;
        r -= carry ? span : 0;
        value += carry ? carryStep : step;
    }
};

struct PixelStep {
    uint64_t span;
    ChannelStep r, g, b;
    PixelStep(const TRIVERTEX& v0, const TRIVERTEX& v1, int64_t a, int64_t b0, int64_t start)
        : span(static_cast<uint64_t>(b0 - a)), r(v0.Red, v1.Red, span, static_cast<uint64_t>(start - a)),
          g(v0.Green, v1.Green, span, static_cast<uint64_t>(start - a)),
          b(v0.Blue, v1.Blue, span, static_cast<uint64_t>(start - a))
    {
    }
    uint32_t Pixel() const { return 0xFF000000u | r.Byte() << 16 | g.Byte() << 8 | b.Byte(); }
    void Advance()
    {
        r.Advance(span);
        g.Advance(span);
        b.Advance(span);
    }
};

void FillRect(TSurface& surface, const TRect& area, const TRIVERTEX& v0, const TRIVERTEX& v1, bool horizontal,
              const TRect& drawable)
{
    const TRect fill = area.Intersect(drawable);
    if (fill.IsEmpty()) return;
    const int left = fill.Left, right = fill.Right, top = fill.Top, bottom = fill.Bottom;
    const size_t width = static_cast<size_t>(right - left);

    if (horizontal) {
        PixelStep colour(v0, v1, v0.x, v1.x, left);
        uint32_t* first = surface.Row(top) + left;
        for (size_t x = 0; x < width; ++x, colour.Advance()) first[x] = colour.Pixel();
        RepeatRow32(first, width, surface.Stride(), static_cast<size_t>(bottom - top - 1));
        return;
    }
    PixelStep colour(v0, v1, v0.y, v1.y, top);
    // Full-width rows follow each other in memory, so a run of rows of one colour is one fill.
    const size_t stride = width == static_cast<size_t>(surface.Stride()) ? width : 0;
    for (int y = top; y < bottom;) {
        const uint32_t pixel = colour.Pixel();
        const int first = y;
        do {
            ++y;
            colour.Advance();
        } while (stride && y < bottom && colour.Pixel() == pixel);
        Fill32(surface.Row(first) + left, width + stride * static_cast<size_t>(y - first - 1), pixel);
    }
}

} // namespace

namespace {

int Clamp32(int64_t v)
{
    return static_cast<int>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

TRect ClampedRect(int64_t left, int64_t top, int64_t right, int64_t bottom)
{
    return Rect(Clamp32(left), Clamp32(top), Clamp32(right), Clamp32(bottom));
}

} // namespace

TRect DeviceRect(const TSurface& surface, int64_t left, int64_t top, int64_t right, int64_t bottom)
{
    return ClampedRect(surface.DeviceX(left), surface.DeviceY(top), surface.DeviceX(right), surface.DeviceY(bottom));
}

void NotifyChanged(HDC dc, const TRect& rect)
{
    if (!rect.IsEmpty() && dc->OnChange) dc->OnChange(rect);
}

TRect DrawableRect(HDC dc)
{
    if (!dc || !dc->Surface) return {};
    return dc->Clip.Intersect(Rect(0, 0, dc->Surface->Width(), dc->Surface->Height()));
}

BOOL GdiGradientFill(HDC dc, const TRIVERTEX* vertices, ULONG vertexCount, const void* mesh, ULONG meshCount,
                     ULONG mode)
{
    if (!dc || !vertices || !mesh) return false;
    if (mode != GRADIENT_FILL_RECT_H && mode != GRADIENT_FILL_RECT_V) return false;
    const auto* rects = static_cast<const GRADIENT_RECT*>(mesh);
    for (ULONG i = 0; i < meshCount; ++i)
        if (rects[i].UpperLeft >= vertexCount || rects[i].LowerRight >= vertexCount) return false;

    const TRect drawable = DrawableRect(dc);
    if (drawable.IsEmpty()) return true;
    const TSurface& surface = *dc->Surface;
    const auto device = [&](const TRIVERTEX& v) {
        TRIVERTEX mapped = v;
        const TRect at = DeviceRect(surface, v.x, v.y, v.x, v.y);
        mapped.x = at.Left;
        mapped.y = at.Top;
        return mapped;
    };
    for (ULONG i = 0; i < meshCount; ++i) {
        // The ramp between two vertices is computed per device pixel.
        const TRIVERTEX d0 = device(vertices[rects[i].UpperLeft]), d1 = device(vertices[rects[i].LowerRight]);
        const TRIVERTEX* v0 = &d0;
        const TRIVERTEX* v1 = &d1;
        // A second vertex before the first along the axis fills as if the two were swapped.
        if (mode == GRADIENT_FILL_RECT_H ? v1->x < v0->x : v1->y < v0->y) std::swap(v0, v1);
        const TRect area = Rect(std::min(v0->x, v1->x), std::min(v0->y, v1->y), std::max(v0->x, v1->x),
                                std::max(v0->y, v1->y));
        FillRect(*dc->Surface, area, *v0, *v1, mode == GRADIENT_FILL_RECT_H, drawable);
    }
    return true;
}

namespace {

// Fills the device rectangle as far as it is drawable; returns what it filled.
TRect FillDevice(HDC dc, const TRect& rect, uint32_t pixel)
{
    const TRect area = rect.Intersect(DrawableRect(dc));
    if (area.IsEmpty()) return {};
    for (int y = area.Top; y < area.Bottom; ++y)
        Fill32(dc->Surface->Row(y) + area.Left, static_cast<size_t>(area.Width()), pixel);
    return area;
}

} // namespace

TColor GdiGetPixel(HDC dc, int x, int y)
{
    const TRect drawable = DrawableRect(dc);
    if (drawable.IsEmpty()) return CLR_INVALID;
    const int64_t px = dc->Surface->PixelX(x), py = dc->Surface->PixelY(y);
    if (px < drawable.Left || py < drawable.Top || px >= drawable.Right || py >= drawable.Bottom) return CLR_INVALID;
    return RGBFromPixel(dc->Surface->Pixel(static_cast<int>(px), static_cast<int>(py)));
}

void GdiSetPixel(HDC dc, int x, int y, TColor color)
{
    if (!dc || !dc->Surface) return;
    const TSurface& surface = *dc->Surface;
    const int64_t left = surface.PixelX(x), top = surface.PixelY(y), side = surface.Stroke();
    const TRect block = ClampedRect(left, top, left + side, top + side);
    NotifyChanged(dc, FillDevice(dc, block, PixelFromRGB(ColorToRGB(color))));
}

void GdiFrameRect(HDC dc, const TRect& rect)
{
    if (!dc || !dc->Surface || rect.IsEmpty()) return;
    // Four bands of the stroke's thickness inside the rectangle's device edges.
    const TRect r = DeviceRect(*dc->Surface, rect.Left, rect.Top, rect.Right, rect.Bottom);
    const int64_t t = dc->Surface->Stroke();
    const uint32_t pixel = PixelFromRGB(ColorToRGB(dc->BrushColor));
    TRect touched = FillDevice(dc, ClampedRect(r.Left, r.Top, r.Right, std::min<int64_t>(r.Top + t, r.Bottom)), pixel);
    for (const TRect& band : {ClampedRect(r.Left, std::max<int64_t>(int64_t{r.Bottom} - t, r.Top), r.Right, r.Bottom),
                              ClampedRect(r.Left, r.Top, std::min<int64_t>(r.Left + t, r.Right), r.Bottom),
                              ClampedRect(std::max<int64_t>(int64_t{r.Right} - t, r.Left), r.Top, r.Right, r.Bottom)})
        touched = touched.Union(FillDevice(dc, band, pixel));
    NotifyChanged(dc, touched);
}

void GdiFillRect(HDC dc, const TRect& rect)
{
    if (!dc || !dc->Surface) return;
    const TRect area = DeviceRect(*dc->Surface, rect.Left, rect.Top, rect.Right, rect.Bottom);
    NotifyChanged(dc, FillDevice(dc, area, PixelFromRGB(ColorToRGB(dc->BrushColor))));
}

namespace {

// The i-th pixel of a line steps once along its major axis and, along the minor axis, by
// m(i) = floor((2 * minor * i + major) / (2 * major)): the nearest pixel, halves rounded away from the start.
// The smallest i with m(i) >= k (k >= 1).
int64_t FirstStepReaching(int64_t k, int64_t minor, int64_t major)
{
    const auto num = static_cast<unsigned __int128>(major) * static_cast<unsigned __int128>(2 * k - 1);
    const auto den = static_cast<unsigned __int128>(2 * minor);
    return static_cast<int64_t>((num + den - 1) / den);
}

// The largest i with m(i) <= k (k >= 0).
int64_t LastStepWithin(int64_t k, int64_t minor, int64_t major)
{
    const auto num = static_cast<unsigned __int128>(major) * static_cast<unsigned __int128>(2 * k + 1) - 1;
    return static_cast<int64_t>(num / static_cast<unsigned __int128>(2 * minor));
}

// One axis of a line: where it starts, how far it goes, and the drawable span [lo, hi) across it.
struct LineAxis {
    int64_t start, delta, lo, hi;
    int64_t Length() const { return std::abs(delta); }
    int64_t At(int64_t offset) const { return delta < 0 ? start - offset : start + offset; }
    // The offsets d >= 0 whose coordinate At(d) lies in [lo, hi), as an inclusive range.
    bool Inside(int64_t& first, int64_t& last) const
    {
        first = std::max<int64_t>(delta < 0 ? start - (hi - 1) : lo - start, 0);
        last = delta < 0 ? start - lo : hi - 1 - start;
        return first <= last;
    }
};

} // namespace

namespace {

// A line of single device pixels from `from` to (x, y), the end pixel left out.
void DeviceLine(HDC dc, TPoint from, int x, int y)
{
    const TRect drawable = DrawableRect(dc);
    const int64_t dx = int64_t{x} - from.X, dy = int64_t{y} - from.Y;
    if (drawable.IsEmpty() || (dx == 0 && dy == 0)) return;

    const bool xMajor = std::abs(dx) >= std::abs(dy);
    const LineAxis across{from.X, dx, drawable.Left, drawable.Right}, down{from.Y, dy, drawable.Top, drawable.Bottom};
    const LineAxis& major = xMajor ? across : down;
    const LineAxis& minor = xMajor ? down : across;
    const int64_t n = major.Length(), k = minor.Length();

    // Steps 0 .. n - 1 are painted; keep those whose pixel lies inside on both axes, without walking to them.
    int64_t first, last, minorFirst, minorLast;
    if (!major.Inside(first, last) || !minor.Inside(minorFirst, minorLast) || minorFirst > k) return;
    last = std::min(last, n - 1);
    if (k > 0) {
        if (minorFirst > 0) first = std::max(first, FirstStepReaching(minorFirst, k, n));
        last = std::min(last, LastStepWithin(std::min(minorLast, k), k, n));
    } else if (minorFirst > 0) {
        return;
    }
    if (first > last) return;

    // Bresenham from step `first` on: m is the minor offset, error the remainder of its division.
    using u128 = unsigned __int128;
    const u128 numerator = u128(2 * k) * u128(first) + u128(n);
    int64_t m = static_cast<int64_t>(numerator / u128(2 * n));
    int64_t error = static_cast<int64_t>(numerator % u128(2 * n));
    const int64_t mFirst = m;
    const uint32_t pixel = PixelFromRGB(ColorToRGB(dc->PenColor));
    TSurface& surface = *dc->Surface;
    if (k == 0 && xMajor) {
        // A row (a frame's top and bottom): one span.
        Fill32(surface.Row(static_cast<int>(minor.At(m))) + std::min(major.At(first), major.At(last)),
               static_cast<size_t>(last - first + 1), pixel);
    } else {
        for (int64_t i = first;; ++i) {
            const int64_t p = major.At(i), q = minor.At(m);
            if (xMajor) surface.Row(static_cast<int>(q))[p] = pixel;
            else surface.Row(static_cast<int>(p))[q] = pixel;
            if (i == last) break;
            error += 2 * k;
            if (error >= 2 * n) {
                error -= 2 * n;
                ++m;
            }
        }
    }

    const int64_t p0 = major.At(first), p1 = major.At(last), q0 = minor.At(mFirst), q1 = minor.At(m);
    const int64_t x0 = xMajor ? p0 : q0, x1 = xMajor ? p1 : q1, y0 = xMajor ? q0 : p0, y1 = xMajor ? q1 : p1;
    NotifyChanged(dc, Rect(static_cast<int>(std::min(x0, x1)), static_cast<int>(std::min(y0, y1)),
                     static_cast<int>(std::max(x0, x1) + 1), static_cast<int>(std::max(y0, y1) + 1)));
}

} // namespace

void GdiLineTo(HDC dc, int x, int y)
{
    if (!dc) return;
    const TPoint from = dc->PenPos;
    dc->PenPos = Point(x, y);
    if (!dc->Surface) return;
    const TSurface& surface = *dc->Surface;
    if (surface.Ratio() == 1) return DeviceLine(dc, from, x, y);
    if (from == Point(x, y)) return;

    const int64_t t = surface.Stroke();
    if (from.X == x || from.Y == y) {
        // Across and along, a band over the logical pixels the line covers, the stroke thick.
        const bool across = from.Y == y;
        const int64_t a = across ? from.X : from.Y, b = across ? x : y;
        const int64_t first = std::min(a, a < b ? b - 1 : b + 1), last = std::max(a, a < b ? b - 1 : b + 1);
        const int64_t lo = across ? surface.PixelX(first) : surface.PixelY(first);
        const int64_t hi = (across ? surface.PixelX(last) : surface.PixelY(last)) + t;
        const int64_t side = across ? surface.PixelY(y) : surface.PixelX(x);
        const TRect band = across ? ClampedRect(lo, side, hi, side + t) : ClampedRect(side, lo, side + t, hi);
        NotifyChanged(dc, FillDevice(dc, band, PixelFromRGB(ColorToRGB(dc->PenColor))));
        return;
    }
    // Slanted: the device line, repeated across its minor axis to the stroke's thickness.
    const bool xMajor = std::abs(int64_t{x} - from.X) >= std::abs(int64_t{y} - from.Y);
    for (int64_t k = 0; k < t; ++k) {
        const int64_t dx = xMajor ? 0 : k, dy = xMajor ? k : 0;
        DeviceLine(dc, Point(Clamp32(surface.PixelX(from.X) + dx), Clamp32(surface.PixelY(from.Y) + dy)),
                   Clamp32(surface.PixelX(x) + dx), Clamp32(surface.PixelY(y) + dy));
    }
}

namespace {

// The blend of each channel is d + (s - d) * a / 255, with a / 255 held as y / 256, y = round(a * 256 / 255), and
// the product rounded: within one level of the exact mix, exact at 0 and 255, and a colour blended over itself
// stays itself. Every path computes exactly this, so a pixel never depends on which path drew it.
inline int32_t BlendFactor(uint32_t a)
{
    return static_cast<int32_t>((a * 256 + 127) / 255);
}

inline uint32_t MixChannel(uint32_t s, uint32_t d, int32_t y)
{
    return static_cast<uint32_t>(static_cast<int32_t>(d) + (((static_cast<int32_t>(s) - static_cast<int32_t>(d)) * 128 * y + 16384) >> 15));
}

void BlendRowBaseline(const uint32_t* in, uint32_t* out, size_t n, int32_t y)
{
    for (size_t i = 0; i < n; ++i) {
        const uint32_t s = in[i], d = out[i];
        out[i] = 0xFF000000u | MixChannel(s >> 16 & 0xFF, d >> 16 & 0xFF, y) << 16 |
                 MixChannel(s >> 8 & 0xFF, d >> 8 & 0xFF, y) << 8 | MixChannel(s & 0xFF, d & 0xFF, y);
    }
}

#if LUSTREL_BLEND_AVX2
#define LUSTREL_AVX2 __attribute__((target("avx2")))
// (x * 128 * y + 2^14) >> 15 is one rounding multiply of 16-bit lanes.
LUSTREL_AVX2 inline __m256i MixAvx2(__m256i s, __m256i d, __m256i y)
{
    return _mm256_add_epi16(d, _mm256_mulhrs_epi16(_mm256_slli_epi16(_mm256_sub_epi16(s, d), 7), y));
}

// Sixteen channels at a time; unpacking and packing both work within 128-bit lanes, so pixel order is kept.
LUSTREL_AVX2 void BlendRowAvx2(const uint32_t* in, uint32_t* out, size_t n, int32_t factor)
{
    size_t i = 0;
    const __m256i zero = _mm256_setzero_si256(), y = _mm256_set1_epi16(static_cast<short>(factor));
    const __m256i opaque = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    for (; i + 8 <= n; i += 8) {
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i));
        const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(out + i));
        const __m256i low = MixAvx2(_mm256_unpacklo_epi8(s, zero), _mm256_unpacklo_epi8(d, zero), y);
        const __m256i high = MixAvx2(_mm256_unpackhi_epi8(s, zero), _mm256_unpackhi_epi8(d, zero), y);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i),
                            _mm256_or_si256(_mm256_packus_epi16(low, high), opaque));
    }
    BlendRowBaseline(in + i, out + i, n - i, factor);
}
#endif

void BlendRow(const uint32_t* in, uint32_t* out, size_t n, uint32_t a)
{
#if LUSTREL_BLEND_AVX2
    static const auto blend = HasAvx2() ? BlendRowAvx2 : BlendRowBaseline;
    blend(in, out, n, BlendFactor(a));
#else
    BlendRowBaseline(in, out, n, BlendFactor(a));
#endif
}

} // namespace

namespace {

// A logical rectangle given by corner and size, in the surface's device pixels.
void ToDevice(const TSurface& surface, int64_t& x, int64_t& y, int64_t& width, int64_t& height)
{
    if (surface.Ratio() == 1) return;
    const TRect r = DeviceRect(surface, x, y, x + width, y + height);
    x = r.Left;
    y = r.Top;
    width = int64_t{r.Right} - r.Left;
    height = int64_t{r.Bottom} - r.Top;
}

} // namespace

BOOL GdiAlphaBlend(HDC dst, int logicalX, int logicalY, int logicalWidth, int logicalHeight, HDC src, int logicalSx,
                   int logicalSy, int logicalSwidth, int logicalSheight, BLENDFUNCTION blend)
{
    if (!dst || !src || !dst->Surface || !src->Surface) return false;
    if (logicalWidth <= 0 || logicalHeight <= 0 || logicalSwidth <= 0 || logicalSheight <= 0 ||
        blend.BlendOp != AC_SRC_OVER)
        return false;
    int64_t x = logicalX, y = logicalY, width = logicalWidth, height = logicalHeight;
    int64_t sx = logicalSx, sy = logicalSy, swidth = logicalSwidth, sheight = logicalSheight;
    ToDevice(*dst->Surface, x, y, width, height);
    ToDevice(*src->Surface, sx, sy, swidth, sheight);
    if (width <= 0 || height <= 0) return true; // thinner than a device pixel

    // The source rectangle is kept inside the source surface; what remains is scaled to the whole destination.
    const TSurface& source = *src->Surface;
    const int64_t sLeft = std::max<int64_t>(sx, 0), sTop = std::max<int64_t>(sy, 0);
    const int64_t sRight = std::min<int64_t>(sx + swidth, source.Width());
    const int64_t sBottom = std::min<int64_t>(sy + sheight, source.Height());
    if (sLeft >= sRight || sTop >= sBottom) return false;
    const int64_t sw = sRight - sLeft, sh = sBottom - sTop;

    const TRect drawable = DrawableRect(dst);
    const int64_t left = std::max<int64_t>(x, drawable.Left), top = std::max<int64_t>(y, drawable.Top);
    const int64_t right = std::min<int64_t>(x + width, drawable.Right);
    const int64_t bottom = std::min<int64_t>(y + height, drawable.Bottom);
    const uint32_t a = blend.SourceConstantAlpha;
    if (left >= right || top >= bottom || a == 0) return true;

    // Reading and writing one surface: copy the source rectangle first so that no written pixel is read again.
    TSurface copy;
    if (&source == dst->Surface) {
        copy.SetSize(static_cast<int>(sw), static_cast<int>(sh));
        for (int64_t r = 0; r < sh; ++r)
            std::memcpy(copy.Row(static_cast<int>(r)), source.Row(static_cast<int>(sTop + r)) + sLeft,
                        static_cast<size_t>(sw) * sizeof(uint32_t));
    }
    const auto sourceRow = [&](int64_t r) {
        return copy.Width() ? copy.Row(static_cast<int>(r)) : source.Row(static_cast<int>(sTop + r)) + sLeft;
    };

    // Each destination pixel takes the source pixel nearest to its centre.
    const size_t n = static_cast<size_t>(right - left);
    const bool scaledAcross = sw != width;
    std::vector<int> columns(scaledAcross ? n : 0);
    for (size_t i = 0; i < columns.size(); ++i)
        columns[i] = static_cast<int>((2 * (left + static_cast<int64_t>(i) - x) + 1) * sw / (2 * width));
    const int64_t firstColumn = left - x;

    TSurface& target = *dst->Surface;
    std::vector<uint32_t> gathered(scaledAcross ? n : 0);
    for (int64_t r = top; r < bottom; ++r) {
        const uint32_t* in = sourceRow((2 * (r - y) + 1) * sh / (2 * height));
        uint32_t* out = target.Row(static_cast<int>(r)) + left;
        if (scaledAcross) {
            for (size_t i = 0; i < n; ++i) gathered[i] = in[columns[i]];
            in = gathered.data();
        } else {
            in += firstColumn;
        }
        if (a == 255) std::memcpy(out, in, n * sizeof(uint32_t));
        else BlendRow(in, out, n, a);
    }
    NotifyChanged(dst,
            Rect(static_cast<int>(left), static_cast<int>(top), static_cast<int>(right), static_cast<int>(bottom)));
    return true;
}

} // namespace lustrel
