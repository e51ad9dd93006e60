// The looks a button takes from its palette and from its own normal look, and the gradient texts its setters take.
#include <lustrel/Button.h>
#include <lustrel/ButtonCore.h>
#include <lustrel/windows/Motion.h>

#include "support/ColorDifference.h"
#include "widgets/ShownButton.h"

#include <QEnterEvent>
#include <QMetaProperty>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

using lustrel::Button;

namespace {

const QString kBullet = QStringLiteral("\u2022");

// A stored text from its fields, bullets between and after them.
QString Stored(std::initializer_list<const char*> fields)
{
    QString text;
    for (const char* field : fields) text += QString::fromUtf8(field) + kBullet;
    return text;
}

// The palettes a Qt program commonly runs in: the application's own, light and dark ones made from a button
// colour (every role derived), and the common dark and light recipes that set the window, button and text roles
// over the application's palette and leave its light, dark, mid and shadow as they were.
QPalette CommonRolesOnly(const QColor& window, const QColor& button, const QColor& text, const QColor& highlight)
{
    QPalette palette; // the application's colours, none of them set
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, window.darker(130));
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Button, button);
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::Highlight, highlight);
    palette.setColor(QPalette::HighlightedText, Qt::black);
    return palette;
}

QPalette Derived(const QColor& button, const QColor& text)
{
    QPalette palette(button, button);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::ButtonText, text);
    return palette;
}

struct NamedPalette {
    const char* name;
    QPalette palette;
    bool dark;
};

std::vector<NamedPalette> Palettes()
{
    return {
        {"application", QApplication::palette(), false},
        {"light", Derived(QColor(239, 239, 239), Qt::black), false},
        {"dark", Derived(QColor(53, 53, 53), Qt::white), true},
        {"dark, common roles only", CommonRolesOnly({53, 53, 53}, {53, 53, 53}, {208, 208, 208}, {42, 130, 218}),
         true},
        {"light, common roles only", CommonRolesOnly({245, 245, 245}, {220, 230, 242}, Qt::black, {0, 120, 215}),
         false},
    };
}

enum class Act { Normal, Hover, Down, Checked, Disabled, Focused };
const std::pair<Act, const char*> kActs[] = {{Act::Normal, "normal"},     {Act::Hover, "hover"},
                                             {Act::Down, "down"},         {Act::Checked, "checked"},
                                             {Act::Disabled, "disabled"}, {Act::Focused, "focused"}};

// A captionless button in the palette, put in a state by Qt's flags and input, with no fades.
QImage FaceIn(const QPalette& palette, Act act, const std::function<void(Button*)>& setUp = {})
{
    ShownButton f;
    f.window.setPalette(palette);
    f.button->setText(QString());
    f.button->setCheckable(true);
    f.button->clearFocus(); // taken when the window was shown
    f.button->setFocusPolicy(act == Act::Focused ? Qt::StrongFocus : Qt::NoFocus);
    if (setUp) setUp(f.button);
    switch (act) {
    case Act::Normal: break;
    case Act::Hover: {
        const QPointF at(f.button->width() / 2, f.button->height() / 2);
        QEnterEvent enter(at, at, f.button->mapToGlobal(at));
        QApplication::sendEvent(f.button, &enter);
        break;
    }
    case Act::Down: f.button->setDown(true); break;
    case Act::Checked: f.button->setChecked(true); break;
    case Act::Disabled: f.button->setEnabled(false); break;
    case Act::Focused: f.button->setFocus(); break;
    }
    return Shot(f.button);
}

struct LessMotion {
    LessMotion() { lustrel::SetReducedMotion(true); }
    ~LessMotion() { lustrel::SetReducedMotion(false); }
};

} // namespace

TEST(ColorDifference, MatchesThePublishedPairs)
{
    const struct {
        colour::Lab first, second;
        double difference;
    } pairs[] = {
        {{50, 2.6772, -79.7751}, {50, 0, -82.7485}, 2.0425},
        {{50, 2.5, 0}, {73, 25, -18}, 27.1492},
        {{60.2574, -34.0099, 36.2677}, {60.4626, -34.1751, 39.4387}, 1.2644},
        {{50, 0, 0}, {50, -1, 2}, 2.3669},
    };
    for (const auto& pair : pairs) EXPECT_NEAR(colour::Ciede2000(pair.first, pair.second), pair.difference, 1e-4);
    EXPECT_NEAR(colour::LabOf(Qt::white).L, 100, 1e-3);
    EXPECT_NEAR(colour::Ciede2000(Qt::white, Qt::white), 0, 1e-9);
}

// Each state's face reads apart from normal (CIEDE2000 of the mean colours 5 or more) in light and dark palettes,
// those that set only the common roles included; in a dark palette no frame is brighter than the window's text.
TEST(ButtonLooks, EachStateReadsApartFromNormalInEveryPalette)
{
    LessMotion lessMotion;
    std::printf("%-26s", "dE2000 from normal");
    for (const auto& [act, name] : kActs)
        if (act != Act::Normal) std::printf("%9s", name);
    std::printf("\n");
    for (const NamedPalette& p : Palettes()) {
        SCOPED_TRACE(p.name);
        const QColor normal = colour::MeanColor(FaceIn(p.palette, Act::Normal));
        std::printf("%-26s", p.name);
        for (const auto& [act, name] : kActs) {
            if (act == Act::Normal) continue;
            SCOPED_TRACE(name);
            const QImage face = FaceIn(p.palette, act);
            const double difference = colour::Ciede2000(normal, colour::MeanColor(face));
            std::printf("%9.1f", difference);
            EXPECT_GE(difference, 5.0);
            if (!p.dark) continue;
            // The outer frame and the inner one inside it, along the top and the left, away from the corners.
            const double text = colour::LabOf(p.palette.color(QPalette::WindowText)).L;
            for (int ring = 0; ring < 2; ++ring) {
                for (int x = 4; x < face.width() - 4; ++x)
                    EXPECT_LE(colour::LabOf(face.pixelColor(x, ring)).L, text) << "x " << x << ", ring " << ring;
                for (int y = 4; y < face.height() - 4; ++y)
                    EXPECT_LE(colour::LabOf(face.pixelColor(ring, y)).L, text) << "y " << y << ", ring " << ring;
            }
        }
        std::printf("\n");
    }
}

// A button with only its normal look set makes the others from it, not from the palette's grey; a look set by
// hand stays, and the empty text gives the normal look, and so the others, back to the palette.
TEST(ButtonLooks, LooksNotSetAreMadeFromTheNormalOne)
{
    LessMotion lessMotion;
    const QString green = Stored({"V", "2", "0", "3381555", "1000", "2263842"}); // #339933 to #228B22
    const QColor setHover(250, 0, 250);
    for (const NamedPalette& p : Palettes()) {
        SCOPED_TRACE(p.name);
        auto own = [&](Button* b) { b->setNormalGradient(green); };
        const QColor normal = colour::MeanColor(FaceIn(p.palette, Act::Normal, own));
        for (Act act : {Act::Hover, Act::Checked, Act::Focused}) {
            SCOPED_TRACE(int(act));
            const QColor shown = colour::MeanColor(FaceIn(p.palette, act, own));
            EXPECT_GE(colour::Ciede2000(normal, shown), 5.0);
            // Still green, far from the palette's face.
            EXPECT_GT(shown.green(), shown.red() + 40);
            EXPECT_GT(colour::Ciede2000(shown, colour::MeanColor(FaceIn(p.palette, act))), 20);
        }
        const QImage hover = FaceIn(p.palette, Act::Hover, [&](Button* b) {
            b->setHoverGradient(looks::Flat(setHover));
            own(b);
        });
        EXPECT_EQ(hover.pixelColor(hover.width() / 2, hover.height() / 2), setHover);
    }

    Button button;
    const QString paletteHover = button.hoverGradient();
    QSignalSpy hoverChanged(&button, &Button::hoverGradientChanged);
    ASSERT_TRUE(button.setNormalGradient(green));
    EXPECT_NE(button.hoverGradient(), paletteHover);
    EXPECT_EQ(hoverChanged.count(), 1);
    EXPECT_TRUE(button.theme().contains("\"normal\""));
    EXPECT_FALSE(button.theme().contains("\"hover\"")) << "a made look is not the program's";
    ASSERT_TRUE(button.setNormalGradient(QString()));
    EXPECT_EQ(button.hoverGradient(), paletteHover);
    EXPECT_EQ(hoverChanged.count(), 2);

    // Frames too: the normal frame set by hand gives hover the same and down a darker one.
    button.setNormalFrameColor(QColor(0, 0, 200));
    EXPECT_EQ(button.hoverFrameColor(), QColor(0, 0, 200));
    EXPECT_LT(colour::LabOf(button.downFrameColor()).L, colour::LabOf(QColor(0, 0, 200)).L - 5);
    EXPECT_EQ(button.focusedFrameColor(), button.palette().color(QPalette::Highlight));
}

// What the gradient setters make of a text: the stored text, Qt's qlineargradient of a style sheet when it runs
// down or across, and a plain reason for anything else, which changes nothing.
TEST(ButtonLooks, GradientTextsTakenOrRefused)
{
    const QString red = Stored({"V", "2", "0", "255", "1000", "255"});
    const struct {
        const char* name;
        QString text;
        QString stored; // empty: refused
        const char* reason;
    } cases[] = {
        {"the stored text", red, red, ""},
        {"top to bottom", QStringLiteral("qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #fff, stop:1 rgba(0, 0, 255, 128))"),
         Stored({"V", "2", "0", "16777215", "1000", "16711680"}), ""},
        {"left to right, spread and names", QStringLiteral(" QLinearGradient( spread:pad, x1:0,y1:0.5,x2:1,y2:0.5,"
                                                           "stop:0 red, stop:0.25 #0f0, stop:1 #800000ff )"),
         Stored({"H", "3", "0", "255", "250", "65280", "1000", "16711680"}), ""},
        {"bottom to top, part of the face",
         QStringLiteral("qlineargradient(x1:0, y1:0.75, x2:0, y2:0.25, stop:0 rgb(255,0,0), stop:1 hsv(240, 255, 255))"),
         Stored({"V", "4", "0", "16711680", "250", "16711680", "750", "255", "1000", "255"}), ""},
        {"past the face's edges", QStringLiteral("qlineargradient(x1:-1, y1:0, x2:1, y2:0, stop:0 #000, stop:1 #c8c8c8)"),
         Stored({"H", "2", "0", "6579300", "1000", "13158600"}), ""},
        {"a slant", QStringLiteral("qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 white, stop:1 black)"), {},
         "qlineargradient from (0, 0) to (1, 1) runs at a slant: the button draws gradients that run top to bottom "
         "(x1 equal to x2) or left to right (y1 equal to y2)"},
        {"radial", QStringLiteral("qradialgradient(cx:0.5, cy:0.5, radius:0.5, stop:0 white, stop:1 black)"), {},
         "qradialgradient: the button draws only linear gradients (qlineargradient) that run top to bottom or left "
         "to right"},
        {"conical", QStringLiteral("qconicalgradient(cx:0.5, cy:0.5, angle:0, stop:0 white, stop:1 black)"), {},
         "qconicalgradient: the button draws only linear gradients (qlineargradient) that run top to bottom or left "
         "to right"},
        {"no direction", QStringLiteral("qlineargradient(stop:0 white, stop:1 black)"), {},
         "qlineargradient from (0, 0) to (0, 0) has no direction"},
        {"repeat", QStringLiteral("qlineargradient(spread:repeat, x1:0, y1:0, x2:0, y2:1, stop:0 white)"), {},
         "qlineargradient: spread \"repeat\" is not drawn; the button pads, as spread:pad does"},
        {"not a colour", QStringLiteral("qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 white, stop:1 rgb(1, 2))"), {},
         "qlineargradient: stop 2: \"rgb(1, 2)\" is not a colour"},
        {"a stop past 1", QStringLiteral("qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:1.5 white)"), {},
         "qlineargradient: stop 1: expected a position from 0 to 1, found \"1.5\""},
        {"no stops", QStringLiteral("qlineargradient(x1:0, y1:0, x2:0, y2:1)"), {},
         "qlineargradient: no stops; expected \"stop:0 #rrggbb\" and more"},
        {"cut short", QStringLiteral("qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 white"), {},
         "qlineargradient: expected its parameters in parentheses, \"(...)\""},
        {"an unknown parameter", QStringLiteral("qlineargradient(x1:0, y1:0, x2:0, y2:1, angle:3, stop:0 red)"), {},
         "qlineargradient: unknown parameter \"angle\""},
        {"a line break in what is shown", QStringLiteral("qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 re\nd)"), {},
         "qlineargradient: stop 1: \"re?d\" is not a colour"},
        {"neither", QStringLiteral("linear-gradient(red, blue)"), {},
         "field 2, count, at character 3: expected \"\u2022\" after \"near-gradient(red, blue)\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Button button;
        ASSERT_TRUE(button.setDownGradient(red));
        QSignalSpy changed(&button, &Button::downGradientChanged);
        EXPECT_EQ(Button::gradientError(c.text).toStdString(), std::string(c.reason));
        EXPECT_EQ(button.setDownGradient(c.text), !c.stored.isEmpty());
        EXPECT_EQ(button.downGradient(), c.stored.isEmpty() ? red : c.stored);
        EXPECT_EQ(changed.count(), int(!c.stored.isEmpty() && c.stored != red));
    }
}

// The empty text gives each look back to the palette, whatever it held; stops set afterwards keep the direction.
TEST(ButtonLooks, EmptyTextFollowsThePaletteAndStopsKeepTheDirection)
{
    const QString across = Stored({"H", "2", "0", "255", "1000", "65280"});
    for (EButtonState state : kButtonStates) {
        SCOPED_TRACE(std::string(ButtonStateName(state)));
        Button button;
        Button untouched;
        button.resize(80, 25);
        untouched.resize(80, 25);
        const QMetaProperty text = button.metaObject()->property(
            button.metaObject()->indexOfProperty((std::string(ButtonStateName(state)) + "Gradient").c_str()));
        const QMetaProperty stops = button.metaObject()->property(
            button.metaObject()->indexOfProperty((std::string(ButtonStateName(state)) + "Stops").c_str()));
        const QVariant before = text.read(&untouched);
        ASSERT_TRUE(text.write(&button, across));
        ASSERT_TRUE(text.write(&button, QString()));
        EXPECT_EQ(text.read(&button), before);
        EXPECT_FALSE(button.theme().contains("\"" + QByteArray(ButtonStateName(state).data()) + "\""));
        EXPECT_EQ(Shot(&button).pixel(40, 12), Shot(&untouched).pixel(40, 12));

        ASSERT_TRUE(stops.write(&button, QVariant::fromValue(QGradientStops{{0, Qt::red}, {1, Qt::blue}})));
        EXPECT_TRUE(text.read(&button).toString().startsWith(QLatin1Char('V'))) << "the palette's looks run down";
        ASSERT_TRUE(text.write(&button, across));
        ASSERT_TRUE(stops.write(&button, QVariant::fromValue(QGradientStops{{0, Qt::red}, {1, Qt::blue}})));
        EXPECT_TRUE(text.read(&button).toString().startsWith(QLatin1Char('H')));
    }
}
