#pragma once
// Between Qt Quick's types and the core's looks: gradient stops as QML writes them, icons, and the palette of an
// item. What the widget shares (colours, the caption's font, the palette's looks) is in <lustrel/QtLooks.h>.

#include <lustrel/ButtonCore.h>
#include <lustrel/QtLooks.h>

#include <QImage>
#include <QPalette>
#include <QString>
#include <QVariantList>


namespace lustrel::quick {

// A gradient as QML writes it, a list of {position: 0..1, color}, and Qt's stops from such a list. A position
// that is not a number comes out as NaN and a colour that is not one as an invalid colour, which the kit's
// StoredTextOf refuses.
QVariantList StopListOf(const TCoolGradient& gradient);
QGradientStops GradientStopsOf(const QVariantList& list);

// Puts an image (at most kMaxIconSide a side; a null one clears) into `picture` as the icon the core draws; false, with
// `error` set and the picture unchanged, for an image it cannot take.
bool ToPicture(const QImage& image, TPicture& picture, QString* error);
QImage FromPicture(const TPicture& picture);

// The colours the looks are made of from an item's palette in Qt Quick (its "palette" property: colour groups
// "active" and "disabled", a property per role), over the application's palette; the application's alone for an
// object that is not one.
QPalette PaletteOf(const QObject& quickPalette);

} // namespace lustrel::quick
