// The widget and the Qt Quick item are two faces of one button: in the same palette, or given the same theme,
// they hold the same looks and show the same pixels, at rest and at every tick of the hover fade.

#include <lustrel/Button.h>
#include <lustrel/ButtonCore.h>
#include <lustrel/QtLooks.h>
#include <lustrel/windows/TimerDriver.h>

#include "../../quick/QuickButton.h"
#include "../../studio/Design.h"
#include "support/ImageDifferences.h"

#include <QApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QFile>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>
#include <gtest/gtest.h>

#include <memory>

// Puts the widget and the Qt Quick item through the same steps and holds one against the other, so
// no expected pictures are stored. Faces builds both from one palette, grabs their pixels and
// sends each a hover. The first test compares looks, then pixels at rest and through the fade, on
// a clock moved by hand. The other two pass themes through memory and through files into both
// faces, and check that faulty ones change nothing. The import links the QML plugin in, which a
// static build needs to resolve "import Lustrel".
Q_IMPORT_QML_PLUGIN(LustrelPlugin)

using namespace lustrel;
using lustrel::quick::QuickButton;

namespace {

// The QML text in Faces repeats these as the literals 97 and 25: change them together, or the two
// images differ in size.
constexpr int kWidth = 97, kHeight = 25;

// The looks are partial on purpose of coverage: hover names no frame and down no stops, so both
// faces must fill the gaps alike. The stops at 0.424 and 0.425 make an almost hard edge, where a
// rounding difference between the faces would show.
const char kTheme[] = R"({
  "looks": {
    "normal": {"stops": [[0, "#e8f1fc"], [0.424, "#e9f1fc"], [0.425, "#d2e1f4"], [1, "#ebf3fd"]], "frame": "#7793b9"},
    "hover": {"direction": "horizontal", "stops": [[0, "#fffbe5"], [0.5, "#f4c233"], [1, "#fcebb7"]]},
    "down": {"frame": "#202020"}
  },
  "round": false, "inner": true, "innerIncrement": 60, "hoverStyle": "stretch", "effectStyle": "sine"
})";

// The palette as a Qt Quick window's palette property sets it, each role of the active and disabled groups.
QByteArray QuickPalette(const QPalette& palette)
{
    const std::pair<QPalette::ColorRole, const char*> roles[] = {
        {QPalette::Window, "window"}, {QPalette::WindowText, "windowText"}, {QPalette::Button, "button"},
        {QPalette::ButtonText, "buttonText"}, {QPalette::Light, "light"}, {QPalette::Midlight, "midlight"},
        {QPalette::Dark, "dark"}, {QPalette::Mid, "mid"}, {QPalette::Shadow, "shadow"},
        {QPalette::Highlight, "highlight"}, {QPalette::Text, "text"}, {QPalette::Base, "base"}};
    QByteArray qml;
    const std::pair<QPalette::ColorGroup, const char*> groups[] = {{QPalette::Active, "palette."},
                                                                   {QPalette::Disabled, "palette.disabled."}};
    // Each pair gives one line of QML, such as palette.window: "#353535" for the active group or
    // palette.disabled.window: "#353535" for the disabled one. name() writes #rrggbb, so an alpha
    // value is dropped.
    for (const auto& [group, prefix] : groups)
        for (const auto& [role, name] : roles)
            qml += prefix + QByteArray(name) + ": \"" + palette.color(group, role).name().toLatin1() + "\"\n";
    return qml;
}

// Both faces side by side in one palette of their own, not the application's: the widget in a window of its own
// and the item in a Qt Quick window.
struct Faces {
    explicit Faces(const QPalette& given)
    {
        // The roles the palette leaves unset come from the application's for the widget: both faces get them.
        const QPalette palette = given.resolve(QApplication::palette());
        widget = std::make_unique<Button>(QStringLiteral("Caption"));
        widget->setPalette(palette);
        // Neither face may take the focus, as a focus mark on one of them alone would spoil the
        // pixel comparison; activeFocusOnTab: false below is the item's side of it.
        widget->setFocusPolicy(Qt::NoFocus);
        widget->resize(kWidth, kHeight);
        widget->show();
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nimport Lustrel\nWindow { width: 97; height: 25; visible: true\n" +
                              QuickPalette(palette) +
                              "LustrelButton { width: 97; height: 25; text: \"Caption\"; activeFocusOnTab: false } }",
                          QUrl());
        // create() hands the object to the caller, and the window pointer takes it over. The cast
        // gives null when the QML did not compile.
        window.reset(qobject_cast<QQuickWindow*>(component.create()));
        // ADD_FAILURE does not leave the constructor, so item stays null here; each test asserts
        // it before going on.
        if (!window) ADD_FAILURE() << component.errorString().toStdString();
        else item = window->findChild<QuickButton*>();
    }

    // Both grabs are brought to one format without alpha, so that they differ in colours alone.
    QImage WidgetPixels() const { return widget->grab().toImage().convertToFormat(QImage::Format_RGB32); }
    QImage ItemPixels() const { return window->grabWindow().convertToFormat(QImage::Format_RGB32); }

    // Each face is told in its own way: the widget by an enter event, the item by a mouse move
    // sent to its window, from which Qt Quick works out the hover. No button is held, so neither
    // face is pressed.
    void Hover()
    {
        const QPointF at(kWidth / 2, kHeight / 2);
        QEnterEvent enter(at, at, widget->mapToGlobal(at));
        QApplication::sendEvent(widget.get(), &enter);
        QMouseEvent move(QEvent::MouseMove, at, window->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window.get(), &move);
    }

    // Members are destroyed in reverse order, so the window and the item in it go before the
    // engine that made them. The item belongs to the window and is not deleted here.
    QQmlEngine engine;
    std::unique_ptr<Button> widget;
    std::unique_ptr<QQuickWindow> window;
    QuickButton* item = nullptr;
};

} // namespace

TEST(FaceParity, TheWidgetAndTheItemHoldTheSameLooksAndShowTheSamePixels)
{
    // A dark palette as programs commonly set it: the 3D roles derived from the button colour.
    QPalette dark(QColor(53, 53, 53), QColor(42, 42, 42));
    dark.setColor(QPalette::ButtonText, Qt::white);
    dark.setColor(QPalette::WindowText, Qt::white);
    // The other common recipe: only the window, button, text and highlight roles set, over the application's.
    QPalette commonRoles;
    for (QPalette::ColorRole role : {QPalette::Window, QPalette::Button})
        commonRoles.setColor(role, QColor(53, 53, 53));
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
        commonRoles.setColor(role, QColor(208, 208, 208));
    commonRoles.setColor(QPalette::Highlight, QColor(42, 130, 218));
    // A null theme leaves the looks to the palette alone.
    const struct {
        const char* name;
        QPalette palette;
        const char* theme;
    } rows[] = {
        {"light", QPalette(QColor(236, 236, 236)), nullptr},
        {"dark", dark, nullptr},
        {"dark, common roles only", commonRoles, nullptr},
        {"normal look only, in a dark palette", dark, R"({"looks": {"normal": {"stops": [[0, "#339933"], [1, "#228b22"]]}}})"},
        {"theme in a light palette", QPalette(QColor(236, 236, 236)), kTheme},
        {"theme in a dark palette", dark, kTheme},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Declared before the faces, so it outlives them. Time passes only through Advance, which
        // keeps both fades on the same tick however long a grab takes.
        TManualClock clock;
        Faces faces(row.palette);
        ASSERT_TRUE(faces.item);
        if (row.theme) {
            QString error;
            ASSERT_TRUE(faces.widget->setTheme(row.theme, &error)) << error.toStdString();
            ASSERT_TRUE(faces.item->setTheme(QString::fromUtf8(row.theme)));
            // Compares addresses, not text: the rows with the full theme hold the pointer to
            // kTheme itself. The value 60 shows that the theme was taken, which equality of the
            // two faces alone would not.
            if (row.theme == kTheme) {
                EXPECT_EQ(faces.widget->innerIncrement(), 60);
            }
        }
        const TButtonCore& widget = faces.widget->core();
        const TButtonCore& item = faces.item->core();
        // The looks are compared before the pixels, so that a difference is reported with the
        // state it belongs to.
        for (EButtonState state : kButtonStates) {
            SCOPED_TRACE(std::string(ButtonStateName(state)));
            EXPECT_EQ(widget.Gradient(state)->StoredString(), item.Gradient(state)->StoredString());
            EXPECT_EQ(widget.FrameColor(state), item.FrameColor(state));
        }
        EXPECT_EQ(widget.InnerIncrement(), item.InnerIncrement());
        EXPECT_EQ(widget.HoverStyle(), item.HoverStyle());
        EXPECT_EQ(widget.Round(), item.Round());
        EXPECT_EQ(faces.widget->theme().toStdString(), faces.item->theme().toStdString());

        EXPECT_EQ(Differences(faces.WidgetPixels(), faces.ItemPixels()), 0) << "at rest";
        faces.Hover();
        // Without a running fade, the loop below would compare the same still pictures at each
        // tick and pass.
        ASSERT_TRUE(widget.Fading());
        ASSERT_TRUE(item.Fading());
        for (int tick = 1; tick <= kHoverTicks; ++tick) {
            // One step moves both fades on by a tick; after kHoverTicks of them the item's fade
            // must be over.
            clock.Advance(kAnimationInterval);
            EXPECT_EQ(Differences(faces.WidgetPixels(), faces.ItemPixels()), 0) << "tick " << tick;
        }
        EXPECT_FALSE(item.Fading());
    }
}

TEST(FaceParity, AThemeWrittenByTheLookEditorReadsBackByteForByteInBothFaces)
{
    Faces faces(QPalette(QColor(236, 236, 236)));
    ASSERT_TRUE(faces.item);
    studio::ButtonDesign design;
    // Stop positions count in thousandths: 424 here is the 0.424 of kTheme, with the same colour,
    // since RGB(233, 241, 252) is #e9f1fc.
    design.Look(bsNormal) = {false, {{0, RGB(232, 241, 252)}, {424, RGB(233, 241, 252)}, {1000, RGB(235, 243, 253)}},
                             RGB(119, 147, 185)};
    design.Options.Round = true;
    design.Options.EffectStyle = esZoom;
    const QByteArray written = QByteArray::fromStdString(WriteTheme(studio::ThemeOf(design)));
    ASSERT_TRUE(faces.widget->setTheme(written));
    EXPECT_EQ(faces.widget->theme(), written);
    ASSERT_TRUE(faces.item->setTheme(QString::fromUtf8(written)));
    EXPECT_EQ(faces.item->theme().toUtf8(), written);
    // A button that never had another theme or palette set, so the text read back cannot owe
    // anything to earlier settings.
    Button again;
    ASSERT_TRUE(again.setTheme(written));
    EXPECT_EQ(again.theme(), written);

    // A faulty theme changes nothing and says where.
    QString error;
    EXPECT_FALSE(again.setTheme(R"({"looks": {"down": {"frame": "banana"}}})", &error));
    // The message gives the line, the path of keys down to the faulty value, and what was found
    // there.
    EXPECT_EQ(error.toStdString(), "line 1: looks.down.frame: expected a colour \"#rrggbb\", found \"banana\"");
    EXPECT_EQ(again.theme(), written);
    EXPECT_FALSE(again.loadTheme(QStringLiteral("/nonexistent/theme.json"), &error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("/nonexistent/theme.json: "))) << error.toStdString();
    EXPECT_EQ(again.theme(), written);
}

TEST(FaceParity, ThemeFilesAreWrittenWholeAndTakenFromTheirPlaceByBothFaces)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("ocean.json"));
    QString error;
    ASSERT_TRUE(WriteThemeFile(path, ReadTheme(kTheme), &error)) << error.toStdString();
    // The folder "missing" does not exist and is not created: the write fails, and the message
    // names the path.
    EXPECT_FALSE(WriteThemeFile(folder.filePath(QStringLiteral("missing/ocean.json")), ReadTheme(kTheme), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("missing/ocean.json: "))) << error.toStdString();

    Faces faces(QPalette(QColor(236, 236, 236)));
    ASSERT_TRUE(faces.item);
    ASSERT_TRUE(faces.widget->loadTheme(path, &error)) << error.toStdString();
    faces.item->setThemeSource(QUrl::fromLocalFile(path));
    EXPECT_EQ(faces.item->themeSource(), QUrl::fromLocalFile(path));
    EXPECT_EQ(faces.item->theme().toUtf8(), faces.widget->theme());
    // 60 and esSine are kTheme's own values; they prove the file was read, where two faces that
    // both ignored it would still agree.
    EXPECT_EQ(faces.item->core().InnerIncrement(), 60);
    EXPECT_EQ(faces.item->core().EffectStyle(), esSine);

    // A source that is not a theme leaves the item's looks and source as they were.
    const QString faulty = folder.filePath(QStringLiteral("faulty.json"));
    {
        // The block closes the file, and so writes its buffer out, before the item reads it.
        QFile file(faulty);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(R"({"round": "yes"})");
    }
    const QString before = faces.item->theme();
    faces.item->setThemeSource(QUrl::fromLocalFile(faulty));
    EXPECT_EQ(faces.item->theme(), before);
    // The source stays with the last theme that was taken, so it still names the file the looks
    // came from.
    EXPECT_EQ(faces.item->themeSource(), QUrl::fromLocalFile(path));
}
