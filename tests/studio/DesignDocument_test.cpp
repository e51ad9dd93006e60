/*
 * Edits a document and checks how many steps the edits leave and which design each undo and redo
 * brings back. Moves of a stop carry a number from BeginGesture, and moves with the same number
 * share one step; the other edits make a step each, if they change anything. The tests all begin
 * with the same small design and compare whole designs, copied out before the document moves on.
 */
#include "DesignDocument.h"

#include <gtest/gtest.h>

using namespace studio;
using lustrel::bsDown;
using lustrel::bsHover;
using lustrel::bsNormal;

namespace {

ButtonDesign Start()
{
    ButtonDesign design;
    design.Look(bsNormal).Stops = {{0, 0x111111}, {500, 0x222222}, {1000, 0x333333}};
    design.Look(bsHover).Stops = {{0, 0x444444}, {1000, 0x555555}};
    return design;
}

TEST(StudioDocument, AWholeDragIsOneStep)
{
    DesignDocument document(Start());
    int changes = 0;
    QObject::connect(&document, &DesignDocument::Changed, [&] { ++changes; });

    const int drag = document.BeginGesture();
    size_t index = 1;
    // Past the right neighbour and back, then to its end place: the index follows the stop.
    for (int32_t position : {600, 800, 1200, 900}) index = document.MoveStop(bsNormal, index, position, drag);
    // From index 1 at 500, the moves to 600 and 800 stay left of the stop at 1000; 1200 is clamped
    // to 1000 and goes after it, as index 2; 900 brings the stop back to index 1. Each move
    // changes the design, hence four signals for one step.
    EXPECT_EQ(index, 1u);
    EXPECT_EQ(document.UndoStack().count(), 1);
    EXPECT_EQ(changes, 4);
    const ButtonDesign dragged = document.Design();
    EXPECT_EQ(dragged.Look(bsNormal).Stops[1], (GradientStop{900, 0x222222}));

    document.UndoStack().undo();
    EXPECT_EQ(document.Design(), Start());
    document.UndoStack().redo();
    EXPECT_EQ(document.Design(), dragged);

    // A second drag is a step of its own, though on the same stop.
    const int second = document.BeginGesture();
    document.MoveStop(bsNormal, 1, 100, second);
    document.MoveStop(bsNormal, 1, 150, second);
    EXPECT_EQ(document.UndoStack().count(), 2);
    document.UndoStack().undo();
    EXPECT_EQ(document.Design(), dragged);
}

TEST(StudioDocument, ADragBackToItsStartLeavesNoStep)
{
    DesignDocument document(Start());
    const int drag = document.BeginGesture();
    document.MoveStop(bsNormal, 1, 700, drag);
    document.MoveStop(bsNormal, 1, 500, drag);
    // The second move belongs to the same gesture and cancels the first, so the step they share
    // leaves the stack instead of staying as one that does nothing.
    EXPECT_EQ(document.UndoStack().count(), 0);
    EXPECT_EQ(document.Design(), Start());
    // A change that changes nothing is no step either.
    document.SetFrameColor(bsNormal, document.Design().Look(bsNormal).Frame);
    EXPECT_FALSE(document.RemoveStop(bsNormal, 7));
    EXPECT_EQ(document.UndoStack().count(), 0);
}

TEST(StudioDocument, StepsUndoAndRedoInOrder)
{
    DesignDocument document(Start());
    // Each operation, and the design after it.
    const std::vector<std::function<void()>> operations{
        [&] { document.AddStop(bsHover, 250); },
        [&] { document.RemoveStop(bsNormal, 0); },
        [&] { document.SetStopColor(bsHover, 0, 0x0000FF); },
        [&] { document.SetHorizontal(bsDown, false); },
        [&] { document.SetFrameColor(bsHover, 0x00FF00); },
        [&] { document.CopyFrom(bsDown, bsHover); },
        [&] { document.ResetToNormal(bsHover); },
        [&] {
            ButtonOptions options = document.Design().Options;
            options.Caption = "&Go";
            options.Round = true;
            document.SetOptions(options);
        },
        [&] {
            ButtonOptions options = document.Design().Options;
            options.FontColor = 0x3E3E3E;
            options.FontStyle = lustrel::fsItalic | lustrel::fsUnderline;
            document.SetOptions(options);
        },
        [&] {
            ButtonOptions options = document.Design().Options;
            options.Icon = {5, 'T', 'I', 'c', 'o', 'n', 0, 0, 1, 0};
            document.SetOptions(options);
        },
        [&] {
            ButtonOptions options = document.Design().Options;
            options.Icon.clear();
            document.SetOptions(options);
        },
    };
    // designs[0] is the start and designs[n] the design after operation n, one design more than
    // there are operations.
    std::vector<ButtonDesign> designs{document.Design()};
    for (const auto& operation : operations) {
        operation();
        designs.push_back(document.Design());
        // Each operation must change something or it makes no step and the count below falls
        // short. That is why the icon is set before it is cleared.
        EXPECT_NE(designs.back(), designs[designs.size() - 2]) << "step " << designs.size() - 1;
    }
    ASSERT_EQ(document.UndoStack().count(), int(operations.size()));
    // A quarter of the way from 0x44 to 0x55 is 17 / 4 = 4.25, rounded to 4 in each channel:
    // 0x484848.
    EXPECT_EQ(designs[1].Look(bsHover).Stops[1], (GradientStop{250, 0x444444 + 0x040404}));
    // CopyFrom names the target first: the down look now equals the hover look of the step before.
    EXPECT_EQ(designs[6].Look(bsDown), designs[5].Look(bsHover));
    EXPECT_EQ(designs[7].Look(bsHover), designs[6].Look(bsNormal));

    // The comparison comes before the decrement, so the unsigned step runs from 10 down to 0 in
    // the body.
    for (size_t step = operations.size(); step-- > 0;) {
        document.UndoStack().undo();
        EXPECT_EQ(document.Design(), designs[step]) << "undo to " << step;
    }
    for (size_t step = 1; step <= operations.size(); ++step) {
        document.UndoStack().redo();
        EXPECT_EQ(document.Design(), designs[step]) << "redo to " << step;
    }
}

} // namespace
