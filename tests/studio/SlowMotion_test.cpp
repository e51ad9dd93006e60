#include "SlowMotion.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QSlider>

#include <gtest/gtest.h>

using namespace studio;

namespace {

// Colours are 0x00BBGGRR; a face of one colour, so the fade's middle pixel tells how far it has gone.
ButtonDesign RedToBlue()
{
    ButtonDesign design;
    for (EButtonState look : kLooks) design.Look(look).Stops = {{0, 0x0000FF}, {1000, 0x0000FF}};
    design.Look(lustrel::bsHover).Stops = {{0, 0xFF0000}, {1000, 0xFF0000}};
    design.Options.Caption.clear();
    design.Options.HoverStyle = lustrel::hsBlend;
    return design;
}

TEST(StudioSlowMotion, TheFadeGoesFromNormalToHoverOverNineteenTicks)
{
    const std::vector<MotionFrame> frames = MotionFrames(RedToBlue(), Motion::HoverFade);
    ASSERT_EQ(frames.size(), 19u);
    EXPECT_EQ(frames.front().Label, QStringLiteral("tick 1 of 19"));
    int lastBlue = -1;
    for (const MotionFrame& frame : frames) {
        const QColor middle = frame.Image.pixelColor(frame.Image.width() / 2, frame.Image.height() / 2);
        EXPECT_GE(middle.blue(), lastBlue) << frame.Label.toStdString(); // never back towards normal
        EXPECT_EQ(middle.red() + middle.blue(), 255) << frame.Label.toStdString();
        lastBlue = middle.blue();
    }
    const QImage& first = frames.front().Image;
    EXPECT_GT(first.pixelColor(first.width() / 2, first.height() / 2).red(), 200);
    EXPECT_EQ(lastBlue, 255);
}

TEST(StudioSlowMotion, TheShadowShowsNineteenTicksAndTheTwentiethEndsIt)
{
    const std::vector<MotionFrame> frames = MotionFrames(RedToBlue(), Motion::ClickShadow);
    ASSERT_EQ(frames.size(), 20u);
    EXPECT_TRUE(frames.front().Label.startsWith(QStringLiteral("tick 1 of 20: opacity ")))
        << frames.front().Label.toStdString();
    EXPECT_EQ(frames.back().Label, QStringLiteral("tick 20 of 20: the shadow has ended"));
    // A real click comes with the pointer on the button: the shadow holds the hover look's blue, not the normal
    // look's red; the last frame only the form and the outline.
    const auto pixels = [](const QImage& image, bool blue) {
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                const int main = blue ? c.blue() : c.red(), other = blue ? c.red() : c.blue();
                count += main > c.green() + 60 && main > other + 60;
            }
        return count;
    };
    EXPECT_GT(pixels(frames.front().Image, true), 0);
    EXPECT_EQ(pixels(frames.front().Image, false), 0);
    EXPECT_EQ(pixels(frames.back().Image, true), 0);
}

TEST(StudioSlowMotion, TheViewScrubsTheAnimationChosen)
{
    SlowMotionView view;
    view.SetDesign(RedToBlue());
    view.show();
    // The frames follow the first paint rather than hold it back.
    EXPECT_EQ(view.FrameCount(), 0);
    for (int round = 0; round < 10 && view.FrameCount() == 0; ++round) QCoreApplication::processEvents();
    const auto* tick = view.findChild<QSlider*>();
    ASSERT_TRUE(tick);
    EXPECT_EQ(view.FrameCount(), 19);
    EXPECT_EQ(tick->maximum(), 19);

    auto* motion = view.findChild<QComboBox*>();
    motion->setCurrentIndex(1);
    emit motion->activated(1);
    EXPECT_EQ(view.FrameCount(), 20);
    view.findChild<QSlider*>()->setValue(20);
    QLabel* caption = nullptr;
    for (QLabel* label : view.findChildren<QLabel*>())
        if (label->accessibleName() == QStringLiteral("Slow motion tick and shadow place")) caption = label;
    ASSERT_TRUE(caption);
    EXPECT_EQ(caption->text(), QStringLiteral("200 ms: tick 20 of 20: the shadow has ended"));
}

TEST(StudioSlowMotion, PlayingStepsEachTickAndStopsAtTheEndOrLoops)
{
    SlowMotionView view;
    view.SetDesign(RedToBlue());
    view.show();
    view.MakePendingFrames();
    ASSERT_EQ(view.FrameCount(), 19);
    // Each tick with its time: the fade's ticks are 10 ms apart, the first 10 ms after the pointer enters.
    struct Row {
        bool Looping;
        int From;
        int Steps;
        int Tick;
        bool Playing;
        const char* Caption;
    };
    const Row rows[] = {
        {false, 1, 1, 2, true, "20 ms: tick 2 of 19"},
        {false, 1, 17, 18, true, "180 ms: tick 18 of 19"},
        {false, 1, 18, 19, false, "190 ms: tick 19 of 19"}, // the last tick stops it
        {false, 19, 0, 1, true, "10 ms: tick 1 of 19"},     // played from the end, it starts again
        {true, 1, 18, 19, true, "190 ms: tick 19 of 19"},
        {true, 1, 19, 1, true, "10 ms: tick 1 of 19"},      // looping, the last tick is followed by the first
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << "loop " << row.Looping << ", from " << row.From << ", steps " << row.Steps);
        view.SetPlaying(false);
        view.findChild<QSlider*>()->setValue(row.From);
        view.SetLooping(row.Looping);
        view.SetPlaying(true);
        for (int i = 0; i < row.Steps; ++i) view.Step();
        EXPECT_EQ(view.Tick(), row.Tick);
        EXPECT_EQ(view.IsPlaying(), row.Playing);
        EXPECT_EQ(view.Caption(), QString::fromLatin1(row.Caption));
    }
}

} // namespace
