#pragma once
// A button's whole look as one value: the five states' looks and the options, read from and written to a JSON
// theme file that people can also write by hand. Whatever a theme leaves out follows the palette or the default.

#include <lustrel/ButtonState.h>
#include <lustrel/CoolGradient.h>
#include <lustrel/LustrelFrames.h>

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lustrel {

// The options of a button that nobody set.
constexpr bool kDefaultRound = false;
constexpr bool kDefaultShowRect = true;
constexpr bool kDefaultShowInner = true;
constexpr EHoverStyle kDefaultHoverStyle = hsBlend;
constexpr EEffectStyle kDefaultEffectStyle = esPerspective;

// A state's gradient: its stops (positions in thousandths, colours as RGB) and its direction.
struct TGradientValue {
    bool Horizontal = false;
    std::vector<TGradientStop> Stops;

    AnsiString StoredText() const { return TCoolGradient::StoredText(Horizontal, Stops); }
    // A parsed gradient's stops, system colours resolved.
    static TGradientValue Of(const TCoolGradient& gradient);
    bool operator==(const TGradientValue&) const = default;
};

// One state's look. Either part may be left to the palette.
struct TLookValue {
    std::optional<TGradientValue> Gradient;
    std::optional<TColor> Frame;
    bool operator==(const TLookValue&) const = default;
};

struct TButtonTheme {
    std::array<TLookValue, kButtonStateCount> Looks;
    std::optional<bool> Round;
    std::optional<bool> ShowRect;
    std::optional<bool> ShowInner;
    std::optional<int32_t> InnerIncrement; // 0..255; left out, the palette's
    std::optional<EHoverStyle> HoverStyle;
    std::optional<EEffectStyle> EffectStyle;
    bool operator==(const TButtonTheme&) const = default;
};

// A text that is not a theme. The message names the line and the key: `line 4: looks.hover.frame: ...`.
class EThemeError : public Exception {
public:
    using Exception::Exception;
};

// Theme files are small; a larger text is refused before it is read.
constexpr size_t kMaxThemeBytes = size_t{64} << 10;
constexpr size_t kMaxThemeStops = 256;

// Raises EThemeError for a text that is not a theme: bad JSON, an unknown key or state, a value of the wrong
// kind or out of range.
TButtonTheme ReadTheme(std::string_view json);
// The theme's file: keys in one order, colours as #rrggbb, positions at their thousandths, so that reading it
// gives the same theme and writing that again the same bytes.
std::string WriteTheme(const TButtonTheme& theme);

// The names hover and effect styles go by in theme files and tools.
std::string_view HoverStyleName(EHoverStyle style);
std::string_view EffectStyleName(EEffectStyle style);

} // namespace lustrel
