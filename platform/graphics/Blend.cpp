/*
 * Lays rows of premultiplied pixels over a destination in rounded integer arithmetic.
 * BlendPremultiplied clips an image to the drawable rectangle and passes it row by row to OverRow,
 * which uses the AVX2 or the baseline loop. The two loops must agree to the bit, because the
 * vector one leaves its last pixels to the baseline. ComposeOver is a separate path that keeps the
 * destination's alpha instead of making it opaque.
 */
#include "Blend_p.h"

#include <algorithm>
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define LUSTREL_OVER_AVX2 1
#else
#define LUSTREL_OVER_AVX2 0
#endif

namespace lustrel {

namespace {

// Each channel of `pixel` times alpha / 255, rounded; two channels per 32-bit lane pair.
inline uint32_t Scale(uint32_t pixel, uint32_t alpha)
{
    // Red and blue sit 16 bits apart, and a product is at most 255 * 255 = 65025, so neither
    // spills into the other.
    uint32_t rb = (pixel & 0x00FF00FFu) * alpha;
    // Divides by 255 with rounding: for 200 * 128 = 25600 the sum is 25600 + 100 + 128 = 25828,
    // and the shift gives 100.
    rb = ((rb + ((rb >> 8) & 0x00FF00FFu) + 0x00800080u) >> 8) & 0x00FF00FFu;
    uint32_t ag = ((pixel >> 8) & 0x00FF00FFu) * alpha;
    // Alpha and green were shifted down before multiplying, so their results already lie in the
    // right bytes and need no shift back.
    ag = (ag + ((ag >> 8) & 0x00FF00FFu) + 0x00800080u) & 0xFF00FF00u;
    return ag | rb;
}

void OverRowBaseline(const uint32_t* in, uint32_t* out, size_t n)
{
    for (size_t i = 0; i < n; ++i) {
        const uint32_t s = in[i];
        const uint32_t alpha = s >> 24;
        // A premultiplied channel never exceeds its alpha, so the sum below cannot pass 255: at
        // alpha 128 it is at most 128 + 127. Alpha 0 leaves the destination untouched.
        if (alpha == 255) out[i] = s;
        else if (alpha) out[i] = 0xFF000000u | (s + Scale(out[i], 255 - alpha));
    }
}

#if LUSTREL_OVER_AVX2
#define LUSTREL_AVX2 __attribute__((target("avx2")))
// Scale over 16-bit lanes: (t + (t >> 8) + 0x80) >> 8 of t = channel * factor, as above.
LUSTREL_AVX2 inline __m256i ScaleAvx2(__m256i channels, __m256i factors)
{
    // The low 16 bits hold the whole product, and the logical shifts below treat it as unsigned.
    const __m256i t = _mm256_mullo_epi16(channels, factors);
    return _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(t, _mm256_srli_epi16(t, 8)), _mm256_set1_epi16(0x80)),
                             8);
}

// Eight pixels at a time, the same sums as the baseline: a pixel without ink keeps the destination as it is.
LUSTREL_AVX2 void OverRowAvx2(const uint32_t* in, uint32_t* out, size_t n)
{
    size_t i = 0;
    const __m256i zero = _mm256_setzero_si256(), full = _mm256_set1_epi16(255);
    const __m256i opaque = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    // Each unpacked pixel's alpha lane (byte 6 of its eight) into all four of its lanes.
    const __m256i alphas = _mm256_setr_epi8(6, -1, 6, -1, 6, -1, 6, -1, 14, -1, 14, -1, 14, -1, 14, -1, 6, -1, 6, -1,
                                            6, -1, 6, -1, 14, -1, 14, -1, 14, -1, 14, -1);
    for (; i + 8 <= n; i += 8) {
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i));
        const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(out + i));
        // Unpacking widens bytes to 16-bit lanes within each 128-bit half; packus later narrows
        // them in the same halves, which restores the pixel order.
        const __m256i lowAlpha = _mm256_shuffle_epi8(_mm256_unpacklo_epi8(s, zero), alphas);
        const __m256i highAlpha = _mm256_shuffle_epi8(_mm256_unpackhi_epi8(s, zero), alphas);
        const __m256i low = ScaleAvx2(_mm256_unpacklo_epi8(d, zero), _mm256_sub_epi16(full, lowAlpha));
        const __m256i high = ScaleAvx2(_mm256_unpackhi_epi8(d, zero), _mm256_sub_epi16(full, highAlpha));
        const __m256i over = _mm256_or_si256(_mm256_add_epi32(s, _mm256_packus_epi16(low, high)), opaque);
        // Lanes are all ones where the source alpha is 0, and there the blend picks d.
        const __m256i clear = _mm256_cmpeq_epi32(_mm256_srli_epi32(s, 24), zero);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), _mm256_blendv_epi8(over, d, clear));
    }
    // Takes the 0 to 7 pixels left over: a row of 20 makes two rounds of eight and leaves 4.
    OverRowBaseline(in + i, out + i, n - i);
}
#endif

void OverRow(const uint32_t* in, uint32_t* out, size_t n)
{
#if LUSTREL_OVER_AVX2
    // The choice is made on the first call and kept for later ones.
    static const auto over = HasAvx2() ? OverRowAvx2 : OverRowBaseline;
    over(in, out, n);
#else
    OverRowBaseline(in, out, n);
#endif
}

} // namespace

void ComposeOver(const uint32_t* in, uint32_t* out, size_t n)
{
    // Alpha is scaled and added like the colours: 128 over 100 gives 128 + 50 = 178.
    for (size_t i = 0; i < n; ++i)
        if (const uint32_t s = in[i]) out[i] = s + Scale(out[i], 255 - (s >> 24));
}

bool HasAvx2()
{
#if LUSTREL_OVER_AVX2
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
#else
    return false;
#endif
}

TRect BlendPremultiplied(HDC dc, int64_t x, int64_t y, const uint32_t* pixels, int width, int height)
{
    // An empty rectangle comes back for a null dc or one without a surface, so the clipping below
    // returns before dc->Surface is used.
    const TRect drawable = DrawableRect(dc);
    if (!pixels || width <= 0 || height <= 0) return {};
    // Worked in 64 bits so that adding the size to a position near the int limits does not
    // overflow.
    const int64_t left = std::max<int64_t>(x, drawable.Left), top = std::max<int64_t>(y, drawable.Top);
    const int64_t right = std::min<int64_t>(x + width, drawable.Right);
    const int64_t bottom = std::min<int64_t>(y + height, drawable.Bottom);
    if (left >= right || top >= bottom) return {};

    TSurface& surface = *dc->Surface;
    const int64_t n = right - left;
    // Clipped pixels are skipped in the source too: with x = -5 and left = 0, reading starts 5
    // pixels into each row.
    for (int64_t r = top; r < bottom; ++r)
        OverRow(pixels + (r - y) * width + (left - x), surface.Row(static_cast<int>(r)) + left, static_cast<size_t>(n));
    return Rect(static_cast<int>(left), static_cast<int>(top), static_cast<int>(right), static_cast<int>(bottom));
}

} // namespace lustrel
