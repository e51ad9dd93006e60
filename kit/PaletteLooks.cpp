#include <lustrel/QtLooks.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace lustrel {

namespace {

double Linear(int channel)
{
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

QColor Mix(const QColor& from, const QColor& to, double amount)
{
    auto channel = [amount](int a, int b) { return int(std::lround(a + (b - a) * amount)); };
    return QColor(channel(from.red(), to.red()), channel(from.green(), to.green()), channel(from.blue(), to.blue()));
}

// `from` moved toward `to` until its lightness is `apart` from `base`'s, or all the way there.
QColor Apart(const QColor& from, const QColor& to, const QColor& base, double apart)
{
    constexpr int kSteps = 64;
    const double lightness = Lightness(base);
    for (int step = 0; step < kSteps; ++step) {
        const QColor moved = Mix(from, to, double(step) / kSteps);
        if (std::abs(Lightness(moved) - lightness) >= apart) return moved;
    }
    return to;
}

QColor Grey(const QColor& color)
{
    const int grey = qGray(color.rgb());
    return QColor(grey, grey, grey);
}

// How each state stands apart from normal, in its colours: a share of the highlight mixed in, a share of grey,
// then the L* difference reached by moving on toward white or black. Hover and focused lift (lighter on a dark
// face, darker on a light one, where lighter has no room left); down and disabled always sink. The differences
// keep a CIEDE2000 difference of 5 or more between the faces for any lightness.
struct TStateShift {
    double Tint, Greying, Apart;
    bool Lifts;
};
constexpr TStateShift kShifts[kButtonStateCount] = {
    /* normal */ {0, 0, 0, false},
    /* hover */ {0.12, 0, 10, true},
    /* down */ {0.12, 0, 15, false},
    /* disabled */ {0, 0.6, 11, false},
    /* focused */ {0.2, 0, 6, true},
};
// Faces darker than this get lighter to lift.
constexpr double kLiftsLighterBelow = 60;

QColor Shifted(const TStateShift& shift, const QColor& normal, const QColor& highlight, bool lighter)
{
    const QColor tinted = Mix(Mix(normal, highlight, shift.Tint), Grey(normal), shift.Greying);
    return Apart(tinted, lighter ? QColor(Qt::white) : QColor(Qt::black), normal, shift.Apart);
}

// The 3D roles of a colour group that the looks use.
struct TShades {
    QColor Light, Dark, Mid, Shadow;
};

TShades ShadesOf(const QPalette& palette, QPalette::ColorGroup group)
{
    const QColor button = palette.color(group, QPalette::Button);
    const TShades given{palette.color(group, QPalette::Light), palette.color(group, QPalette::Dark),
                        palette.color(group, QPalette::Mid), palette.color(group, QPalette::Shadow)};
    const double face = Lightness(button);
    if (Lightness(given.Light) >= face && Lightness(given.Dark) <= face && Lightness(given.Mid) <= face &&
        Lightness(given.Shadow) <= face)
        return given;
    return {button.lighter(150), button.darker(200), button.darker(150), QColor(Qt::black)};
}

int Brightness(const QColor& color)
{
    return (color.red() + color.green() + color.blue()) / 3;
}

} // namespace

double Lightness(const QColor& color)
{
    const QColor rgb = color.toRgb();
    const double y = 0.2126 * Linear(rgb.red()) + 0.7152 * Linear(rgb.green()) + 0.0722 * Linear(rgb.blue());
    return y > 216.0 / 24389 ? 116 * std::cbrt(y) - 16 : y * 24389.0 / 27;
}

std::shared_ptr<TCoolGradient> DerivedGradient(EButtonState state, const TCoolGradient& normal,
                                               const QColor& highlight)
{
    const TStateShift& shift = kShifts[state];
    const std::vector<int32_t>& positions = normal.Positions();
    const std::vector<TColor>& colors = normal.Colors();
    // One way for the whole gradient: stops that went different ways could cancel out.
    double lightness = 0;
    for (TColor color : colors) lightness += Lightness(ToQColor(color));
    const bool lighter = shift.Lifts && lightness < kLiftsLighterBelow * double(std::max<size_t>(colors.size(), 1));
    std::vector<TGradientStop> stops;
    for (size_t i = 0; i < colors.size(); ++i)
        stops.push_back({positions[i], state == bsNormal
                                           ? colors[i]
                                           : ToTColor(Shifted(shift, ToQColor(colors[i]), highlight, lighter))});
    auto gradient = std::make_shared<TCoolGradient>();
    gradient->SetStoredString(TCoolGradient::StoredText(normal.Horizontal(), stops));
    return gradient;
}

QColor DerivedFrame(EButtonState state, const QColor& normal, const QColor& highlight)
{
    switch (state) {
    case bsDown: return Apart(normal, Qt::black, normal, 10);
    case bsDisabled: return Mix(normal, Grey(normal), 0.6);
    case bsFocused: return highlight;
    case bsNormal:
    case bsHover: break;
    }
    return normal;
}

const TPaletteLooks& LooksFromPalette(const QPalette& p)
{
    // Worked out once for the buttons that share the colours it reads, whatever palette object holds them.
    const std::array<QRgb, 8> used = {
        p.color(QPalette::Active, QPalette::Button).rgb(),    p.color(QPalette::Active, QPalette::Dark).rgb(),
        p.color(QPalette::Active, QPalette::Light).rgb(),     p.color(QPalette::Active, QPalette::Mid).rgb(),
        p.color(QPalette::Active, QPalette::Shadow).rgb(),    p.color(QPalette::Active, QPalette::Highlight).rgb(),
        p.color(QPalette::Disabled, QPalette::Button).rgb(), p.color(QPalette::Disabled, QPalette::Mid).rgb()};
    thread_local std::array<QRgb, 8> lastUsed{};
    thread_local TPaletteLooks looks;
    if (looks.Gradients[bsNormal] && used == lastUsed) return looks;
    const QColor face = p.color(QPalette::Active, QPalette::Button);
    const QColor highlight = p.color(QPalette::Active, QPalette::Highlight);
    const TShades shades = ShadesOf(p, QPalette::Active);
    const QColor disabledFace = p.color(QPalette::Disabled, QPalette::Button);
    QColor disabledFrame = p.color(QPalette::Disabled, QPalette::Mid);
    if (Lightness(disabledFrame) > Lightness(disabledFace)) disabledFrame = disabledFace.darker(150);
    if (Brightness(disabledFrame) > Brightness(shades.Dark)) disabledFrame = shades.Dark;

    auto normal = std::make_shared<TCoolGradient>();
    normal->SetStoredString(
        TCoolGradient::StoredText(false, {{0, ToTColor(face.lighter(110))}, {1000, ToTColor(face.darker(104))}}));
    for (EButtonState state : kButtonStates)
        looks.Gradients[state] = state == bsNormal ? normal : DerivedGradient(state, *normal, highlight);
    looks.Frames[bsNormal] = looks.Frames[bsHover] = shades.Dark;
    looks.Frames[bsDown] = shades.Shadow;
    looks.Frames[bsDisabled] = disabledFrame;
    looks.Frames[bsFocused] = highlight;
    looks.Lift = std::clamp(Brightness(shades.Light) - Brightness(shades.Dark), 0, 255);
    lastUsed = used;
    return looks;
}

} // namespace lustrel
