/*
 * Reads trimmed text as a hex colour or, in any case, as a Qt colour name, and words the rule
 * shown to the user.
 */
#include "Colors.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QStringList>

namespace studio {

std::optional<QColor> ParseColorText(const QString& text)
{
    static const QRegularExpression hex(QStringLiteral("^#([0-9a-fA-F]{3}|[0-9a-fA-F]{6})$"));
    const QString trimmed = text.trimmed();
    if (hex.match(trimmed).hasMatch()) return QColor::fromString(trimmed);
    // Qt lists this among its colour names, so the loop below would otherwise accept it.
    if (trimmed.compare(QLatin1String("transparent"), Qt::CaseInsensitive) == 0) return std::nullopt;
    for (const QString& name : QColor::colorNames())
        if (name.compare(trimmed, Qt::CaseInsensitive) == 0) return QColor::fromString(name);
    return std::nullopt;
}

QString ColorTextRule()
{
    return QCoreApplication::translate("studio", "A colour is #rgb, #rrggbb or a colour name such as navy");
}

} // namespace studio
