#pragma once
// Between Qt's types and the core's looks: colours, gradient stops, fonts and icons, and the looks a button
// takes from the palette until its own are set.

#include <lustrel/ButtonCore.h>

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPalette>
#include <QString>
#include <QVariantList>

#include <array>
#include <optional>

namespace lustrel::quick {

TColor ToTColor(const QColor& color);
QColor ToQColor(TColor color);

// Empty when the gradient accepts the text, else the parser's message.
QString GradientError(const QString& text);
// A gradient as a list of {position: 0..1, color}; its stored text from such a list in the given direction,
// or nothing with `error` set for a list that is not one (a stop without a colour or a position outside 0..1).
QVariantList StopsOf(const TCoolGradient& gradient);
std::optional<QString> StoredTextOf(const QVariantList& stops, bool horizontal, QString* error);

// The font the core draws the caption in: family, pixel height, styles and colour.
void SetTFont(TFont& out, const QFont& font, const QColor& color);

// Puts an image (at most 256 × 256; a null one clears) into `picture` as the icon the core draws; false, with
// `error` set and the picture unchanged, for an image it cannot take.
bool ToPicture(const QImage& image, TPicture& picture, QString* error);
QImage FromPicture(const TPicture& picture);

// The five gradients' stored texts and frame colours of a button whose looks were not set, by state.
struct PaletteLooks {
    std::array<QString, kButtonStateCount> Gradients;
    std::array<QColor, kButtonStateCount> Frames;
    QColor Text;
    QColor DisabledText;
};
PaletteLooks LooksFromPalette(const QPalette& palette);
// The colours the looks are made of from an item's palette in Qt Quick (its "palette" property: colour groups
// "active" and "disabled", a property per role), over the application's palette; the application's alone for an
// object that is not one.
QPalette PaletteOf(const QObject& quickPalette);

} // namespace lustrel::quick
