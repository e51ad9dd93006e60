/*
 * Edits the gradient stops of a look and converts whole designs between the studio's plain values,
 * a button and a theme. AddStop and MoveStop insert by position, which keeps an ordered list
 * ordered; ColorAt relies on that order when it searches for the pair of stops around a position.
 * DesignOf reads a button through LookOf, while ThemeOf and WithTheme carry looks and options to a
 * theme and back. Colours stay in a design as they were given and are resolved to RGB where
 * ColorAt or ThemeOf reads them.
 */
#include "Design.h"
#include "GradientText.h"
#include "IconFile.h"

#include <lustrel/Lustrel.h>

#include <algorithm>

namespace studio {

using namespace lustrel;

std::string LookName(EButtonState look)
{
    std::string name(ButtonStateName(look));
    // Plain ASCII arithmetic, which needs a lower-case first letter: "normal" becomes "Normal".
    name[0] = char(name[0] - 'a' + 'A');
    return name;
}

int32_t ClampPosition(int64_t position)
{
    // Clamped while still 64 bits wide, so the narrowing cannot wrap: 1200 gives 1000 and -5 gives
    // 0.
    return int32_t(std::clamp<int64_t>(position, kFirstPosition, kLastPosition));
}

TColor ColorAt(const LookDesign& look, int32_t position)
{
    const std::vector<GradientStop>& stops = look.Stops;
    if (stops.empty()) return clBlack;
    if (position <= stops.front().Position) return ColorToRGB(stops.front().Color);
    for (size_t i = 0; i + 1 < stops.size(); ++i) {
        const GradientStop& from = stops[i];
        const GradientStop& to = stops[i + 1];
        // Both ends count as inside, so a place shared by several stops is answered by the pair
        // that ends there. With stops at 0, 500 and 500, position 500 shows the first of the two
        // at 500, and later positions blend from the second.
        if (position < from.Position || position > to.Position) continue;
        const int64_t span = int64_t{to.Position} - from.Position;
        if (span == 0) return ColorToRGB(to.Color);
        const TColor a = ColorToRGB(from.Color), b = ColorToRGB(to.Color);
        TColor mixed = 0;
        for (int shift : {0, 8, 16}) {
            const int64_t ca = (a >> shift) & 0xFF, cb = (b >> shift) & 0xFF;
            // Integer division truncates towards zero, so the added half span takes the sign of
            // the change. Halfway over a span of 1000, 0 to 255 gives 256000 / 2000 = 128, and 255
            // to 0 gives 255 - 128 = 127.
            const int64_t channel = ca + ((cb - ca) * (position - from.Position) * 2 + span * (cb >= ca ? 1 : -1)) /
                                             (2 * span); // rounded to nearest
            mixed |= TColor(std::clamp<int64_t>(channel, 0, 255)) << shift;
        }
        return mixed;
    }
    return ColorToRGB(stops.back().Color);
}

size_t AddStop(LookDesign& look, int32_t position)
{
    position = ClampPosition(position);
    // The colour is read before the insertion, so a new stop leaves the gradient looking the same
    // apart from rounding. In a look without stops it is black.
    const GradientStop stop{position, ColorAt(look, position)};
    const auto at = std::find_if(look.Stops.begin(), look.Stops.end(),
                                 [&](const GradientStop& s) { return s.Position > position; });
    // The insertion may reallocate the vector; only the returned iterator is sure to be valid for
    // working out the index.
    const auto inserted = look.Stops.insert(at, stop);
    return size_t(inserted - look.Stops.begin());
}

size_t MoveStop(LookDesign& look, size_t index, int32_t position)
{
    if (index >= look.Stops.size()) return index;
    position = ClampPosition(position);
    GradientStop stop = look.Stops[index];
    // Without this return, a stop that stays in place would count as moving left and be put before
    // others at the same position.
    if (position == stop.Position) return index;
    const bool rightwards = position > stop.Position;
    stop.Position = position;
    // Taken out first, so the search never meets the stop itself and the result is an index into
    // the final list. With stops at 0, 300 and 600, moving index 0 to 400 leaves 300 and 600, then
    // inserts at index 1.
    look.Stops.erase(look.Stops.begin() + std::ptrdiff_t(index));
    // Moving right it goes after the stops it reaches, moving left before them: a stop never jumps a neighbour
    // it only touches.
    const auto at = std::find_if(look.Stops.begin(), look.Stops.end(), [&](const GradientStop& s) {
        return rightwards ? s.Position > position : s.Position >= position;
    });
    const auto inserted = look.Stops.insert(at, stop);
    return size_t(inserted - look.Stops.begin());
}

bool RemoveStop(LookDesign& look, size_t index)
{
    // Keeping one stop means that front() and back() stay valid for code that reads the ends of
    // the gradient.
    if (index >= look.Stops.size() || look.Stops.size() <= 1) return false;
    look.Stops.erase(look.Stops.begin() + std::ptrdiff_t(index));
    return true;
}

bool SetStopColor(LookDesign& look, size_t index, TColor color)
{
    if (index >= look.Stops.size()) return false;
    // Stored unresolved, so a system colour remains one in the design.
    look.Stops[index].Color = color;
    return true;
}

LookDifferences DifferencesFromNormal(const ButtonDesign& design, EButtonState look)
{
    const LookDesign& normal = design.Look(bsNormal);
    const LookDesign& other = design.Look(look);
    // Colours are compared as stored: a system colour and the RGB value it resolves to count as
    // different. The normal look never differs from itself.
    return {normal.Horizontal != other.Horizontal, normal.Stops != other.Stops, normal.Frame != other.Frame};
}

LookDesign LookOf(const TCoolGradient& gradient, TColor frame)
{
    LookDesign look;
    look.Horizontal = gradient.Horizontal();
    // A fresh LookDesign already holds two black stops, which would otherwise precede the
    // gradient's own.
    look.Stops.clear();
    // A negative count is raised to 0 before the cast, which would turn it into a huge size_t.
    for (size_t i = 0; i < size_t(std::max(gradient.Count(), 0)); ++i)
        look.Stops.push_back({gradient.Positions()[i], gradient.Colors()[i]});
    look.Frame = frame;
    return look;
}

void ApplyLook(TCoolGradient& gradient, const LookDesign& look)
{
    gradient.SetStoredString(StoredText(look));
}

ButtonDesign DesignOf(const TLustrel& button)
{
    ButtonDesign design;
    // Both arrays are indexed by the EButtonState value, so their order must follow the enum's.
    const TColor frames[] = {button.NormalRect(), button.HoverRect(), button.DownRect(), button.DisabledRect(),
                             button.FocusedRect()};
    const TCoolGradient* gradients[] = {button.NormalGradient(), button.HoverGradient(), button.DownGradient(),
                                        button.DisabledGradient(), button.FocusedGradient()};
    for (EButtonState look : kLooks) design.Look(look) = LookOf(*gradients[look], frames[look]);
    ButtonOptions& options = design.Options;
    options.Caption = button.Caption();
    options.FontName = button.Font()->Name();
    options.FontHeight = button.Font()->Height();
    options.FontColor = button.Font()->Color();
    options.FontStyle = button.Font()->Style();
    options.Width = button.Width();
    options.Height = button.Height();
    options.Round = button.Round();
    options.ShowRect = button.ShowRect();
    options.ShowInner = button.ShowInner();
    options.InnerIncrement = button.InnerIncrement();
    options.HoverStyle = button.HoverStyle();
    options.EffectStyle = button.EffectStyle();
    // The cast yields null for a graphic of another kind, and Icon then stays empty.
    if (const auto* icon = dynamic_cast<const TIcon*>(button.Icon()->Graphic())) options.Icon = PictureData(icon->Data());
    return design;
}

TButtonTheme ThemeOf(const ButtonDesign& design)
{
    TButtonTheme theme;
    for (EButtonState look : kLooks) {
        const LookDesign& from = design.Look(look);
        TGradientValue gradient{from.Horizontal, {}};
        // Resolving here gives the theme plain RGB, so a design put through ThemeOf and WithTheme
        // comes back with its system colours fixed to their current values.
        for (const GradientStop& stop : from.Stops) gradient.Stops.push_back({stop.Position, ColorToRGB(stop.Color)});
        theme.Looks[look] = {std::move(gradient), ColorToRGB(from.Frame)};
    }
    const ButtonOptions& options = design.Options;
    theme.Round = options.Round;
    theme.ShowRect = options.ShowRect;
    theme.ShowInner = options.ShowInner;
    theme.InnerIncrement = options.InnerIncrement;
    theme.HoverStyle = options.HoverStyle;
    theme.EffectStyle = options.EffectStyle;
    return theme;
}

// Works on its own copy of the design, so the caller's object is unchanged until the result is
// assigned.
ButtonDesign WithTheme(ButtonDesign design, const TButtonTheme& theme)
{
    for (EButtonState look : kLooks) {
        const TLookValue& from = theme.Looks[look];
        LookDesign& to = design.Look(look);
        // Gradient and frame are replaced independently; a gradient in the theme replaces the
        // direction and the whole list of stops, with no merging.
        if (from.Gradient) {
            to.Horizontal = from.Gradient->Horizontal;
            to.Stops.clear();
            for (const TGradientStop& stop : from.Gradient->Stops) to.Stops.push_back({stop.Position, stop.Color});
        }
        if (from.Frame) to.Frame = *from.Frame;
    }
    ButtonOptions& options = design.Options;
    // An option the theme leaves unset falls back to the design's own value, so a theme holding
    // only Round changes nothing else.
    options.Round = theme.Round.value_or(options.Round);
    options.ShowRect = theme.ShowRect.value_or(options.ShowRect);
    options.ShowInner = theme.ShowInner.value_or(options.ShowInner);
    options.InnerIncrement = theme.InnerIncrement.value_or(options.InnerIncrement);
    options.HoverStyle = theme.HoverStyle.value_or(options.HoverStyle);
    options.EffectStyle = theme.EffectStyle.value_or(options.EffectStyle);
    return design;
}

} // namespace studio
