/*
 * Converts colours, fonts, gradients, surfaces and theme files between Qt and the button core, and
 * keeps a button face's looks in step with the palette. In TFaceLooks, FSet marks the looks that
 * were given explicitly; FollowPalette fills in the unmarked ones, from the palette or from an
 * explicit normal look. A gradient or frame setter marks and stores its own look before it calls
 * FollowPalette, because other states may be derived from it. Changes come back as a set of
 * properties, empty when nothing differs.
 */
#include <lustrel/QtLooks.h>

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>
#include <QFontInfo>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace lustrel {

// Alpha is dropped, so colours that differ only in alpha give the same result.
TColor ToTColor(const QColor& color)
{
    const QColor rgb = color.toRgb();
    return RGB(rgb.red(), rgb.green(), rgb.blue());
}

// ColorToRGB comes first because a TColor may stand for a system colour instead of holding channel
// values.
QColor ToQColor(TColor color)
{
    const auto rgb = static_cast<uint32_t>(ColorToRGB(color));
    return QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
}

// Returns an empty string when the text is usable. Qt gradient text is tested by converting it and
// discarding the result; any other text goes to the core's own check.
QString GradientError(const QString& text)
{
    QString error;
    if (IsQtGradient(text)) return StoredTextOfQtGradient(text, &error) ? QString() : error;
    return QString::fromStdString(TCoolGradient::Check(text.toStdString()));
}

namespace {

// What a TFont is made from: the attributes that decide the pixel size a font resolves to, its style and colour.
// Compared field by field, where QFont::key() formats every attribute into a string first. Kept as plain values,
// not as a QFont: a font must not outlive the application.
struct FontSignature {
    QString Family;
    QStringList Families;
    QString StyleName;
    double PointSize = 0;
    int PixelSize = 0, Weight = 0, Stretch = 0;
    QFont::Style Style = QFont::StyleNormal;
    QFont::StyleHint Hint = QFont::AnyStyle;
    QFont::StyleStrategy Strategy = QFont::PreferDefault;
    bool FixedPitch = false, Underline = false, StrikeOut = false;
    TColor Color = 0;
    bool operator==(const FontSignature&) const = default;
};

} // namespace

// The result is shared between callers, so changing it through one pointer changes it for every
// holder. The cache is per thread and one entry deep: two fonts asked for in turn miss it each
// time.
std::shared_ptr<TFont> SharedFont(const QFont& font, const QColor& color)
{
    // Most buttons share their font: the last one made serves every button that asks for the same, and the
    // matched pixel size is looked up once per font.
    thread_local FontSignature lastSignature;
    thread_local std::shared_ptr<TFont> last;
    FontSignature signature{font.family(),      font.families(),    font.styleName(),  font.pointSizeF(),
                            font.pixelSize(),   font.weight(),      font.stretch(),    font.style(),
                            font.styleHint(),   font.styleStrategy(), font.fixedPitch(), font.underline(),
                            font.strikeOut(),   ToTColor(color)};
    if (last && signature == lastSignature) return last;
    TFont wanted;
    wanted.SetName(font.family().toStdString());
    // pixelSize() is -1 for a font sized in points, and then QFontInfo supplies the matched size.
    // A font of 16 pixels is stored as height -16.
    wanted.SetHeight(-(font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize()));
    wanted.SetStyle(TFontStyles((font.bold() ? fsBold : 0) | (font.italic() ? fsItalic : 0) |
                                (font.underline() ? fsUnderline : 0) | (font.strikeOut() ? fsStrikeOut : 0)));
    wanted.SetColor(signature.Color);
    // Remembered even if the old TFont is kept below, so the next identical request returns early.
    // The colour has to be read from the signature before this move.
    lastSignature = std::move(signature);
    // Different signatures can resolve to the same name, height, style and colour, for example
    // when only the style hint differs. The existing object is then handed out again.
    if (!last || last->Name() != wanted.Name() || last->Height() != wanted.Height() ||
        last->Style() != wanted.Style() || last->Color() != wanted.Color()) {
        last = std::make_shared<TFont>();
        last->Assign(&wanted);
    }
    return last;
}

} // namespace lustrel

namespace lustrel {

// The copy owns its pixels and does not follow later drawing on the surface. Going row by row
// avoids assuming that the surface's rows are contiguous.
QImage ImageOf(const TSurface& surface)
{
    QImage image(surface.Width(), surface.Height(), QImage::Format_RGB32);
    for (int y = 0; y < surface.Height(); ++y)
        std::memcpy(image.scanLine(y), surface.Row(y), size_t(surface.Width()) * sizeof(uint32_t));
    return image;
}

// Positions are held in thousandths: 250 becomes 0.25.
QGradientStops StopsOf(const TCoolGradient& gradient)
{
    QGradientStops stops;
    for (const TGradientStop& stop : TGradientValue::Of(gradient).Stops)
        stops.append({stop.Position / 1000.0, ToQColor(stop.Color)});
    return stops;
}

// The reverse of StopsOf, with the direction supplied by the caller since Qt stops carry none. On
// failure it writes to error, which must not be null, and names the offending stop by its index
// from 0.
std::optional<QString> StoredTextOf(const QGradientStops& stops, bool horizontal, QString* error)
{
    std::vector<TGradientStop> held;
    for (qsizetype i = 0; i < stops.size(); ++i) {
        const auto& [position, color] = stops[i];
        // Written as a negated range test so that NaN is rejected too; "position < 0 || position >
        // 1" would let it through.
        if (!(position >= 0 && position <= 1)) {
            *error = QStringLiteral("stop %1: the position must be a number from 0 to 1").arg(i);
            return std::nullopt;
        }
        if (!color.isValid()) {
            *error = QStringLiteral("stop %1: the colour is missing or not a colour").arg(i);
            return std::nullopt;
        }
        // Rounds to the nearest thousandth: 0.3336 becomes 334, so finer differences between
        // positions are lost.
        held.push_back({static_cast<int32_t>(std::lround(position * 1000)), ToTColor(color)});
    }
    return QString::fromStdString(TCoolGradient::StoredText(horizontal, held));
}

// Turns the reader's EThemeError into an empty result plus a message; other exceptions pass
// through.
std::optional<TButtonTheme> ThemeFromJson(const QByteArray& json, QString* error)
{
    try {
        return ReadTheme(std::string_view(json.constData(), size_t(json.size())));
    } catch (const EThemeError& fault) {
        *error = QString::fromStdString(fault.Message());
        return std::nullopt;
    }
}

std::optional<TButtonTheme> ThemeFromFile(const QString& path, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = path + QStringLiteral(": ") + file.errorString();
        return std::nullopt;
    }
    // Read no more than a theme may hold, and one byte to tell that there is more.
    const QByteArray json = file.read(qint64(kMaxThemeBytes) + 1);
    std::optional<TButtonTheme> theme = ThemeFromJson(json, error);
    if (!theme) *error = path + QStringLiteral(": ") + *error;
    return theme;
}

// QSaveFile writes to a temporary file and replaces the target only on commit, so a failed open or
// a short write leaves an existing theme as it was. The directory must already exist.
bool WriteThemeFile(const QString& path, const TButtonTheme& theme, QString* error)
{
    QSaveFile file(path);
    const std::string text = WriteTheme(theme);
    if (file.open(QIODevice::WriteOnly) && file.write(text.data(), qint64(text.size())) == qint64(text.size()) &&
        file.commit())
        return true;
    *error = path + QStringLiteral(": ") + file.errorString();
    return false;
}

// Only builds the path and creates nothing. Empty when the platform has no configuration location.
QString UserThemePath()
{
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return config.isEmpty() ? QString() : QDir(config).filePath(QStringLiteral("lustrel/theme.json"));
}

// The face's looks -------------------------------------------------------------------------------------------------

namespace {

// FSet holds one bit per state for gradients, then one per state for frames, then one for the
// inner increment. With four states these would be bits 0 to 3, 4 to 7 and 8.
size_t GradientBit(EButtonState state) { return size_t(state); }
size_t FrameBit(EButtonState state) { return size_t(kButtonStateCount) + state; }
constexpr size_t kInnerIncrementBit = 2 * kButtonStateCount;

TLookChanges Changed(ELookProperty property)
{
    return TLookChanges().set(size_t(property));
}

// Does no checking of its own, so the text must already be known to be well formed.
std::shared_ptr<TCoolGradient> MadeGradient(const AnsiString& text)
{
    auto gradient = std::make_shared<TCoolGradient>();
    gradient->SetStoredString(text);
    return gradient;
}

} // namespace

// The pointers are compared before the stored texts, which spares building two strings when the
// same shared gradient comes back. The comparison must precede SetGradient, which replaces the old
// gradient and takes over the new one.
TLookChanges TFaceLooks::StoreGradient(EButtonState state, std::shared_ptr<TCoolGradient> gradient)
{
    // Before a core has a gradient nobody has seen one: there is nothing to compare with.
    const bool changed = !FCore.HasGradient(state) ||
                         (FCore.Gradient(state) != gradient.get() &&
                          FCore.Gradient(state)->StoredString() != gradient->StoredString());
    FCore.SetGradient(state, std::move(gradient));
    return changed ? Changed(GradientProperty(state)) : TLookChanges();
}

TLookChanges TFaceLooks::StoreFrame(EButtonState state, TColor frame)
{
    if (FCore.FrameColor(state) == frame) return {};
    FCore.SetFrameColor(state, frame);
    return Changed(FrameProperty(state));
}

// Compares what the core reports before and after, not the argument, so a value the core adjusts
// counts as a change only if the outcome differs.
TLookChanges TFaceLooks::StoreInnerIncrement(int increment)
{
    const int before = FCore.InnerIncrement();
    FCore.SetInnerIncrement(increment);
    return FCore.InnerIncrement() == before ? TLookChanges() : Changed(ELookProperty::InnerIncrement);
}

// Touches only looks whose bit in FSet is clear, so it can be repeated after any change of palette
// or of a normal look. Gradients and frames are decided separately: with only the normal gradient
// set, the other gradients derive from it while all frames still come from the palette.
TLookChanges TFaceLooks::FollowPalette(const QPalette& palette)
{
    const TPaletteLooks& looks = LooksFromPalette(palette);
    const QColor highlight = looks.Frames[bsFocused];
    TLookChanges changes;
    // The normal look first: the other states' may be made from it.
    for (EButtonState state : kButtonStates) {
        // A derived gradient is never made for the normal state itself: if its bit is clear, the
        // palette's gradient is chosen.
        if (!FSet[GradientBit(state)])
            changes |= StoreGradient(state, FSet[GradientBit(bsNormal)]
                                                ? DerivedGradient(state, *FCore.Gradient(bsNormal), highlight)
                                                : looks.Gradients[state]);
        if (!FSet[FrameBit(state)])
            changes |= StoreFrame(state, ToTColor(FSet[FrameBit(bsNormal)]
                                                      ? DerivedFrame(state, ToQColor(FCore.FrameColor(bsNormal)),
                                                                     highlight)
                                                      : looks.Frames[state]));
    }
    if (!FSet[kInnerIncrementBit]) changes |= StoreInnerIncrement(looks.Lift);
    return changes;
}

// An empty text withdraws the explicit gradient and lets FollowPalette refill it. A faulty text
// returns before FSet or the core is touched, so the previous look stays.
TLookChanges TFaceLooks::SetGradient(EButtonState state, const QString& text, const QPalette& palette, QString* error)
{
    if (text.isEmpty()) {
        FSet.reset(GradientBit(state));
        return FollowPalette(palette);
    }
    QString stored = text;
    if (IsQtGradient(text)) {
        std::optional<QString> converted = StoredTextOfQtGradient(text, error);
        if (!converted) return {};
        stored = std::move(*converted);
    } else if (QString fault = GradientError(text); !fault.isEmpty()) {
        // Checked first: a malformed text would leave a gradient half parsed.
        *error = std::move(fault);
        return {};
    }
    // Marked before FollowPalette runs, which would otherwise overwrite the new gradient.
    FSet.set(GradientBit(state));
    const TLookChanges changes = StoreGradient(state, MadeGradient(stored.toStdString()));
    return changes | FollowPalette(palette); // after the store: the other states' may be made from it
}

// Keeps the direction of the state's current gradient, so the core must already have one for this
// state.
TLookChanges TFaceLooks::SetStops(EButtonState state, const QGradientStops& stops, const QPalette& palette,
                                  QString* error)
{
    const std::optional<QString> text = StoredTextOf(stops, FCore.Gradient(state)->Horizontal(), error);
    return text ? SetGradient(state, *text, palette, error) : TLookChanges();
}

// Setting the normal frame can also report changes to other states' frames, since the unmarked
// ones are derived from it.
TLookChanges TFaceLooks::SetFrame(EButtonState state, const QColor& color, const QPalette& palette)
{
    FSet.set(FrameBit(state));
    const TLookChanges changes = StoreFrame(state, ToTColor(color));
    return changes | FollowPalette(palette);
}

// Marks the value even if it equals the current one, so later palettes leave it alone. No other
// look is derived from it, hence no FollowPalette.
TLookChanges TFaceLooks::SetInnerIncrement(int increment)
{
    FSet.set(kInnerIncrementBit);
    return StoreInnerIncrement(increment);
}

// Shared by the plain options, which have no bit in FSet because the palette does not influence
// them.
template <typename T>
TLookChanges TFaceLooks::StoreOption(T (TButtonCore::*get)() const, void (TButtonCore::*set)(T), T value,
                                     ELookProperty property)
{
    if ((FCore.*get)() == value) return {};
    (FCore.*set)(value);
    return Changed(property);
}

TLookChanges TFaceLooks::SetShowRect(bool show)
{
    return StoreOption(&TButtonCore::ShowRect, &TButtonCore::SetShowRect, show, ELookProperty::ShowRect);
}

TLookChanges TFaceLooks::SetRound(bool round)
{
    return StoreOption(&TButtonCore::Round, &TButtonCore::SetRound, round, ELookProperty::Round);
}

TLookChanges TFaceLooks::SetShowInner(bool show)
{
    return StoreOption(&TButtonCore::ShowInner, &TButtonCore::SetShowInner, show, ELookProperty::ShowInner);
}

TLookChanges TFaceLooks::SetHoverStyle(EHoverStyle style)
{
    return StoreOption(&TButtonCore::HoverStyle, &TButtonCore::SetHoverStyle, style, ELookProperty::HoverStyle);
}

TLookChanges TFaceLooks::SetEffectStyle(EEffectStyle style)
{
    return StoreOption(&TButtonCore::EffectStyle, &TButtonCore::SetEffectStyle, style, ELookProperty::EffectStyle);
}

// Replaces the whole appearance: looks the theme omits lose their mark and follow the palette
// again, and omitted options return to their defaults. FollowPalette waits until all states are
// stored, so that derived looks start from the theme's normal look and not the previous one.
TLookChanges TFaceLooks::SetTheme(const TButtonTheme& theme, const QPalette& palette)
{
    TLookChanges changes;
    for (EButtonState state : kButtonStates) {
        const TLookValue& look = theme.Looks[state];
        FSet.set(GradientBit(state), look.Gradient.has_value());
        FSet.set(FrameBit(state), look.Frame.has_value());
        if (look.Gradient) changes |= StoreGradient(state, MadeGradient(look.Gradient->StoredText()));
        if (look.Frame) changes |= StoreFrame(state, *look.Frame);
    }
    FSet.set(kInnerIncrementBit, theme.InnerIncrement.has_value());
    if (theme.InnerIncrement) changes |= StoreInnerIncrement(*theme.InnerIncrement);
    changes |= FollowPalette(palette);
    changes |= SetShowRect(theme.ShowRect.value_or(kDefaultShowRect));
    changes |= SetRound(theme.Round.value_or(kDefaultRound));
    changes |= SetShowInner(theme.ShowInner.value_or(kDefaultShowInner));
    changes |= SetHoverStyle(theme.HoverStyle.value_or(kDefaultHoverStyle));
    changes |= SetEffectStyle(theme.EffectStyle.value_or(kDefaultEffectStyle));
    return changes;
}

// Exports only marked gradients, frames and increment, so looks that came from the palette keep
// following it when the theme is applied again. The options are written even at their default
// values.
TButtonTheme TFaceLooks::Theme() const
{
    TButtonTheme theme;
    for (EButtonState state : kButtonStates) {
        if (FSet[GradientBit(state)]) theme.Looks[state].Gradient = TGradientValue::Of(*FCore.Gradient(state));
        // Resolved to plain RGB, so a system colour is saved as the value it has now.
        if (FSet[FrameBit(state)]) theme.Looks[state].Frame = ColorToRGB(FCore.FrameColor(state));
    }
    if (FSet[kInnerIncrementBit]) theme.InnerIncrement = FCore.InnerIncrement();
    theme.ShowRect = FCore.ShowRect();
    theme.Round = FCore.Round();
    theme.ShowInner = FCore.ShowInner();
    theme.HoverStyle = FCore.HoverStyle();
    theme.EffectStyle = FCore.EffectStyle();
    return theme;
}

} // namespace lustrel
