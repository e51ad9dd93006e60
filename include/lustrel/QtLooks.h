#pragma once
/// \file
/// Between Qt's types and the button core's looks, for the faces built on Qt (the widget, the Qt Quick item, the
/// look editor): colours, the caption's font, and the looks a button takes from the palette until its own are set.
/// It needs `Lustrel::lustrel` and C++20, as the core's headers do.

#include <lustrel/ButtonCore.h>
#include <lustrel/ButtonState.h>
#include <lustrel/ButtonTheme.h>
#include <lustrel/CoolGradient.h>
#include <lustrel/graphics/Graphics.h>

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QGradient>
#include <QImage>
#include <QPalette>
#include <QString>

#include <array>
#include <bitset>
#include <memory>
#include <optional>

namespace lustrel {

/// A Qt colour as the core stores it: its red, green and blue as 0xBBGGRR; the alpha is dropped.
TColor ToTColor(const QColor& color);
/// A colour the core stores as a Qt colour, opaque; a system colour is resolved to its current value.
QColor ToQColor(TColor color);

/// Empty when a face's gradient setter accepts the text, else one line saying where it goes wrong and what was
/// expected there. A face takes the stored text (docs/gradient-text.md), and Qt's `qlineargradient(...)` of a
/// style sheet when it runs straight down or across (StoredTextOfQtGradient).
QString GradientError(const QString& text);
/// True for a text that names a gradient in Qt's style-sheet form (`qlineargradient(`, `qradialgradient(`,
/// `qconicalgradient(`), which StoredTextOfQtGradient reads rather than the stored text's reader.
bool IsQtGradient(const QString& text);
/// The stored text of a Qt `qlineargradient(...)` that runs top to bottom or left to right (either way round):
/// its stops placed along the face, the end colours carried to the edges as Qt pads them, and each colour's alpha
/// dropped. Nothing, with `error` saying why in one line, for another direction, another kind of gradient, a
/// spread other than pad, or a text that is not one.
std::optional<QString> StoredTextOfQtGradient(const QString& text, QString* error);

/// The font the core draws a caption in: family, pixel height, styles and colour. Buttons with the same font and
/// colour get the same one; nobody changes it.
std::shared_ptr<TFont> SharedFont(const QFont& font, const QColor& color);

/// How light a colour looks: its CIE L*, from 0 (black) to 100 (white).
double Lightness(const QColor& color);

/// What a palette gives a button whose looks were not set. Its 3D roles (light, dark, mid, shadow) are taken as
/// the palette gives them, unless they do not fit its button colour (a dark role lighter than the button, or the
/// light one darker, as when a program sets only the common roles over another palette): then they are derived
/// from the button colour as QPalette(button) derives them. The inner frame lifts the outer one to the light
/// colour and no further, so a dark palette gets no bright ring. Each state's gradient is the normal one made
/// apart by DerivedGradient. The gradients are shared by every button that follows the palette, and nobody
/// changes them.
struct TPaletteLooks {
    /// Each state's gradient, indexed by EButtonState: vertical, made of the palette's button colour.
    std::array<std::shared_ptr<TCoolGradient>, kButtonStateCount> Gradients;
    /// Each state's frame colour, indexed by EButtonState: dark, dark, shadow, the disabled group's mid (never
    /// lighter than dark) and highlight.
    std::array<QColor, kButtonStateCount> Frames;
    int Lift = 0; ///< The inner frame's increment: light's brightness less dark's, 0..255.
};
/// The looks for a palette. They are worked out once for the colours read and kept per thread: the object
/// referred to changes when a palette with other colours is asked for on the same thread.
const TPaletteLooks& LooksFromPalette(const QPalette& palette);

/// A state's gradient made from the normal one, stop by stop in the same direction and places, so that the state
/// reads apart from normal: hover tinted toward the highlight and lifted (lighter on a dark face, darker on a
/// light one), down tinted and darker, disabled greyer and darker, focused tinted further. The normal state gives
/// a copy.
std::shared_ptr<TCoolGradient> DerivedGradient(EButtonState state, const TCoolGradient& normal,
                                               const QColor& highlight);
/// A state's frame made from the normal one: the same for hover, darker for down, greyer for disabled, and the
/// highlight for focused.
QColor DerivedFrame(EButtonState state, const QColor& normal, const QColor& highlight);

// A copy of a surface's device pixels.
QImage ImageOf(const TSurface& surface);

// The largest icon side a face draws, in logical pixels.
constexpr int kMaxIconSide = 256;
// Room around the caption and icon in a face's size hint.
constexpr int kContentMarginX = 10, kContentMarginY = 5;

// A gradient as Qt's stops (positions 0..1), and the stored text of such stops in the given direction: nothing,
// with `error` set, for a position outside 0..1 or a colour that is not one.
QGradientStops StopsOf(const TCoolGradient& gradient);
std::optional<QString> StoredTextOf(const QGradientStops& stops, bool horizontal, QString* error);

// A theme from a theme file's text or from a file: nothing, with `error` naming the line and the key (and the
// file), for one that is not a theme.
std::optional<TButtonTheme> ThemeFromJson(const QByteArray& json, QString* error);
std::optional<TButtonTheme> ThemeFromFile(const QString& path, QString* error);
// Writes a theme file whole or not at all: false, with `error` naming the file, when it cannot be written.
bool WriteThemeFile(const QString& path, const TButtonTheme& theme, QString* error);
// The user's theme, which the `lustrel` style takes for every program: $XDG_CONFIG_HOME/lustrel/theme.json (empty
// where there is no configuration folder). Whoever writes it makes its folder first.
QString UserThemePath();


// A face's properties of looks, in the order of their ...Changed signals' table.
enum class ELookProperty : uint8_t {
    NormalGradient = 0,                   // and the other states' gradients, in EButtonState order
    NormalFrame = kButtonStateCount,      // and the other states' frame colours
    InnerIncrement = 2 * kButtonStateCount,
    ShowRect,
    Round,
    ShowInner,
    HoverStyle,
    EffectStyle,
    Count
};
constexpr ELookProperty GradientProperty(EButtonState state) { return ELookProperty(state); }
constexpr ELookProperty FrameProperty(EButtonState state) { return ELookProperty(kButtonStateCount + state); }
using TLookChanges = std::bitset<size_t(ELookProperty::Count)>;
// False when only what a button does changed (its hover or effect style), not what it shows.
inline bool Repaints(TLookChanges changes)
{
    return changes.reset(size_t(ELookProperty::HoverStyle)).reset(size_t(ELookProperty::EffectStyle)).any();
}

// The looks of a Qt face's core: what the program set, and the rest from the palette. Every call says which
// properties changed, so the face repaints and announces them, and nothing else.
class TFaceLooks {
public:
    explicit TFaceLooks(TButtonCore& core) : FCore(core) {}

    // The looks and inner increment the program has not set: from this palette, or, once the program set the
    // normal gradient or frame, the other states' from that (DerivedGradient, DerivedFrame).
    TLookChanges FollowPalette(const QPalette& palette);
    // A gradient's text, checked first: a refused one changes nothing and says why in `error`. An empty text
    // gives the look back to the palette; a Qt qlineargradient is stored as its stored text.
    TLookChanges SetGradient(EButtonState state, const QString& text, const QPalette& palette, QString* error);
    // Qt's stops in the gradient's present direction.
    TLookChanges SetStops(EButtonState state, const QGradientStops& stops, const QPalette& palette, QString* error);
    TLookChanges SetFrame(EButtonState state, const QColor& color, const QPalette& palette);
    TLookChanges SetInnerIncrement(int increment);
    TLookChanges SetShowRect(bool show);
    TLookChanges SetRound(bool round);
    TLookChanges SetShowInner(bool show);
    TLookChanges SetHoverStyle(EHoverStyle style);
    TLookChanges SetEffectStyle(EEffectStyle style);

    // A theme whole: what it leaves out follows the palette, or the core's default for an option.
    TLookChanges SetTheme(const TButtonTheme& theme, const QPalette& palette);
    // The looks the program set, and every option.
    TButtonTheme Theme() const;

private:
    TLookChanges StoreGradient(EButtonState state, std::shared_ptr<TCoolGradient> gradient);
    TLookChanges StoreFrame(EButtonState state, TColor frame);
    TLookChanges StoreInnerIncrement(int increment);
    template <typename T>
    TLookChanges StoreOption(T (TButtonCore::*get)() const, void (TButtonCore::*set)(T), T value,
                             ELookProperty property);

    TButtonCore& FCore;
    // Set by the program rather than taken from the palette: gradients, frames, then the inner increment.
    std::bitset<2 * kButtonStateCount + 1> FSet;
};

} // namespace lustrel
