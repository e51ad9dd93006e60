/*
 * Recognises the gradient notation of Qt style sheets and turns a linear gradient into the text
 * TCoolGradient stores. StoredTextOfQtGradient takes the text apart into end points and stops,
 * refusing with a message whatever the button can't draw. The stops are then placed in thousandths
 * of the button's face, and OnTheFace cuts and pads them to run from 0 to 1000. IsQtGradient is
 * only a cheap look at the first word, so text that passes it can still be refused. No state is
 * kept between calls.
 */
#include <lustrel/QtLooks.h>

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <vector>

namespace lustrel {

namespace {

// The order matters: StoredTextOfQtGradient accepts the first entry alone and uses the other two
// to give radial and conical gradients a message of their own.
constexpr QLatin1StringView kKinds[] = {QLatin1StringView("qlineargradient"), QLatin1StringView("qradialgradient"),
                                        QLatin1StringView("qconicalgradient")};

// A shown piece of the text, short enough for a one-line message, control characters shown as '?'.
QString Quoted(const QString& text)
{
    constexpr qsizetype kShown = 32;
    QString shown = text.size() > kShown ? text.left(kShown) + QStringLiteral("...") : text;
    for (QChar& c : shown)
        if (c.category() == QChar::Other_Control || c.isSurrogate()) c = QLatin1Char('?');
    return QLatin1Char('"') + shown + QLatin1Char('"');
}

// Splits at the commas outside parentheses: a colour's rgba(...) keeps its own.
QStringList Arguments(const QString& text)
{
    // "x1:0, stop:0 rgba(1, 2, 3, 4)" gives two parts, not five. Empty text gives one empty part,
    // which the caller refuses because it has no colon.
    QStringList parts;
    int depth = 0;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('(')) ++depth;
        else if (text[i] == QLatin1Char(')')) --depth;
        else if (text[i] == QLatin1Char(',') && depth == 0) {
            parts.append(text.mid(start, i - start).trimmed());
            start = i + 1;
        }
    }
    parts.append(text.mid(start).trimmed());
    return parts;
}

std::optional<double> Number(const QString& text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(value) ? std::optional(value) : std::nullopt;
}

// A colour component as style sheets write it: a number from 0 to `most`, or a percentage of `most`.
std::optional<int> Component(QString text, int most)
{
    text = text.trimmed();
    const bool percent = text.endsWith(QLatin1Char('%'));
    if (percent) text.chop(1);
    std::optional<double> value = Number(text);
    if (!value) return std::nullopt;
    if (percent) *value = *value * most / 100;
    // The range is tested before rounding, so 255.4 is refused rather than becoming 255. A
    // percentage passes the same test: "50%" of 255 is 127.5 and gives 128, while "101%" is
    // refused.
    if (*value < 0 || *value > most) return std::nullopt;
    return int(std::lround(*value));
}

// The colour forms of Qt's style sheets: #rgb, #rrggbb, #aarrggbb, a name Qt knows, and rgb(), rgba(), hsv(),
// hsva(), hsl(), hsla().
QColor ColorOf(const QString& text)
{
    // Failure is reported as an invalid QColor, which the caller tests with isValid().
    const qsizetype open = text.indexOf(QLatin1Char('('));
    if (open < 0) return QColor::fromString(text);
    if (!text.endsWith(QLatin1Char(')'))) return {};
    const QString function = text.left(open).trimmed().toLower();
    const QStringList parts = text.mid(open + 1, text.size() - open - 2).split(QLatin1Char(','));
    // The trailing "a" only announces a fourth component; without it "rgba" and "rgb" share the
    // code below.
    const bool alpha = function.endsWith(QLatin1Char('a'));
    const QString kind = alpha ? function.chopped(1) : function;
    if (parts.size() != (alpha ? 4 : 3)) return {};
    // Hue is in degrees and stops at 359, so a hue of "50%" is 179.5, rounded to 180.
    const int firstMost = kind == QLatin1String("rgb") ? 255 : 359;
    const std::optional<int> a = Component(parts[0], firstMost), b = Component(parts[1], 255),
                             c = Component(parts[2], 255), d = alpha ? Component(parts[3], 255) : 255;
    if (!a || !b || !c || !d) return {};
    if (kind == QLatin1String("rgb")) return QColor(*a, *b, *c, *d);
    if (kind == QLatin1String("hsv")) return QColor::fromHsv(*a, *b, *c, *d);
    if (kind == QLatin1String("hsl")) return QColor::fromHsl(*a, *b, *c, *d);
    return {};
}

// A stop on the axis the gradient runs along. At may lie below 0 or above 1000 until OnTheFace has
// cut the list.
struct TPlaced {
    double At; // thousandths of the face
    QColor Color;
};

// The colour between two placed stops at `at`.
QColor Between(const TPlaced& from, const TPlaced& to, double at)
{
    // Two stops at the same place would divide by zero; `from` wins then.
    const double share = to.At == from.At ? 0 : (at - from.At) / (to.At - from.At);
    auto channel = [share](int a, int b) { return int(std::lround(a + (b - a) * share)); };
    return QColor(channel(from.Color.red(), to.Color.red()), channel(from.Color.green(), to.Color.green()),
                  channel(from.Color.blue(), to.Color.blue()));
}

// The colour a padded gradient has at `at`: the first stop's before it, the last one's after it.
QColor ColorAt(const std::vector<TPlaced>& placed, double at)
{
    // Needs at least one stop, in ascending order. The loop finds the first stop beyond `at`, so
    // its predecessor is the last one at or before it.
    if (at <= placed.front().At) return placed.front().Color;
    for (size_t i = 0; i + 1 < placed.size(); ++i)
        if (placed[i + 1].At > at) return Between(placed[i], placed[i + 1], at);
    return placed.back().Color;
}

// Stops from 0 to 1000, as Qt pads a gradient: the first colour before the first stop, the last after the last;
// stops beyond the face are cut at its edges.
std::vector<TGradientStop> OnTheFace(std::vector<TPlaced> placed)
{
    // ColorAt needs ascending positions, and a gradient written from 1 to 0 arrives with
    // descending ones.
    std::stable_sort(placed.begin(), placed.end(), [](const TPlaced& a, const TPlaced& b) { return a.At < b.At; });
    std::vector<TPlaced> kept;
    for (const TPlaced& stop : placed)
        if (stop.At >= 0 && stop.At <= 1000) kept.push_back(stop);
    // Edge colours come from `placed`, not `kept`, because the stops cut away still shape them:
    // with red at -500 and blue at 500, the face starts halfway between the two. When every stop
    // lies outside, this insertion also makes kept.back() below valid. The result has at least two
    // stops, at 0 and 1000.
    if (kept.empty() || kept.front().At > 0) kept.insert(kept.begin(), {0, ColorAt(placed, 0)});
    if (kept.back().At < 1000) kept.push_back({1000, ColorAt(placed, 1000)});
    std::vector<TGradientStop> stops;
    // Rounding to whole thousandths can bring two very close stops to the same position.
    for (const TPlaced& stop : kept) stops.push_back({int32_t(std::lround(stop.At)), ToTColor(stop.Color)});
    return stops;
}

} // namespace

bool IsQtGradient(const QString& text)
{
    const QString start = text.trimmed();
    return std::any_of(std::begin(kKinds), std::end(kKinds),
                       [&](QLatin1StringView kind) { return start.startsWith(kind, Qt::CaseInsensitive); });
}

// On refusal *error holds a one-line reason and the result is nullopt; on success *error is left
// alone. `error` must not be null.
std::optional<QString> StoredTextOfQtGradient(const QString& text, QString* error)
{
    const QString trimmed = text.trimmed();
    auto refuse = [error](const QString& why) {
        *error = why;
        return std::nullopt;
    };
    const qsizetype open = trimmed.indexOf(QLatin1Char('('));
    const QString kind = trimmed.left(open < 0 ? trimmed.size() : open).trimmed().toLower();
    if (kind != kKinds[0]) {
        if (kind == kKinds[1] || kind == kKinds[2])
            return refuse(kind + QStringLiteral(": the button draws only linear gradients (qlineargradient) that "
                                                "run top to bottom or left to right"));
        return refuse(QStringLiteral("%1 is not a Qt gradient").arg(Quoted(kind)));
    }
    if (open < 0 || !trimmed.endsWith(QLatin1Char(')')))
        return refuse(kind + QStringLiteral(": expected its parameters in parentheses, \"(...)\""));

    // A coordinate that isn't given counts as 0, and one given twice takes its last value.
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    std::vector<std::pair<double, QColor>> stops;
    for (const QString& argument : Arguments(trimmed.mid(open + 1, trimmed.size() - open - 2))) {
        const qsizetype colon = argument.indexOf(QLatin1Char(':'));
        const QString key = argument.left(colon).trimmed().toLower();
        const QString value = colon < 0 ? QString() : argument.mid(colon + 1).trimmed();
        if (colon < 0) return refuse(kind + QStringLiteral(": expected \"name:value\", found %1").arg(Quoted(argument)));
        if (key == QLatin1String("spread")) {
            if (value.compare(QLatin1String("pad"), Qt::CaseInsensitive) != 0)
                return refuse(kind + QStringLiteral(": spread %1 is not drawn; the button pads, as spread:pad does")
                                         .arg(Quoted(value)));
        } else if (key == QLatin1String("stop")) {
            // Only the first space separates position from colour, so "0.5 rgba(1, 2, 3, 4)" keeps
            // the spaces inside its colour. Without a space the whole value is read as the
            // position.
            const qsizetype space = value.indexOf(QLatin1Char(' '));
            const std::optional<double> at = Number(value.left(space));
            const QString colorText = space < 0 ? QString() : value.mid(space + 1).trimmed();
            // Counted from 1, for the messages.
            const int index = int(stops.size()) + 1;
            if (!at || *at < 0 || *at > 1)
                return refuse(kind + QStringLiteral(": stop %1: expected a position from 0 to 1, found %2")
                                         .arg(index).arg(Quoted(value.left(space))));
            const QColor color = ColorOf(colorText);
            if (!color.isValid())
                return refuse(kind + QStringLiteral(": stop %1: %2 is not a colour").arg(index).arg(Quoted(colorText)));
            stops.emplace_back(*at, color);
        } else {
            double* coordinate = key == QLatin1String("x1")   ? &x1
                                 : key == QLatin1String("y1") ? &y1
                                 : key == QLatin1String("x2") ? &x2
                                 : key == QLatin1String("y2") ? &y2
                                                              : nullptr;
            // An unknown name is refused, not skipped, so a misspelt parameter can't silently
            // change the drawing.
            if (!coordinate) return refuse(kind + QStringLiteral(": unknown parameter %1").arg(Quoted(key)));
            const std::optional<double> number = Number(value);
            if (!number) return refuse(kind + QStringLiteral(": %1 is not a number: %2").arg(key, Quoted(value)));
            *coordinate = *number;
        }
    }
    const QString line =
        QStringLiteral("from (%1, %2) to (%3, %4)").arg(x1).arg(y1).arg(x2).arg(y2);
    // Together with the slant test below, this leaves exactly one axis along which the ends
    // differ, which is what `horizontal` relies on.
    if (x1 == x2 && y1 == y2) return refuse(kind + QStringLiteral(" %1 has no direction").arg(line));
    if (x1 != x2 && y1 != y2)
        return refuse(kind + QStringLiteral(" %1 runs at a slant: the button draws gradients that run top to bottom "
                                            "(x1 equal to x2) or left to right (y1 equal to y2)")
                                 .arg(line));
    // ColorAt reads the first and last stop, so an empty list must not get past here.
    if (stops.empty()) return refuse(kind + QStringLiteral(": no stops; expected \"stop:0 #rrggbb\" and more"));

    const bool horizontal = y1 == y2;
    const double start = horizontal ? x1 : y1, end = horizontal ? x2 : y2;
    std::vector<TPlaced> placed;
    // From y1 0.25 to y2 0.75, a stop at 0.5 lands on 1000 * (0.25 + 0.5 * 0.5) = 500. From 1 to
    // 0, a stop at 0.2 lands on 800, so the direction needs no separate handling.
    for (const auto& [at, color] : stops) placed.push_back({1000 * (start + at * (end - start)), color});
    return QString::fromStdString(TCoolGradient::StoredText(horizontal, OnTheFace(std::move(placed))));
}

} // namespace lustrel
