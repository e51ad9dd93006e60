#include <lustrel/LustrelFrames.h>

#include <cmath>
#include <cstdlib>
#include <limits>

namespace lustrel {

namespace {

using U128 = unsigned __int128;

int BitLength(U128 v)
{
    int n = 0;
    for (; v; v >>= 1) ++n;
    return n;
}

// v rounded to `bits` significant bits, to nearest with ties to even, as the floating-point unit does.
U128 RoundSignificant(U128 v, int bits)
{
    const int shift = BitLength(v) - bits;
    if (shift <= 0) return v;
    U128 q = v >> shift;
    const U128 rest = v & ((U128{1} << shift) - 1), half = U128{1} << (shift - 1);
    if (rest > half || (rest == half && (q & 1))) ++q;
    return q << shift;
}

} // namespace

int32_t StretchInsetEmulated(int32_t step, int32_t half)
{
    // Fixed point with 70 fraction bits: 1/85 lies in [2^-7, 2^-6), so its 64-bit significand is K / 2^70.
    constexpr int kFraction = 70;
    const U128 one = U128{1} << kFraction;
    const U128 k = (one + 42) / 85; // nearest: 2^70 / 85 is never halfway
    const U128 product = RoundSignificant(U128(static_cast<uint32_t>(step)) * k, 64);
    if (product >= one) return 0;
    const U128 factor = RoundSignificant(RoundSignificant(one - product, 64), 53); // extended, then double
    const U128 inset = RoundSignificant(factor * static_cast<uint32_t>(std::abs(half)), 64);
    const auto whole = static_cast<int32_t>(inset >> kFraction);
    return half < 0 ? -whole : whole;
}

int32_t StretchInset(int32_t step, int32_t half)
{
    if constexpr (std::numeric_limits<long double>::digits == 64) {
        constexpr long double kStep = 1.0L / 85;
        const auto factor = static_cast<double>(1.0L - step * kStep);
        return static_cast<int32_t>(static_cast<long double>(factor) * half);
    } else {
        return StretchInsetEmulated(step, half);
    }
}

THoverFrame HoverFrame(EHoverStyle style, int32_t step, int width, int height)
{
    int x0 = 0, y0 = 0;
    if (style == hsStretch) {
        x0 = StretchInset(step, width / 2);
        y0 = StretchInset(step, height / 2);
    }
    return {Rect(x0, y0, width - x0, height - y0), static_cast<uint8_t>(step + 5)};
}

TShadowFrame ShadowFrame(EEffectStyle style, int32_t a, int width, int height)
{
    const int64_t w = width, h = height;
    switch (style) {
    case esPerspective:
        return {a * 5 / 2, static_cast<int32_t>((100 - a) * w / 200), static_cast<int32_t>((100 - a) * h / 200)};
    case esRevers:
        return {(100 - a) * 5 / 2, static_cast<int32_t>(w * a / 200), static_cast<int32_t>(h * a / 200)};
    case esZoom:
    case esSine: {
        // 0.031459 is the curve's own constant, not pi / 100: the swell is slightly lopsided about a = 50.
        const double swell = std::sin(a * 0.031459);
        const auto dx = static_cast<int32_t>(swell * width * 0.25);
        const auto dy = static_cast<int32_t>(swell * height * 0.25);
        return {style == esZoom ? 255 : std::abs(50 - a) * 4 + 55, dx, dy};
    }
    }
    return {0, 0, 0};
}

} // namespace lustrel
