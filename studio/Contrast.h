#pragma once
// The caption against each look's face, as WCAG 2 measures contrast.

#include "Design.h"

namespace studio {

// WCAG 2's minimum for normal text.
constexpr double kMinimumContrast = 4.5;

// Relative luminance of an RGB colour (0x00BBGGRR; system colours resolved), 0 for black to 1 for white.
double RelativeLuminance(TColor color);
// (lighter + 0.05) / (darker + 0.05): 1 to 21, the same either way round.
double ContrastRatio(TColor a, TColor b);

// The face's colour as one RGB colour: the mean, channel by channel, of the gradient over the span it draws
// (first stop to last; a gradient of one stop draws nothing, and gives that stop's colour).
TColor FaceColor(const LookDesign& look);

struct LookContrast {
    TColor Caption = 0;
    TColor Face = 0;
    double Ratio = 1;
    bool Enough() const { return Ratio >= kMinimumContrast; }
};
// The caption is drawn in the font's colour in every look.
LookContrast CaptionContrast(const ButtonDesign& design, EButtonState look);

} // namespace studio
