#pragma once
/// \file
/// Between Qt's types and the button core's looks, for the faces built on Qt (the widget, the Qt Quick item, the
/// look editor): colours, the caption's font, and the looks a button takes from the palette until its own are set.
/// It needs `Lustrel::lustrel` and C++20, as the core's headers do.

#include <lustrel/ButtonState.h>
#include <lustrel/CoolGradient.h>
#include <lustrel/graphics/Graphics.h>

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>

#include <array>
#include <memory>

namespace lustrel {

/// A Qt colour as the core stores it: its red, green and blue as 0xBBGGRR; the alpha is dropped.
TColor ToTColor(const QColor& color);
/// A colour the core stores as a Qt colour, opaque; a system colour is resolved to its current value.
QColor ToQColor(TColor color);

/// Empty when a gradient accepts the text, else one line saying where it goes wrong and what was expected there.
QString GradientError(const QString& text);

/// The font the core draws a caption in: family, pixel height, styles and colour. Buttons with the same font and
/// colour get the same one; nobody changes it.
std::shared_ptr<TFont> SharedFont(const QFont& font, const QColor& color);

/// What a palette gives a button whose looks were not set. The inner frame lifts the outer one to the palette's
/// light colour and no further, so a dark palette gets no bright ring; a disabled button's frame is never lighter
/// than an enabled one's, nor its face. The gradients are shared by every button that follows the palette, and
/// nobody changes them.
struct TPaletteLooks {
    /// Each state's gradient, indexed by EButtonState: vertical, made of the palette's button colours.
    std::array<std::shared_ptr<TCoolGradient>, kButtonStateCount> Gradients;
    /// Each state's frame colour, indexed by EButtonState: dark, dark, shadow, the disabled group's mid (never
    /// lighter than dark) and highlight.
    std::array<QColor, kButtonStateCount> Frames;
    int Lift = 0; ///< The inner frame's increment: light's brightness less dark's, 0..255.
};
/// The looks for a palette. They are worked out once for the colours read and kept per thread: the object
/// referred to changes when a palette with other colours is asked for on the same thread.
const TPaletteLooks& LooksFromPalette(const QPalette& palette);

} // namespace lustrel
