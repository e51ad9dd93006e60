// The window's button options and Save As, driven through its controls: each edit is one undo step, and the
// form is written where the window says.

#include "Colors.h"
#include "FormFile.h"
#include "StudioWindow.h"
#include "Zoom.h"

#include <lustrel/Button.h>

#include <QAccessible>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QCheckBox>
#include <QColorDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>
#include <set>

#include <gtest/gtest.h>

using namespace studio;

namespace {

// Finds a control by the accessible name a screen reader would announce, so renaming a control in
// the window breaks these tests. The first match of the given type wins, and a more general type
// such as QWidget finds any kind of control.
template <typename Widget>
Widget* Named(QWidget& window, const QString& name)
{
    for (Widget* widget : window.findChildren<Widget*>())
        if (widget->accessibleName() == name) return widget;
    // Records the missing name before returning nullptr. A fatal assertion cannot be used here
    // because the function returns a value.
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

    // One row of the test: the edit as made through a control, and what the options must hold
    // afterwards. The rows run in order on the same window and build on each other, so strike-out
    // expects bold to be still set.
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
             // setText alone does not emit returnPressed, so the signal is sent by hand to apply
             // the text. "#112233" is red, green, blue, while the document keeps blue in the high
             // byte, hence 0x332211.
             auto* colour = Named<QLineEdit>(window, "Font colour");
             colour->setText(QStringLiteral("#112233"));
             emit colour->returnPressed();
         },
         [](const ButtonOptions& o) { return o.FontColor == 0x332211; }},
    };
    for (const Step& step : steps) {
        step.edit();
        EXPECT_TRUE(step.holds(document.Design().Options)) << step.name;
    }
    EXPECT_EQ(document.UndoStack().count(), 3);
    // The options are shared by all looks, so the hover preview must show the new font colour and
    // style as well.
    EXPECT_EQ(window.Preview(lustrel::bsHover)->palette().color(QPalette::ButtonText), QColor(0x11, 0x22, 0x33));
    EXPECT_TRUE(window.Preview(lustrel::bsHover)->font().strikeOut());

    // The colour as typed again is no change.
    auto* colour = Named<QLineEdit>(window, "Font colour");
    emit colour->returnPressed();
    EXPECT_EQ(document.UndoStack().count(), 3);

    // Undoing must bring back more than the design: the check box and the preview are read again
    // to see that they follow the document.
    for (int i = 0; i < 3; ++i) document.UndoStack().undo();
    EXPECT_EQ(document.Design(), start);
    EXPECT_FALSE(Named<QCheckBox>(window, "Bold")->isChecked());
    EXPECT_FALSE(window.Preview(lustrel::bsNormal)->font().bold());
}

TEST(StudioWindow, NoIconClearsTheIconAsOneStep)
{
    StudioWindow window(DemoButton("Lustrel8"), QString(), "Lustrel8");
    DesignDocument& document = window.Document();
    // Without an icon at the start the rest would prove nothing, so the test stops here if the
    // demo button has none.
    ASSERT_FALSE(document.Design().Options.Icon.empty());
    EXPECT_FALSE(window.Preview(lustrel::bsDown)->icon().isNull());
    auto* clear = Named<QPushButton>(window, "Clear the icon");
    ASSERT_TRUE(clear->isEnabled());

    clear->click();
    EXPECT_TRUE(document.Design().Options.Icon.empty());
    EXPECT_TRUE(window.Preview(lustrel::bsDown)->icon().isNull());
    // With no icon left there is nothing to clear, so the button switches itself off.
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
    // The demo is copied into a temporary folder first, so that saving can never write to the demo
    // form itself.
    WriteTextFile(opened, original);
    StudioWindow window(ReadButton(original, "Lustrel3").Design, opened, "Lustrel3");
    DesignDocument& document = window.Document();

    document.MoveStop(lustrel::bsHover, 3, 600);
    const QString copy = dir.filePath(QStringLiteral("Copy.form"));
    ASSERT_TRUE(window.SaveAs(copy));
    // Save As leaves the file it was opened from as it was, byte for byte.
    EXPECT_EQ(ReadTextFile(opened), original);
    EXPECT_EQ(ReadButton(ReadTextFile(copy), "Lustrel3").Design, document.Design());
    // Saving marks this point of the undo stack as the clean one, by which the window can tell
    // whether work is unsaved.
    EXPECT_TRUE(document.UndoStack().isClean());

    // A further edit, so that the plain Save has something new to write. It must reach the copy,
    // while the opened file still holds its original text.
    document.SetFrameColor(lustrel::bsDown, 0x0000FF);
    ASSERT_TRUE(window.Save());
    EXPECT_EQ(ReadTextFile(opened), original);
    EXPECT_EQ(ReadButton(ReadTextFile(copy), "Lustrel3").Design, document.Design());
    EXPECT_TRUE(window.windowTitle().contains(copy));
}

} // namespace

namespace {

// Answers the next question the window asks (a modal message box) with `answer`, pressed as a user would.
void AnswerNextQuestion(QMessageBox::StandardButton answer, QString* text = nullptr)
{
    // A modal message box runs its own event loop and holds up the caller until it is answered, so
    // the answer has to be queued before the question is asked. The zero timer then fires inside
    // that loop. Call this just before the action that asks, and keep `text` alive until then,
    // since the lambda holds only the pointer.
    QTimer::singleShot(0, [answer, text] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            ADD_FAILURE() << "no question was asked";
            return;
        }
        if (text) *text = box->text();
        // Cancel goes through the Escape key, so the keyboard way out of the question is tested as
        // well; the other answers click their button.
        if (answer == QMessageBox::Cancel) QTest::keyClick(box, Qt::Key_Escape);
        else box->button(answer)->click();
    });
}

// Opens a copy of the demo form in a window that is really shown and active, for tests that depend
// on focus, key presses and closing. FFile is the copy on disk, FOriginal its text before any save
// and FStart the design before any edit, so tests can compare against all three.
class ShownStudio : public ::testing::Test {
protected:
    ShownStudio()
    {
        FFile = FDir.filePath(QStringLiteral("Unit1.form"));
        FOriginal = ReadTextFile(QStringLiteral(LUSTREL_DEMO_FORM));
        WriteTextFile(FFile, FOriginal);
        FWindow = std::make_unique<StudioWindow>(ReadButton(FOriginal, "Lustrel3").Design, FFile, "Lustrel3");
        FWindow->show();
        FWindow->activateWindow();
        // Focus changes and key events behave as they do for a user only in the active window, so
        // the tests wait for it.
        EXPECT_TRUE(QTest::qWaitForWindowActive(FWindow.get()));
        // Taken from the document rather than from the form, so that later comparisons are against
        // what the window itself started with.
        FStart = Document().Design();
    }
    DesignDocument& Document() { return FWindow->Document(); }
    QLineEdit* Field(const char* name) { return Named<QLineEdit>(*FWindow, name); }
    // Types into a field as a user does: focus, select all, the text, then Return unless told otherwise.
    void Type(QLineEdit* field, const QString& text, bool enter = true)
    {
        // Clearing the field with its own key press matters for an empty `text`: keyClicks would
        // then send nothing, and the old content would stay.
        field->setFocus();
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, text);
        if (enter) QTest::keyClick(field, Qt::Key_Return);
    }
    // Moves the focus to the caption field, which makes the field that had it handle being left.
    void Leave() { Named<QLineEdit>(*FWindow, "Caption")->setFocus(); }

    QTemporaryDir FDir;
    QString FFile;
    std::string FOriginal;
    // Declared after FDir, so the window is destroyed before its folder is deleted.
    std::unique_ptr<StudioWindow> FWindow;
    ButtonDesign FStart;
};

TEST_F(ShownStudio, UnsavedWorkIsMarkedAndNotLostWithoutAsking)
{
    EXPECT_FALSE(FWindow->isWindowModified());
    // "[*]" is the place where Qt shows the mark for a modified window. It must be in the title
    // even when nothing has changed.
    EXPECT_TRUE(FWindow->windowTitle().endsWith(QStringLiteral("[*]")));
    Document().SetFrameColor(lustrel::bsHover, 0x0000AA);
    EXPECT_TRUE(FWindow->isWindowModified());

    // Cancel (Escape) keeps the window, the edit and its undo step.
    QString question;
    AnswerNextQuestion(QMessageBox::Cancel, &question);
    // close() returns false when the window refuses to close.
    EXPECT_FALSE(FWindow->close());
    EXPECT_TRUE(question.contains(QStringLiteral("Lustrel3")));
    EXPECT_TRUE(FWindow->isVisible());
    EXPECT_EQ(Document().Design().Look(lustrel::bsHover).Frame, 0x0000AA);
    EXPECT_EQ(Document().UndoStack().count(), 1);
    EXPECT_EQ(ReadTextFile(FFile), FOriginal);

    // Undone back to the saved design, there is nothing to ask.
    Document().UndoStack().undo();
    // Undoing returns the stack to its clean point, so the mark goes and MaySetWorkAside answers
    // true with no question queued.
    EXPECT_FALSE(FWindow->isWindowModified());
    EXPECT_TRUE(FWindow->MaySetWorkAside());
    Document().UndoStack().redo();

    AnswerNextQuestion(QMessageBox::Discard);
    // Discard lets the caller go on but neither writes the file nor drops the edit: the document
    // still holds it, so the close below asks again and can save it.
    EXPECT_TRUE(FWindow->MaySetWorkAside());
    EXPECT_EQ(ReadTextFile(FFile), FOriginal);

    AnswerNextQuestion(QMessageBox::Save);
    EXPECT_TRUE(FWindow->close());
    EXPECT_EQ(ReadButton(ReadTextFile(FFile), "Lustrel3").Design.Look(lustrel::bsHover).Frame, 0x0000AA);
    EXPECT_FALSE(FWindow->isWindowModified());
}

TEST_F(ShownStudio, EveryColourInputTakesTheSameFormsAndRefusesTheRestInPlace)
{
    // One text typed into both kinds of colour input. `taken` has blue in the high byte: "#aa0000"
    // gives 0x0000AA, and " navy ", with its spaces ignored, gives 0x800000. In "#F0F" each digit
    // is doubled.
    struct Case {
        const char* text;
        TColor taken; // -1: refused
    };
    const Case cases[] = {
        {"#F0F", 0xFF00FF},  {"#aa0000", 0x0000AA}, {" navy ", 0x800000}, {"DarkGreen", 0x006400},
        {"banana", -1},      {"#12345678", -1},     {"#ff00ff00", -1},   {"transparent", -1},
        {"#12", -1},         {"", -1},              {"123456", -1},
    };
    QLineEdit* frame = Field("Hover frame colour");
    QTableWidget* table = Named<QTableWidget>(*FWindow, "Normal stop table");
    for (const Case& c : cases) {
        // Read afresh for each case, because accepted ones change the design. After "DarkGreen"
        // the refused texts are all measured against 0x006400.
        const ButtonDesign before = Document().Design();
        const TColor inUse = before.Look(lustrel::bsHover).Frame;
        Type(frame, QString::fromLatin1(c.text));
        if (c.taken >= 0) {
            EXPECT_EQ(Document().Design().Look(lustrel::bsHover).Frame, c.taken) << c.text;
            // An accepted text is rewritten in the one hex form, so a colour typed by name is
            // shown as its number.
            EXPECT_EQ(frame->text(), HexText(c.taken)) << c.text;
        } else {
            // The whole design is compared, so a refused text may not change anything else either.
            EXPECT_EQ(Document().Design(), before) << c.text;
            // Refused in place: the text stays to be corrected, marked, and the rule is said.
            EXPECT_EQ(frame->text(), QString::fromLatin1(c.text)) << c.text;
            EXPECT_FALSE(frame->accessibleDescription().isEmpty()) << c.text;
            EXPECT_EQ(FWindow->statusBar()->currentMessage(), ColorTextRule()) << c.text;
            Leave();
            EXPECT_EQ(frame->text(), HexText(inUse)) << c.text << ": once left, the colour in use";
            EXPECT_TRUE(frame->accessibleDescription().isEmpty()) << c.text;
        }

        // The stop table's colour cells take the same.
        const TColor stopBefore = Document().Design().Look(lustrel::bsNormal).Stops[0].Color;
        // Row 0, column 1 is the colour of the normal look's first stop. Setting the item's text
        // stands in for an edit typed into the cell.
        table->item(0, 1)->setText(QString::fromLatin1(c.text));
        EXPECT_EQ(Document().Design().Look(lustrel::bsNormal).Stops[0].Color, c.taken >= 0 ? c.taken : stopBefore)
            << c.text;
        // Unlike the field above, a cell does not keep a refused text: it shows the colour in use
        // again at once.
        EXPECT_EQ(table->item(0, 1)->text(), HexText(c.taken >= 0 ? c.taken : stopBefore)) << c.text;
    }
}

TEST_F(ShownStudio, UndoFromAFieldUndoesTheDocument)
{
    QLineEdit* frame = Field("Hover frame colour");
    const TColor start = FStart.Look(lustrel::bsHover).Frame;
    Type(frame, QStringLiteral("#AA0000"));
    ASSERT_EQ(Document().Design().Look(lustrel::bsHover).Frame, 0x0000AA);
    ASSERT_TRUE(frame->hasFocus());

    // A line edit has an undo of its own for Ctrl+Z. Here the applied colour must be undone in the
    // document instead, with field and preview following.
    QTest::keyClick(frame, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Document().Design(), FStart);
    EXPECT_EQ(frame->text(), HexText(start));
    EXPECT_EQ(FWindow->Preview(lustrel::bsHover)->hoverFrameColor(), ToQColor(start));
    QTest::keyClick(frame, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Document().Design().Look(lustrel::bsHover).Frame, 0x0000AA);
    EXPECT_EQ(frame->text(), QStringLiteral("#AA0000"));
    QTest::keyClick(frame, Qt::Key_Z, Qt::ControlModifier);
    Leave(); // leaving the field is no new edit
    EXPECT_EQ(Document().Design(), FStart);
    // The index is checked, not the count: an undone step stays on the stack for redo, so only the
    // index shows that nothing is applied.
    EXPECT_EQ(Document().UndoStack().index(), 0);

    // Typing not yet applied is dropped first; the next Ctrl+Z undoes the document.
    QLineEdit* caption = Field("Caption");
    Type(caption, QStringLiteral("Cosine"));
    // Typed without Return, so "Tangent" is in the field only while the document still holds
    // "Cosine". The first Ctrl+Z goes back to "Cosine" and the second to the caption from the
    // form.
    Type(caption, QStringLiteral("Tangent"), false);
    QTest::keyClick(caption, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(caption->text(), QStringLiteral("Cosine"));
    QTest::keyClick(caption, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(caption->text(), QString::fromStdString(FStart.Options.Caption));
    EXPECT_EQ(Document().Design(), FStart);
}

} // namespace

namespace {

TEST_F(ShownStudio, EveryControlIsNamedForItsPurpose)
{
    for (QWidget* widget : FWindow->findChildren<QWidget*>()) {
        // Only what the keyboard can reach needs a name. A widget with a focus proxy hands its
        // focus to another widget, which is checked in its own turn.
        if (!widget->isVisibleTo(FWindow.get()) || widget->focusPolicy() == Qt::NoFocus || widget->focusProxy())
            continue;
        // The line edit inside a spin box is part of it; the spin box itself carries the name.
        if (qobject_cast<QLineEdit*>(widget) && qobject_cast<QAbstractSpinBox*>(widget->parentWidget())) continue;
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
        ASSERT_NE(accessible, nullptr);
        const QString name = accessible->text(QAccessible::Name);
        EXPECT_FALSE(name.isEmpty()) << widget->metaObject()->className();
        if (auto* combo = qobject_cast<QComboBox*>(widget)) {
            EXPECT_NE(name, combo->currentText()) << "a combo box announced by its value";
        }
    }
}

} // namespace

namespace {

TEST_F(ShownStudio, TabGoesThroughTheWindowAndTheKeysEditAnyLook)
{
    auto* choice = Named<QComboBox>(*FWindow, "Look whose stops the table edits");
    // Looked up before the look is switched, since the table is renamed with its look and could
    // not be found as "Normal stop table" afterwards.
    auto* table = Named<QTableWidget>(*FWindow, "Normal stop table");
    choice->setFocus();
    QTest::keyClick(choice, Qt::Key_Down);
    EXPECT_EQ(FWindow->TableLook(), lustrel::bsHover);
    EXPECT_EQ(table->accessibleName(), QStringLiteral("Hover stop table"));
    QTest::keyClick(choice, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), table);
    QTest::keyClick(table, Qt::Key_Down); // a row chosen: the hover bar's stop follows
    QTest::keyClick(table, Qt::Key_Tab);
    // Tab must leave the table, not go from cell to cell, or a keyboard user would have to pass
    // through every row.
    EXPECT_FALSE(table->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == table);
    // The first Shift+Tab goes back into the table, the second on to the combo box.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), choice);
    EXPECT_EQ(FWindow->TableLook(), lustrel::bsHover); // passing through the table changed nothing

    // Tab goes round the whole window and comes back.
    QWidget* start = QApplication::focusWidget();
    int presses = 0;
    std::set<QWidget*> seen;
    // Follows Tab until the focus is back where it began. The limit of 300 presses ends the loop
    // if the focus is caught somewhere, and the check below then fails.
    do {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        seen.insert(QApplication::focusWidget());
    } while (QApplication::focusWidget() != start && ++presses < 300);
    EXPECT_LT(presses, 300);
    EXPECT_TRUE(seen.count(table));
    EXPECT_TRUE(seen.count(Named<QWidget>(*FWindow, "Caption")));

    // Return on the hover bar's selected stop opens the picker on it; each colour it shows is seen at once,
    // and cancel brings the first back with no step left.
    auto* bar = Named<QWidget>(*FWindow, "Hover gradient stops");
    bar->setFocus();
    // End selects the bar's last stop, the one that `last` indexes in the design.
    QTest::keyClick(bar, Qt::Key_End);
    QTest::keyClick(bar, Qt::Key_Return);
    QColorDialog* picker = FWindow->Picker();
    ASSERT_NE(picker, nullptr);
    EXPECT_FALSE(picker->isModal());
    const size_t last = FStart.Look(lustrel::bsHover).Stops.size() - 1;
    picker->setCurrentColor(QColor(0x12, 0x34, 0x56));
    EXPECT_EQ(Document().Design().Look(lustrel::bsHover).Stops[last].Color, 0x563412);
    picker->setCurrentColor(QColor(0x65, 0x43, 0x21));
    // Two colours were shown, yet there is one step: changes made while the picker is open are
    // merged, which is what lets cancel take them all back at once.
    EXPECT_EQ(Document().UndoStack().count(), 1);
    picker->reject();
    EXPECT_EQ(Document().Design(), FStart);
    EXPECT_EQ(Document().UndoStack().index(), 0);

    // Picked and kept: one step. The design's colours are among the swatches.
    QTest::keyClick(bar, Qt::Key_Return);
    // Asked for again, since the first picker was closed by reject and its pointer should not be
    // relied on.
    picker = FWindow->Picker();
    ASSERT_NE(picker, nullptr);
    bool swatched = false;
    for (int i = 0; i < QColorDialog::customCount(); ++i)
        swatched = swatched || QColorDialog::customColor(i) == ToQColor(FStart.Look(lustrel::bsDown).Frame);
    EXPECT_TRUE(swatched);
    picker->setCurrentColor(QColor(0x12, 0x34, 0x56));
    picker->accept();
    EXPECT_EQ(Document().Design().Look(lustrel::bsHover).Stops[last].Color, 0x563412);
    EXPECT_EQ(Document().UndoStack().count(), 1);
}

} // namespace

namespace {

TEST(StudioZoom, EachDevicePixelBecomesASquareOfItsOwnColour)
{
    QImage image(3, 2, QImage::Format_ARGB32_Premultiplied);
    // Laid out row by row, three to a row. The third is half transparent and the last fully so; in
    // the premultiplied format a channel may not exceed alpha, as 0x40 under 0x80 does not.
    const QRgb colours[] = {0xFF102030, 0xFFFFFFFF, 0x80400000, 0xFF000000, 0xFF0000FF, 0x00000000};
    for (int i = 0; i < 6; ++i) image.setPixel(i % 3, i / 3, colours[i]);
    // A ratio other than 1 shows that the size counts device pixels: the result is 3 * factor
    // wide, not half of that, and carries the ratio on.
    image.setDevicePixelRatio(2);
    for (int factor : {1, 2, 7, 8}) {
        const QImage zoomed = Magnified(image, factor);
        ASSERT_EQ(zoomed.size(), QSize(3 * factor, 2 * factor));
        EXPECT_EQ(zoomed.devicePixelRatio(), 2);
        // Dividing by the factor finds the source pixel. With factor 7, x = 13 and y = 8 both give
        // 1, so the pixel must be colours[1 * 3 + 1]. The check is fatal so that one fault does
        // not print a line for every pixel.
        for (int y = 0; y < zoomed.height(); ++y)
            for (int x = 0; x < zoomed.width(); ++x)
                ASSERT_EQ(zoomed.pixel(x, y), colours[(y / factor) * 3 + x / factor]) << factor << ": " << x << "," << y;
    }
}

TEST_F(ShownStudio, ZoomShowsALiveLookMagnifiedOverTheBackgroundChosen)
{
    ZoomView& zoom = FWindow->Zoom();
    zoom.SetSource(int(lustrel::bsHover));
    zoom.SetFactor(8);
    zoom.SetBackground(ZoomView::kDark);
    lustrel::Button& preview = *FWindow->Preview(lustrel::bsHover);
    // Taken from the preview directly and magnified here, so the view is compared with an image it
    // did not make itself.
    const QImage pixels = DevicePixels(preview, ZoomView::kDark);
    EXPECT_EQ(zoom.Shown(), Magnified(pixels, 8));
    // This equates the preview's size with its device pixels, so it holds at a device pixel ratio
    // of 1.
    ASSERT_EQ(zoom.Shown().size(), preview.size() * 8);
    // Round corners: the background shows where the button draws nothing.
    EXPECT_EQ(QColor(zoom.Shown().pixel(0, 0)), ZoomView::kDark);
    EXPECT_EQ(QColor(zoom.Shown().pixel(zoom.Shown().width() / 2, zoom.Shown().height() / 2)),
              QColor(pixels.pixel(pixels.width() / 2, pixels.height() / 2)));

    // It follows the design as the preview repaints, and the background chosen.
    ButtonDesign design = Document().Design();
    // With every stop red the face is one flat colour, and the pixel checked below does not depend
    // on where in the gradient it falls.
    for (GradientStop& stop : design.Look(lustrel::bsHover).Stops) stop.Color = 0x0000FF; // red
    Document().SetDesign(design, QStringLiteral("red"));
    const QColor chosen(0x12, 0x34, 0x56);
    zoom.SetBackground(chosen);
    // The new design reaches the zoom only when the preview has repainted, so pending events are
    // run first. Several rounds allow for events that post further ones.
    for (int round = 0; round < 10; ++round) QApplication::processEvents();
    EXPECT_EQ(QColor(zoom.Shown().pixel(zoom.Shown().width() / 2, zoom.Shown().height() / 2 + 60)), QColor(Qt::red));
    EXPECT_EQ(QColor(zoom.Shown().pixel(0, 0)), chosen);
    zoom.SetFactor(1);
    // QImage counts images of different formats as unequal, so the expected one is converted to
    // the view's format before comparing.
    EXPECT_EQ(zoom.Shown(), DevicePixels(preview, chosen).convertToFormat(QImage::Format_ARGB32_Premultiplied));
}

TEST_F(ShownStudio, TheLayoutFitsASmallScreenAndHoldsStillForAWarning)
{
    // The minimum size decides whether the window can fit at all: at most 1366 wide and 768 - 60 =
    // 708 high.
    const QSize minimum = FWindow->minimumSizeHint();
    EXPECT_LE(minimum.width(), 1366);
    EXPECT_LE(minimum.height(), 768 - 60) << "room for a title bar and a panel";
    const QSize before = FWindow->sizeHint();
    const QSize shown = FWindow->size();
    // A caption the colour of the face: every look warns, in bold and at length.
    ButtonOptions options = Document().Design().Options;
    options.FontColor = Document().Design().Look(lustrel::bsNormal).Stops[0].Color;
    Document().SetOptions(options);
    // Lets a layout change caused by the longer warning texts take place before the sizes are
    // compared.
    QApplication::processEvents();
    EXPECT_TRUE(Named<QLabel>(*FWindow, "Hover look caption contrast")->text().contains(QStringLiteral("under")));
    // The hint and the real size are both compared with those from before the warning: the hint
    // would show a layout that asks for more room even if the window had not grown.
    EXPECT_EQ(FWindow->sizeHint(), before);
    EXPECT_EQ(FWindow->size(), shown);
}

} // namespace
