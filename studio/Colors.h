#pragma once
// The studio's colours between the button's TColor (0x00BBGGRR, negative for a system colour) and Qt's.

#include <lustrel/QtLooks.h>

#include <QColor>
#include <QString>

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

} // namespace studio
