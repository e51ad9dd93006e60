#pragma once
// What the studio edits: a button's five looks (gradient stops, direction, frame colour) and its options, with
// the operations on stops. Plain values: the document keeps one and its undo steps keep copies.

#include <lustrel/ButtonCore.h>
#include <lustrel/ButtonTheme.h>
#include <lustrel/graphics/Colors.h>
#include <lustrel/graphics/Graphics.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace lustrel {
class TLustrel;
}

namespace studio {

using lustrel::EButtonState;
using lustrel::TColor;

constexpr int32_t kFirstPosition = 0;
constexpr int32_t kLastPosition = 1000;
inline constexpr const auto& kLooks = lustrel::kButtonStates;

// "Normal", "Hover", ...: the prefix of the look's property names in a form.
std::string LookName(EButtonState look);

struct GradientStop {
    int32_t Position = 0;
    TColor Color = lustrel::clBlack;
    bool operator==(const GradientStop&) const = default;
};

// A new look is what a new gradient holds: black to black, left to right.
struct LookDesign {
    bool Horizontal = true;
    std::vector<GradientStop> Stops{{kFirstPosition, lustrel::clBlack}, {kLastPosition, lustrel::clBlack}};
    TColor Frame = lustrel::clBlack;
    bool operator==(const LookDesign&) const = default;
};

struct ButtonOptions {
    std::string Caption;
    std::string FontName = "MS Sans Serif";
    int FontHeight = -11;
    TColor FontColor = lustrel::clWindowText;
    lustrel::TFontStyles FontStyle = 0;
    int Width = 97;
    int Height = 25;
    bool Round = false;
    bool ShowRect = true;
    bool ShowInner = true;
    int32_t InnerIncrement = 100;
    lustrel::EHoverStyle HoverStyle = lustrel::hsBlend;
    lustrel::EEffectStyle EffectStyle = lustrel::esPerspective;
    // The stored picture ("Icon.Data"): a length byte, "TIcon", the ICO bytes; empty for none.
    std::vector<uint8_t> Icon;
    bool operator==(const ButtonOptions&) const = default;
};

struct ButtonDesign {
    std::array<LookDesign, lustrel::kButtonStateCount> Looks;
    ButtonOptions Options;
    LookDesign& Look(EButtonState look) { return Looks[look]; }
    const LookDesign& Look(EButtonState look) const { return Looks[look]; }
    bool operator==(const ButtonDesign&) const = default;
};

int32_t ClampPosition(int64_t position);

// The colour the gradient shows at `position` as an RGB colour: between two stops the blend of the two, before
// the first stop and after the last that stop's colour.
TColor ColorAt(const LookDesign& look, int32_t position);

// Adds a stop at the clamped position with the colour shown there, after the stops at or before it; returns
// its index.
size_t AddStop(LookDesign& look, int32_t position);
// Moves a stop to the clamped position; it passes the stops it crosses, so the order holds. Returns its new
// index. An index out of range changes nothing and returns it.
size_t MoveStop(LookDesign& look, size_t index, int32_t position);
// Removes a stop unless it is the last one left; false when nothing was removed.
bool RemoveStop(LookDesign& look, size_t index);
// False for an index out of range.
bool SetStopColor(LookDesign& look, size_t index, TColor color);

// What a look has that differs from the normal look, for marking it.
struct LookDifferences {
    bool Direction = false;
    bool Stops = false;
    bool Frame = false;
    bool Any() const { return Direction || Stops || Frame; }
};
LookDifferences DifferencesFromNormal(const ButtonDesign& design, EButtonState look);

// A design as a theme: every look and option, as the widget and the Qt Quick item take it. A design with a
// theme: the looks and options the theme holds replace the design's, the rest (caption, font, size, icon, and
// anything the theme leaves out) stay.
lustrel::TButtonTheme ThemeOf(const ButtonDesign& design);
ButtonDesign WithTheme(ButtonDesign design, const lustrel::TButtonTheme& theme);

// The design a form button holds, and a button made to show a design.
ButtonDesign DesignOf(const lustrel::TLustrel& button);
LookDesign LookOf(const lustrel::TCoolGradient& gradient, TColor frame);
void ApplyLook(lustrel::TCoolGradient& gradient, const LookDesign& look);

} // namespace studio
