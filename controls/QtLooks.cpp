#include <lustrel/QtLooks.h>

#include <QFontInfo>
#include <QStringList>

#include <algorithm>
#include <string>

namespace lustrel {

namespace {

int Brightness(const QColor& color)
{
    return (color.red() + color.green() + color.blue()) / 3;
}

std::shared_ptr<TCoolGradient> Vertical(const QColor& top, const QColor& bottom)
{
    auto gradient = std::make_shared<TCoolGradient>();
    gradient->SetStoredString(TCoolGradient::StoredText(false, {{0, ToTColor(top)}, {1000, ToTColor(bottom)}}));
    return gradient;
}

} // namespace

TColor ToTColor(const QColor& color)
{
    const QColor rgb = color.toRgb();
    return RGB(rgb.red(), rgb.green(), rgb.blue());
}

QColor ToQColor(TColor color)
{
    const auto rgb = static_cast<uint32_t>(ColorToRGB(color));
    return QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
}

QString GradientError(const QString& text)
{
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
    wanted.SetHeight(-(font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize()));
    wanted.SetStyle(TFontStyles((font.bold() ? fsBold : 0) | (font.italic() ? fsItalic : 0) |
                                (font.underline() ? fsUnderline : 0) | (font.strikeOut() ? fsStrikeOut : 0)));
    wanted.SetColor(signature.Color);
    lastSignature = std::move(signature);
    if (!last || last->Name() != wanted.Name() || last->Height() != wanted.Height() ||
        last->Style() != wanted.Style() || last->Color() != wanted.Color()) {
        last = std::make_shared<TFont>();
        last->Assign(&wanted);
    }
    return last;
}

const TPaletteLooks& LooksFromPalette(const QPalette& p)
{
    // Worked out once for the buttons that share the colours it reads, whatever palette object holds them.
    const std::array<QRgb, 7> used = {
        p.color(QPalette::Active, QPalette::Button).rgb(),   p.color(QPalette::Active, QPalette::Dark).rgb(),
        p.color(QPalette::Active, QPalette::Light).rgb(),    p.color(QPalette::Active, QPalette::Shadow).rgb(),
        p.color(QPalette::Active, QPalette::Highlight).rgb(), p.color(QPalette::Disabled, QPalette::Button).rgb(),
        p.color(QPalette::Disabled, QPalette::Mid).rgb()};
    thread_local std::array<QRgb, 7> lastUsed{};
    thread_local TPaletteLooks looks;
    if (looks.Gradients[bsNormal] && used == lastUsed) return looks;
    const QColor face = p.color(QPalette::Active, QPalette::Button);
    const QColor dark = p.color(QPalette::Active, QPalette::Dark);
    QColor disabledFace = p.color(QPalette::Disabled, QPalette::Button);
    if (Brightness(disabledFace) > Brightness(face)) disabledFace = face;
    QColor disabledFrame = p.color(QPalette::Disabled, QPalette::Mid);
    if (Brightness(disabledFrame) > Brightness(dark)) disabledFrame = dark;
    looks.Gradients[bsNormal] = Vertical(face.lighter(110), face.darker(104));
    looks.Gradients[bsHover] = Vertical(face.lighter(120), face);
    looks.Gradients[bsDown] = Vertical(face.darker(115), face.darker(105));
    looks.Gradients[bsDisabled] = Vertical(disabledFace, disabledFace);
    looks.Gradients[bsFocused] = looks.Gradients[bsNormal];
    looks.Frames[bsNormal] = looks.Frames[bsHover] = dark;
    looks.Frames[bsDown] = p.color(QPalette::Active, QPalette::Shadow);
    looks.Frames[bsDisabled] = disabledFrame;
    looks.Frames[bsFocused] = p.color(QPalette::Active, QPalette::Highlight);
    looks.Lift = std::clamp(Brightness(p.color(QPalette::Active, QPalette::Light)) - Brightness(dark), 0, 255);
    lastUsed = used;
    return looks;
}

} // namespace lustrel
