// The window's button options and Save As, driven through its controls: each edit is one undo step, and the
// form is written where the window says.

#include "FormFile.h"
#include "StudioWindow.h"

#include <lustrel/Button.h>

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace studio;

namespace {

template <typename Widget>
Widget* Named(QWidget& window, const QString& name)
{
    for (Widget* widget : window.findChildren<Widget*>())
        if (widget->accessibleName() == name) return widget;
    ADD_FAILURE() << "no control named " << name.toStdString();
    return nullptr;
}

ButtonDesign DemoButton(const std::string& name)
{
    return ReadButton(ReadTextFile(QStringLiteral(LUSTREL_DEMO_FORM)), name).Design;
}

TEST(StudioWindow, FontColourAndStyleAreUndoableSteps)
{
    StudioWindow window(DemoButton("Lustrel3"), QString(), "Lustrel3");
    DesignDocument& document = window.Document();
    const ButtonDesign start = document.Design();

    struct Step {
        const char* name;
        std::function<void()> edit;
        std::function<bool(const ButtonOptions&)> holds;
    };
    const Step steps[] = {
        {"bold", [&] { Named<QCheckBox>(window, "Bold")->click(); },
         [](const ButtonOptions& o) { return o.FontStyle == lustrel::fsBold; }},
        {"strike-out too", [&] { Named<QCheckBox>(window, "Strike-out")->click(); },
         [](const ButtonOptions& o) { return o.FontStyle == (lustrel::fsBold | lustrel::fsStrikeOut); }},
        {"a font colour",
         [&] {
             auto* colour = Named<QLineEdit>(window, "Font colour");
             colour->setText(QStringLiteral("#112233"));
             emit colour->editingFinished();
         },
         [](const ButtonOptions& o) { return o.FontColor == 0x332211; }},
    };
    for (const Step& step : steps) {
        step.edit();
        EXPECT_TRUE(step.holds(document.Design().Options)) << step.name;
    }
    EXPECT_EQ(document.UndoStack().count(), 3);
    EXPECT_EQ(window.Preview(lustrel::bsHover)->palette().color(QPalette::ButtonText), QColor(0x11, 0x22, 0x33));
    EXPECT_TRUE(window.Preview(lustrel::bsHover)->font().strikeOut());

    // The colour as typed again is no change.
    auto* colour = Named<QLineEdit>(window, "Font colour");
    emit colour->editingFinished();
    EXPECT_EQ(document.UndoStack().count(), 3);

    for (int i = 0; i < 3; ++i) document.UndoStack().undo();
    EXPECT_EQ(document.Design(), start);
    EXPECT_FALSE(Named<QCheckBox>(window, "Bold")->isChecked());
    EXPECT_FALSE(window.Preview(lustrel::bsNormal)->font().bold());
}

TEST(StudioWindow, NoIconClearsTheIconAsOneStep)
{
    StudioWindow window(DemoButton("Lustrel8"), QString(), "Lustrel8");
    DesignDocument& document = window.Document();
    ASSERT_FALSE(document.Design().Options.Icon.empty());
    EXPECT_FALSE(window.Preview(lustrel::bsDown)->icon().isNull());
    auto* clear = Named<QPushButton>(window, "Clear the icon");
    ASSERT_TRUE(clear->isEnabled());

    clear->click();
    EXPECT_TRUE(document.Design().Options.Icon.empty());
    EXPECT_TRUE(window.Preview(lustrel::bsDown)->icon().isNull());
    EXPECT_FALSE(clear->isEnabled());

    document.UndoStack().undo();
    EXPECT_FALSE(document.Design().Options.Icon.empty());
    EXPECT_FALSE(window.Preview(lustrel::bsDown)->icon().isNull());
}

TEST(StudioWindow, SaveAsWritesTheNewFileAndLaterSavesGoThere)
{
    QTemporaryDir dir;
    const QString opened = dir.filePath(QStringLiteral("Opened.form"));
    const std::string original = ReadTextFile(QStringLiteral(LUSTREL_DEMO_FORM));
    WriteTextFile(opened, original);
    StudioWindow window(ReadButton(original, "Lustrel3").Design, opened, "Lustrel3");
    DesignDocument& document = window.Document();

    document.MoveStop(lustrel::bsHover, 3, 600);
    const QString copy = dir.filePath(QStringLiteral("Copy.form"));
    ASSERT_TRUE(window.SaveAs(copy));
    EXPECT_EQ(ReadTextFile(opened), original);
    EXPECT_EQ(ReadButton(ReadTextFile(copy), "Lustrel3").Design, document.Design());
    EXPECT_TRUE(document.UndoStack().isClean());

    document.SetFrameColor(lustrel::bsDown, 0x0000FF);
    ASSERT_TRUE(window.Save());
    EXPECT_EQ(ReadTextFile(opened), original);
    EXPECT_EQ(ReadButton(ReadTextFile(copy), "Lustrel3").Design, document.Design());
    EXPECT_TRUE(window.windowTitle().contains(copy));
}

} // namespace
