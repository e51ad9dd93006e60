/*
 * Converts between Qt Quick's values and the core's: gradients to and from lists of stop maps,
 * images to and from the core's picture, and a Qt Quick palette object into a QPalette. A bad
 * gradient entry is passed on in a recognisable form, while a refused image is reported through a
 * message. Only the palette reading keeps state between calls: a table of properties for the class
 * met last, in the order of kLookColors.
 */
#include "ButtonLooks.h"

#include <QMetaEnum>
#include <QMetaProperty>
#include <QVariantMap>

#include <cctype>
#include <cmath>
#include <string>
#include <vector>

namespace lustrel::quick {

QVariantList StopListOf(const TCoolGradient& gradient)
{
    QVariantList list;
    for (const auto& [position, color] : StopsOf(gradient))
        list.append(QVariantMap{{QStringLiteral("position"), position}, {QStringLiteral("color"), color}});
    return list;
}

QGradientStops GradientStopsOf(const QVariantList& list)
{
    QGradientStops stops;
    // An item that is not a map turns into an empty one, so it still yields a stop: the list keeps
    // its length and the bad entry is not silently lost.
    for (const QVariant& item : list) {
        const QVariantMap stop = item.toMap();
        bool numeric = false;
        const double position = stop.value(QStringLiteral("position")).toDouble(&numeric);
        const QVariant color = stop.value(QStringLiteral("color"));
        // A position written as the text "0.5" converts to 0.5 as well. A real QColor is taken as
        // it is; anything else goes through its text, so "red" works.
        stops.append({numeric ? position : std::nan(""), color.metaType() == QMetaType::fromType<QColor>()
                                                             ? color.value<QColor>()
                                                             : QColor::fromString(color.toString())});
    }
    return stops;
}

bool ToPicture(const QImage& image, TPicture& picture, QString* error)
{
    if (image.isNull()) {
        picture.SetGraphic(nullptr);
        return true;
    }
    // Each side is held to the limit on its own, and a side of exactly kMaxIconSide still passes.
    if (image.width() > kMaxIconSide || image.height() > kMaxIconSide) {
        *error = QStringLiteral("the icon is %1 × %2, larger than %3 × %3")
                     .arg(image.width()).arg(image.height()).arg(kMaxIconSide);
        return false;
    }
    // Loaded into a fresh icon, so a throw leaves the picture's present graphic alone; the picture
    // takes ownership only after success.
    auto icon = std::make_unique<TIcon>();
    try {
        icon->LoadFromImage(image);
    } catch (const EInvalidGraphic& fault) {
        *error = QString::fromUtf8(fault.what());
        return false;
    }
    picture.SetGraphic(std::move(icon));
    return true;
}

QImage FromPicture(const TPicture& picture)
{
    const auto* icon = dynamic_cast<const TIcon*>(picture.Graphic());
    if (!icon || icon->Empty()) return {};
    // Borrows the icon's memory: rows of width * 4 bytes without padding, 64 bytes for 16 pixels.
    const QImage image(reinterpret_cast<const uchar*>(icon->Pixels().data()), icon->Width(), icon->Height(),
                       icon->Width() * 4, QImage::Format_ARGB32_Premultiplied);
    // A deep copy, because the borrowed pixels go away with the icon.
    return image.copy();
}

namespace {

// The palette's colours the looks are made of.
constexpr std::pair<QPalette::ColorGroup, QPalette::ColorRole> kLookColors[] = {
    {QPalette::Active, QPalette::Button},     {QPalette::Active, QPalette::Dark},
    {QPalette::Active, QPalette::Light},      {QPalette::Active, QPalette::Mid},
    {QPalette::Active, QPalette::Shadow},     {QPalette::Active, QPalette::Highlight},
    {QPalette::Active, QPalette::ButtonText}, {QPalette::Disabled, QPalette::Button},
    {QPalette::Disabled, QPalette::Mid},      {QPalette::Disabled, QPalette::ButtonText}};

// A colour group's property (the role's name, first letter small) in the class of Qt Quick's colour groups.
QMetaProperty ColorProperty(const QMetaObject& group, QPalette::ColorRole role)
{
    // ButtonText becomes buttonText. A name the class lacks gives an invalid property, which reads
    // as no colour and is passed over by PaletteOf.
    QByteArray name = QMetaEnum::fromType<QPalette::ColorRole>().valueToKey(role);
    if (!name.isEmpty()) name[0] = char(std::tolower(static_cast<unsigned char>(name[0])));
    return group.property(group.indexOfProperty(name.constData()));
}

} // namespace

QPalette PaletteOf(const QObject& quickPalette)
{
    const QObject* active = quickPalette.property("active").value<QObject*>();
    const QObject* disabled = quickPalette.property("disabled").value<QObject*>();
    // Both groups must be of one class, since the properties found through the active group are
    // read from the disabled one too.
    if (!active || !disabled || active->metaObject() != disabled->metaObject()) return {};
    // Looked up once per class: an item's palette is read for every button made.
    static const QMetaObject* cachedClass = nullptr;
    static std::vector<QMetaProperty> properties;
    if (cachedClass != active->metaObject()) {
        cachedClass = active->metaObject();
        properties.clear();
        for (const auto& [group, role] : kLookColors) properties.push_back(ColorProperty(*cachedClass, role));
    }
    QPalette palette;
    for (size_t i = 0; i < std::size(kLookColors); ++i) {
        const auto [group, role] = kLookColors[i];
        const QVariant color = properties[i].read(group == QPalette::Active ? active : disabled);
        if (color.metaType() == QMetaType::fromType<QColor>()) palette.setColor(group, role, color.value<QColor>());
    }
    return palette;
}

} // namespace lustrel::quick
