#pragma once
// The studio's colours between the button's TColor (0x00BBGGRR, negative for a system colour) and Qt's, and the
// one colour text every field of the studio takes.

#include <lustrel/QtLooks.h>

#include <QColor>
#include <QString>

#include <optional>

namespace studio {

using lustrel::ToQColor;

inline lustrel::TColor FromQColor(const QColor& color)
{
    return lustrel::ToTColor(color);
}

// "#RRGGBB" as a person reads it.
inline QString HexText(lustrel::TColor color)
{
    return ToQColor(color).name(QColor::HexRgb).toUpper();
}

// "#rgb", "#rrggbb" or a colour name Qt knows ("navy"), spaces around it ignored; nothing else. Qt's own reader
// also takes alpha and 12-bit channels, which a look cannot hold, and "transparent": those are refused here.
std::optional<QColor> ParseColorText(const QString& text);
// What a colour field says of text it refuses.
QString ColorTextRule();

} // namespace studio
