// The `lustrel` style as Qt loads it: from the build's plugin folder (QT_PLUGIN_PATH), by its key. The program
// exports its symbols, so the plugin shares its timer driver and helper windows with the test.
#include <lustrel/Button.h>
#include <lustrel/windows/Motion.h>
#include <lustrel/windows/TimerDriver.h>
#include "HelperWindows_p.h"

#include <QApplication>
#include <QEnterEvent>
#include <QFile>
#include <QDialog>
#include <QDir>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QToolButton>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

using lustrel::Button;

namespace {

// The style's part of a push button, as its child.
QObject* FaceOf(QWidget* button)
{
    for (QObject* child : button->children())
        if (qstrcmp(child->metaObject()->className(), "lustrel::StyledButton") == 0) return child;
    return nullptr;
}

QImage Shot(QWidget* widget)
{
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

void Enter(QWidget* w)
{
    const QPointF at(w->width() / 2, w->height() / 2);
    QEnterEvent event(at, at, w->mapToGlobal(at));
    QApplication::sendEvent(w, &event);
}

// A theme unlike the palette's: a dark blue face, a green hover, a round frame.
const char kTheme[] = R"({"looks": {
    "normal": {"direction": "vertical", "stops": [[0, "#203060"], [1, "#4060a0"]], "frame": "#102040"},
    "hover": {"direction": "vertical", "stops": [[0, "#20a040"], [0.5, "#60e080"], [1, "#108030"]], "frame": "#004010"},
    "down": {"direction": "horizontal", "stops": [[0, "#a02020"], [1, "#e06060"]], "frame": "#400000"},
    "focused": {"direction": "vertical", "stops": [[0, "#c0c000"], [1, "#808000"]], "frame": "#ff00ff"}},
  "round": true})";

// The style made by Qt's factory from the plugin, with LUSTREL_THEME naming `theme` (unset for none).
std::unique_ptr<QStyle> LoadStyle(const QString& theme = {})
{
    if (theme.isEmpty()) qunsetenv("LUSTREL_THEME");
    else qputenv("LUSTREL_THEME", QFile::encodeName(theme));
    std::unique_ptr<QStyle> style(QStyleFactory::create(QStringLiteral("lustrel")));
    qunsetenv("LUSTREL_THEME");
    if (!style || qstrcmp(style->metaObject()->className(), "lustrel::LustrelStyle") != 0)
        ADD_FAILURE() << "Qt's factory made no lustrel style: is QT_PLUGIN_PATH the build's plugins/?";
    return style;
}

QString WriteFile(const QTemporaryDir& dir, const char* name, const QByteArray& text)
{
    const QString path = dir.filePath(QString::fromLatin1(name));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
    return path;
}

// A window with a lustrel::Button and a plain QPushButton side by side, at one size, the plain one in `style`.
struct Pair {
    QWidget window;
    QLineEdit* edit = new QLineEdit(&window); // takes the focus first
    Button* button = new Button(QStringLiteral("&Save"), &window);
    QPushButton* push = new QPushButton(QStringLiteral("&Save"), &window);
    explicit Pair(QStyle* style)
    {
        push->setStyle(style);
        button->setGeometry(10, 10, 90, 30);
        push->setGeometry(10, 50, 90, 30);
        edit->setGeometry(0, 90, 100, 20);
        window.resize(120, 120);
        window.show();
        QApplication::setActiveWindow(&window);
    }
};

} // namespace

TEST(LustrelStyle, LoadsAsAPluginOverFusion)
{
    ASSERT_TRUE(QStyleFactory::keys().contains(QStringLiteral("lustrel"), Qt::CaseInsensitive));
    const std::unique_ptr<QStyle> style = LoadStyle();
    ASSERT_TRUE(style);
    EXPECT_STREQ(style->metaObject()->className(), "lustrel::LustrelStyle");
    EXPECT_EQ(style->name(), QStringLiteral("lustrel"));
}

// A plain push button under the style shows what lustrel::Button with the same theme shows: at rest, at every tick
// of the hover fade, focused, pressed and focused, and as the default button.
TEST(LustrelStyle, APlainPushButtonEqualsTheWidgetPixelForPixel)
{
    lustrel::SetReducedMotion(false);
    QTemporaryDir dir;
    for (const bool themed : {false, true}) {
        SCOPED_TRACE(themed ? "theme file" : "palette");
        const std::unique_ptr<QStyle> style = LoadStyle(themed ? WriteFile(dir, "theme.json", kTheme) : QString());
        lustrel::TManualClock clock;
        Pair f(style.get());
        if (themed) {
            ASSERT_TRUE(f.button->setTheme(kTheme));
        }
        ASSERT_EQ(f.button->size(), f.push->size());
        EXPECT_EQ(f.push->sizeHint(), f.button->sizeHint());
        EXPECT_EQ(Shot(f.push), Shot(f.button)) << "at rest";
        Enter(f.button);
        Enter(f.push);
        for (int tick = 1; tick <= 20; ++tick) {
            clock.Advance(10);
            ASSERT_EQ(Shot(f.push), Shot(f.button)) << "fade tick " << tick;
        }
        f.push->setFocus();
        const QImage pushFocused = Shot(f.push);
        f.button->setFocus();
        EXPECT_EQ(pushFocused, Shot(f.button)) << "focused";
        // Qt lifts a button that loses the focus: each is pressed once it has it.
        for (QPushButton* b : {static_cast<QPushButton*>(f.button), f.push}) b->setDefault(true);
        f.push->setFocus();
        f.push->setDown(true);
        const QImage pushDown = Shot(f.push);
        f.button->setFocus();
        f.button->setDown(true);
        EXPECT_EQ(pushDown, Shot(f.button)) << "down, focused, default";
    }
}

// The buttons Qt's own dialogs make are push buttons like any other: the style takes them; a tool button it
// leaves to the base style.
TEST(LustrelStyle, TakesTheButtonsOfQtsDialogs)
{
    QApplication::setStyle(QStringLiteral("lustrel"));
    {
        QMessageBox message(QMessageBox::Question, QStringLiteral("Question"), QStringLiteral("Go on?"),
                            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        QDialog dialog;
        auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
        auto* tool = new QToolButton(&dialog);
        message.show();
        dialog.show();
        const QList<QPushButton*> buttons = message.findChildren<QPushButton*>() + box->findChildren<QPushButton*>();
        ASSERT_EQ(buttons.size(), 5);
        for (QPushButton* b : buttons) EXPECT_NE(FaceOf(b), nullptr) << b->text().toStdString();
        EXPECT_EQ(FaceOf(tool), nullptr);
    }
    QApplication::setStyle(QStringLiteral("Fusion"));
}

// Without LUSTREL_THEME the user's theme is taken, from $XDG_CONFIG_HOME/lustrel/theme.json.
TEST(LustrelStyle, TakesTheUsersTheme)
{
    QTemporaryDir config;
    ASSERT_TRUE(QDir(config.path()).mkpath(QStringLiteral("lustrel")));
    WriteFile(config, "lustrel/theme.json", kTheme);
    const QByteArray before = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    const std::unique_ptr<QStyle> style = LoadStyle();
    qputenv("XDG_CONFIG_HOME", before);
    Pair f(style.get());
    ASSERT_TRUE(f.button->setTheme(kTheme));
    EXPECT_EQ(Shot(f.push), Shot(f.button));
    Button palette(QStringLiteral("&Save"), &f.window);
    palette.setGeometry(f.button->geometry());
    EXPECT_NE(Shot(f.push), Shot(&palette));
}

// A click casts the effect (a helper window) on the plain button, and only on it.
TEST(LustrelStyle, AClickCastsTheEffectOnce)
{
    lustrel::SetReducedMotion(false);
    const std::unique_ptr<QStyle> style = LoadStyle();
    lustrel::TManualClock clock;
    Pair f(style.get());
    QTest::mouseClick(f.push, Qt::LeftButton);
    EXPECT_EQ(lustrel::HelperWindowCount(), 1);
    f.push->click();
    EXPECT_EQ(lustrel::HelperWindowCount(), 1); // the second ends the first
    clock.Advance(1000);
    EXPECT_EQ(lustrel::HelperWindowCount(), 0);
    lustrel::SetReducedMotion(true);
    QTest::mouseClick(f.push, Qt::LeftButton);
    EXPECT_EQ(lustrel::HelperWindowCount(), 0); // reduced motion: no effect
    lustrel::SetReducedMotion(false);
}

// What the style leaves to the base style: a button that opts out, one with a style sheet of its own, and every
// other widget.
TEST(LustrelStyle, ButtonsThatOptOutOrHaveAStyleSheetKeepTheBaseStyle)
{
    const std::unique_ptr<QStyle> style = LoadStyle();
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    struct Case {
        const char* name;
        void (*prepare)(QPushButton*);
    };
    const Case cases[] = {
        {"property lustrel false", [](QPushButton* b) { b->setProperty("lustrel", false); }},
        {"own style sheet", [](QPushButton* b) { b->setStyleSheet(QStringLiteral("color: red; border: 2px solid blue")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        auto* ours = new QPushButton(QStringLiteral("Keep"), &window);
        auto* base = new QPushButton(QStringLiteral("Keep"), &window);
        for (QPushButton* b : {ours, base}) c.prepare(b);
        ours->setStyle(style.get());
        base->setStyle(fusion.get());
        ours->setGeometry(0, 0, 80, 30);
        base->setGeometry(0, 40, 80, 30);
        window.show();
        EXPECT_EQ(FaceOf(ours), nullptr);
        EXPECT_EQ(Shot(ours), Shot(base));
    }
}

// A theme file that is not a theme: one warning naming the file and the fault; the buttons follow the palette.
TEST(LustrelStyle, AFaultyThemeFileWarnsAndFallsBackToThePalette)
{
    QTemporaryDir dir;
    const struct {
        const char* name;
        QString path;
    } cases[] = {
        {"not JSON", WriteFile(dir, "broken.json", "{\"looks\": {\"normal\": ")},
        {"a bad colour", WriteFile(dir, "colour.json", R"({"looks": {"normal": {"frame": "#zz0000"}}})")},
        {"missing", dir.filePath(QStringLiteral("none.json"))},
    };
    static QStringList warnings;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        warnings.clear();
        const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&,
                                                                    const QString& text) {
            if (type == QtWarningMsg && text.startsWith(QLatin1String("lustrel style"))) warnings << text;
        });
        const std::unique_ptr<QStyle> style = LoadStyle(c.path);
        qInstallMessageHandler(previous);
        ASSERT_EQ(warnings.size(), 1);
        EXPECT_TRUE(warnings[0].contains(c.path)) << warnings[0].toStdString();
        Pair f(style.get());
        EXPECT_EQ(Shot(f.push), Shot(f.button));
    }
}

// Switching the application's style to ours and back, with buttons mid-fade and mid-effect, leaves nothing of ours
// behind; a button deleted mid-fade and mid-effect goes quietly.
TEST(LustrelStyle, SwitchingStylesBackAndForthLeavesNothingBehind)
{
    lustrel::SetReducedMotion(false);
    lustrel::TManualClock clock;
    QApplication::setStyle(QStringLiteral("Fusion"));
    QWidget window;
    auto* plain = new QPushButton(QStringLiteral("Plain"), &window);
    auto* doomed = new QPushButton(QStringLiteral("Doomed"), &window);
    plain->setGeometry(0, 0, 80, 30);
    doomed->setGeometry(0, 40, 80, 30);
    window.show();
    const QObjectList childrenBefore = plain->children();
    const bool hoverBefore = plain->testAttribute(Qt::WA_Hover);
    const QImage before = Shot(plain);

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        QApplication::setStyle(QStringLiteral("lustrel"));
        ASSERT_STREQ(QApplication::style()->metaObject()->className(), "lustrel::LustrelStyle");
        EXPECT_NE(FaceOf(plain), nullptr);
        EXPECT_TRUE(plain->testAttribute(Qt::WA_Hover));
        Enter(plain);
        clock.Advance(30);                          // mid-fade
        QTest::mouseClick(plain, Qt::LeftButton); // mid-effect
        EXPECT_EQ(lustrel::HelperWindowCount(), 1);
        clock.Advance(30);
        QApplication::setStyle(QStringLiteral("Fusion"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // as the event loop does next
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(plain, &leave);
        plain->clearFocus();
        const struct {
            const char* what;
            bool left;
        } checks[] = {
            {"the face (and its event filter and timers) as a child", FaceOf(plain) != nullptr},
            {"another child", plain->children() != childrenBefore},
            {"the hover attribute", plain->testAttribute(Qt::WA_Hover) != hoverBefore},
            {"an effect window", lustrel::HelperWindowCount() != 0},
            {"our paint", Shot(plain) != before},
        };
        for (const auto& check : checks) EXPECT_FALSE(check.left) << check.what;
        clock.Advance(1000); // no timer of a removed face ticks
    }

    QApplication::setStyle(QStringLiteral("lustrel"));
    Enter(doomed);
    clock.Advance(30);
    QTest::mouseClick(doomed, Qt::LeftButton);
    delete doomed;
    EXPECT_EQ(lustrel::HelperWindowCount(), 0);
    clock.Advance(1000);
    QApplication::setStyle(QStringLiteral("Fusion"));
}
