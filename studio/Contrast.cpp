/*
 * Reduces a look's gradient to one average colour and rates the caption against it.
 * CaptionContrast resolves the font colour, takes the mean from FaceColor and passes both to
 * ContrastRatio, which compares their RelativeLuminance. No state is kept between calls.
 */
#include "Contrast.h"

#include <lustrel/graphics/Colors.h>

#include <algorithm>
#include <cmath>

namespace studio {

using namespace lustrel;

double RelativeLuminance(TColor color)
{
    const TColor rgb = ColorToRGB(color);
    const auto linear = [](TColor channel) {
        const double c = double(channel & 0xFF) / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    // Red sits in the low byte, so the shifts pair red, green and blue with their weights; the
    // lambda masks off the higher bits.
    return 0.2126 * linear(rgb) + 0.7152 * linear(rgb >> 8) + 0.0722 * linear(rgb >> 16);
}

double ContrastRatio(TColor a, TColor b)
{
    const double la = RelativeLuminance(a), lb = RelativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TColor FaceColor(const LookDesign& look)
{
    if (look.Stops.empty()) return clBlack;
    const int32_t first = ClampPosition(look.Stops.front().Position);
    // Keeps last from falling below first, so count is at least 1 and the division is defined.
    const int32_t last = std::max(first, ClampPosition(look.Stops.back().Position));
    int64_t sums[3] = {};
    for (int32_t position = first; position <= last; ++position) {
        const TColor color = ColorAt(look, position);
        for (int channel = 0; channel < 3; ++channel) sums[channel] += (color >> (8 * channel)) & 0xFF;
    }
    const int64_t count = int64_t{last} - first + 1;
    TColor face = 0;
    // Sums of 5 over 2 positions give (10 + 2) / 4 = 3.
    for (int channel = 0; channel < 3; ++channel)
        face |= TColor((sums[channel] * 2 + count) / (2 * count)) << (8 * channel); // rounded to nearest
    return face;
}

LookContrast CaptionContrast(const ButtonDesign& design, EButtonState look)
{
    LookContrast contrast;
    contrast.Caption = ColorToRGB(design.Options.FontColor);
    contrast.Face = FaceColor(design.Look(look));
    contrast.Ratio = ContrastRatio(contrast.Caption, contrast.Face);
    return contrast;
}

} // namespace studio
