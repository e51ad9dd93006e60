#pragma once
// The studio's colours between the button's TColor (0x00BBGGRR, negative for a system colour) and Qt's.

#include <lustrel/graphics/Colors.h>

#include <QColor>
#include <QString>

namespace studio {

inline QColor ToQColor(lustrel::TColor color)
{
    const lustrel::TColor rgb = lustrel::ColorToRGB(color);
    return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

inline lustrel::TColor FromQColor(const QColor& color)
{
    return lustrel::TColor(color.red() | color.green() << 8 | color.blue() << 16);
}

// "#RRGGBB" as a person reads it.
inline QString HexText(lustrel::TColor color)
{
    return ToQColor(color).name(QColor::HexRgb).toUpper();
}

} // namespace studio
