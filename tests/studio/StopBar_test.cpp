/*
 * Drives a StopBar with mouse and key events and checks what reaches the document behind it. The
 * bar edits the hover look of a DesignDocument, so the tests read the stops from the document, the
 * selection from the bar and the number of edits from the undo stack. One test grabs the bar as an
 * image instead and checks pixels. Throughout, position p lies at x = 6 + p * 999 / 1000.
 */
#include "StopBar.h"

#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

using namespace studio;
using lustrel::bsHover;

namespace {

// Serves both as the design each test starts from and as the value expected after an undo, so it
// must build the same design at every call.
ButtonDesign Start()
{
    ButtonDesign design;
    design.Look(bsHover).Stops = {{0, 0x000000}, {500, 0x808080}, {1000, 0xFFFFFF}};
    return design;
}

// sendEvent delivers at once, so the effect can be checked on the next line. `buttons` is what is
// held once the event has happened: the left button for a press or a drag move, none for a
// release.
void Mouse(QWidget& widget, QEvent::Type type, QPoint at, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, at, widget.mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &event);
}

class StudioStopBar : public ::testing::Test {
protected:
    StudioStopBar() : FBar(FDocument, bsHover)
    {
        FBar.resize(1012, 40); // 1000 positions over 1000 pixels, the margins aside
        FBar.show();
        // EXPECT rather than ASSERT, since GoogleTest's fatal assertions return from the function
        // and cannot be used in a constructor.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&FBar));
    }
    const std::vector<GradientStop>& Stops() const { return FDocument.Design().Look(bsHover).Stops; }

    // Must stay declared before FBar: members are built in this order and destroyed in reverse, so
    // the document is there before the bar and outlives it.
    DesignDocument FDocument{Start()};
    StopBar FBar;
};

TEST_F(StudioStopBar, ADragIsOneStepAndADragOffRemoves)
{
    // The middle stop's handle sits at x = 6 + 500 * 999 / 1000.
    const int x = 6 + 499, y = 30;
    Mouse(FBar, QEvent::MouseButtonPress, {x, y}, Qt::LeftButton);
    EXPECT_EQ(FBar.Selected(), 1);
    // The last move ends at x = 1205, beyond the 1012 pixel wide bar. Three moves within one press
    // must still leave a single undo step.
    for (int dx : {50, 120, 700}) Mouse(FBar, QEvent::MouseMove, {x + dx, y}, Qt::LeftButton);
    Mouse(FBar, QEvent::MouseButtonRelease, {x + 700, y}, Qt::NoButton);
    EXPECT_EQ(Stops()[2].Color, 0x808080); // it passed the last stop at 1000
    EXPECT_EQ(FDocument.UndoStack().count(), 1);
    FDocument.UndoStack().undo();
    EXPECT_EQ(FDocument.Design(), Start());

    Mouse(FBar, QEvent::MouseButtonPress, {x, y}, Qt::LeftButton);
    Mouse(FBar, QEvent::MouseMove, {x + 30, y}, Qt::LeftButton);
    // 200 pixels further down is far below the bar, which is 40 high, and that takes the stop out.
    Mouse(FBar, QEvent::MouseMove, {x + 30, y + 200}, Qt::LeftButton);
    Mouse(FBar, QEvent::MouseButtonRelease, {x + 30, y + 200}, Qt::NoButton);
    EXPECT_EQ(Stops(), (std::vector<GradientStop>{{0, 0x000000}, {1000, 0xFFFFFF}}));
    EXPECT_EQ(FDocument.UndoStack().count(), 1); // the move and the removal are one step
    FDocument.UndoStack().undo();
    EXPECT_EQ(FDocument.Design(), Start());
}

TEST_F(StudioStopBar, KeysNudgeSelectAndRemove)
{
    FBar.setFocus();
    QTest::keyClick(&FBar, Qt::Key_End);
    EXPECT_EQ(FBar.Selected(), 2);
    // With Shift the arrow moves ten positions, without it one: 1000 - 10 - 1 = 989. Each press is
    // an undo step of its own.
    QTest::keyClick(&FBar, Qt::Key_Left, Qt::ShiftModifier);
    QTest::keyClick(&FBar, Qt::Key_Left);
    EXPECT_EQ(Stops()[2].Position, 989);
    QTest::keyClick(&FBar, Qt::Key_Home);
    EXPECT_EQ(FBar.Selected(), 0);
    QTest::keyClick(&FBar, Qt::Key_Left); // clamped at 0: no step
    EXPECT_EQ(FDocument.UndoStack().count(), 2);
    QTest::keyClick(&FBar, Qt::Key_Delete);
    EXPECT_EQ(Stops().size(), 2u);
    // The selection stays at index 0, which is now the stop that was second.
    EXPECT_EQ(FBar.Selected(), 0);
    // x = 256 is 250 pixels past the margin, so the new stop lands at position 250 and becomes the
    // selected one.
    QTest::mouseDClick(&FBar, Qt::LeftButton, Qt::NoModifier, QPoint(6 + 250, 10));
    EXPECT_EQ(Stops().size(), 3u);
    EXPECT_EQ(Stops()[FBar.Selected()].Position, 250);
}

TEST_F(StudioStopBar, KeysAddStepAndAskForTheColour)
{
    FBar.setFocus();
    QTest::keyClick(&FBar, Qt::Key_Home);
    QTest::keyClick(&FBar, Qt::Key_Insert); // halfway to the next stop, the colour shown there
    // Halfway between 0 and 500 is 250, and halfway between 0x00 and 0x80 is 0x40.
    EXPECT_EQ(Stops()[1], (GradientStop{250, 0x404040}));
    EXPECT_EQ(FBar.Selected(), 1);
    QTest::keyClick(&FBar, Qt::Key_PageDown);
    // With Control the arrow selects the next stop instead of moving this one, as the undo count
    // at the end confirms.
    QTest::keyClick(&FBar, Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(FBar.Selected(), 3);
    QTest::keyClick(&FBar, Qt::Key_PageDown); // stays on the last
    EXPECT_EQ(FBar.Selected(), 3);
    QTest::keyClick(&FBar, Qt::Key_Insert); // from the last: halfway back to the one before
    // The last stop is at 1000 and the one before at 500, so the new one goes to 750 and takes
    // index 3.
    EXPECT_EQ(Stops()[3].Position, 750);
    QTest::keyClick(&FBar, Qt::Key_PageUp);
    EXPECT_EQ(FBar.Selected(), 2);

    std::vector<int> asked;
    QObject::connect(&FBar, &StopBar::ColorRequested, [&](int index) { asked.push_back(index); });
    QTest::keyClick(&FBar, Qt::Key_Return);
    QTest::keyClick(&FBar, Qt::Key_F2);
    EXPECT_EQ(asked, (std::vector<int>{2, 2}));
    EXPECT_EQ(FDocument.UndoStack().count(), 2); // the two stops added; nothing else changed
}

TEST_F(StudioStopBar, DrawsNothingOutsideTheEndStopsAndTellsMeetingStopsApart)
{
    FDocument.MoveStop(bsHover, 0, 200);
    FDocument.MoveStop(bsHover, 2, 770);
    const QImage image = FBar.grab().toImage();
    const int y = 8;
    // The same mapping as the bar's, rounded down: x(200) is 205 and x(770) is 775.
    const auto x = [](int position) { return 6 + position * 999 / 1000; };
    // Inside the stops the gradient; outside it, no colour of the gradient's ends but the window behind.
    EXPECT_EQ(image.pixelColor(x(200) + 1, y), QColor(0, 0, 0));
    EXPECT_GE(image.pixelColor(x(770) - 1, y).red(), 0xF0);
    for (int position : {100, 900}) {
        const QColor outside = image.pixelColor(x(position), y);
        EXPECT_NE(outside, QColor(0, 0, 0)) << position;
        EXPECT_NE(outside, QColor(0xFF, 0xFF, 0xFF)) << position;
    }

    // Two stops a position apart: two handles, one hung lower, each found where it is drawn.
    FDocument.UndoStack().clear();
    FDocument.Load(Start());
    FDocument.MoveStop(bsHover, 1, 424);
    FDocument.AddStop(bsHover, 425);
    const QImage meeting = FBar.grab().toImage();
    const int barBottom = 40 - 12 - 6 - 4 + 1;
    // The handles are one pixel apart, at x = 429 and 430, so the clicks below differ mainly in
    // height: barBottom is 19, which puts them at y = 22 and y = 35.
    EXPECT_NE(meeting.pixelColor(x(425), barBottom + 8), meeting.pixelColor(x(424), barBottom + 8));
    Mouse(FBar, QEvent::MouseButtonPress, {x(424), barBottom + 3}, Qt::LeftButton);
    Mouse(FBar, QEvent::MouseButtonRelease, {x(424), barBottom + 3}, Qt::NoButton);
    EXPECT_EQ(FBar.Selected(), 1);
    Mouse(FBar, QEvent::MouseButtonPress, {x(425), barBottom + 16}, Qt::LeftButton);
    Mouse(FBar, QEvent::MouseButtonRelease, {x(425), barBottom + 16}, Qt::NoButton);
    EXPECT_EQ(FBar.Selected(), 2);
}

} // namespace
