#include "Blend_p.h"

#include <algorithm>

namespace lustrel {

namespace {

// Each channel of `pixel` times alpha / 255, rounded; two channels per 32-bit lane pair.
inline uint32_t Scale(uint32_t pixel, uint32_t alpha)
{
    uint32_t rb = (pixel & 0x00FF00FFu) * alpha;
    rb = ((rb + ((rb >> 8) & 0x00FF00FFu) + 0x00800080u) >> 8) & 0x00FF00FFu;
    uint32_t ag = ((pixel >> 8) & 0x00FF00FFu) * alpha;
    ag = (ag + ((ag >> 8) & 0x00FF00FFu) + 0x00800080u) & 0xFF00FF00u;
    return ag | rb;
}

} // namespace

TRect BlendPremultiplied(HDC dc, int64_t x, int64_t y, const uint32_t* pixels, int width, int height)
{
    const TRect drawable = DrawableRect(dc);
    if (!pixels || width <= 0 || height <= 0) return {};
    const int64_t left = std::max<int64_t>(x, drawable.Left), top = std::max<int64_t>(y, drawable.Top);
    const int64_t right = std::min<int64_t>(x + width, drawable.Right);
    const int64_t bottom = std::min<int64_t>(y + height, drawable.Bottom);
    if (left >= right || top >= bottom) return {};

    TSurface& surface = *dc->Surface;
    const int64_t n = right - left;
    for (int64_t r = top; r < bottom; ++r) {
        const uint32_t* in = pixels + (r - y) * width + (left - x);
        uint32_t* out = surface.Row(static_cast<int>(r)) + left;
        for (int64_t i = 0; i < n; ++i) {
            const uint32_t s = in[i];
            const uint32_t alpha = s >> 24;
            if (alpha == 255) out[i] = s;
            else if (alpha) out[i] = 0xFF000000u | (s + Scale(out[i], 255 - alpha));
        }
    }
    return Rect(static_cast<int>(left), static_cast<int>(top), static_cast<int>(right), static_cast<int>(bottom));
}

} // namespace lustrel
