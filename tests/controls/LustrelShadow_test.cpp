/*
 * Checks the enlarged, fading copy of the button that a click opens in a window of its own. A step
 * counter starts at 100 and falls by 5 on each tick, and the effect style turns it into a size and
 * an alpha; at 0 the window goes and the stop event is raised. The tests drive the clock by hand,
 * read the window back through the window functions, and compare the order of events through the
 * fixture's log.
 */
#include <lustrel/Lustrel.h>
#include "HelperWindows_p.h"
#include "support/ButtonOnForm.h"
#include "support/ButtonCoreProbe.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace lustrel;

namespace {

// Hover, focused and normal looks share one face colour, and hover and focused share one frame
// colour, so a copy of either of those two looks the same.
constexpr TColor kFace = RGB(40, 160, 90), kFrame = RGB(200, 10, 10);

// What the shadow window shows, read back through the window layer.
struct Shown {
    TRect rect;
    int alpha;
};

struct ShadowTest : ::testing::Test, ButtonOnForm {
    std::vector<std::string> log;

    ShadowTest() : ButtonOnForm({100, 80, 300, 120}, {20, 30, 97, 25})
    {
        Flat({button->HoverGradient(), button->FocusedGradient(), button->NormalGradient()}, kFace);
        button->SetHoverRect(kFrame);
        button->SetFocusedRect(kFrame);
        CreateWindows();
        button->SetOnClick([this](TObject*) {
            // A step of 100 means that no tick has passed, which tells a shadow just started from
            // an older one still running.
            const bool started = button->ShadowWnd() && button->Core().ShadowStep() == 100;
            log.push_back(started ? "click after a new shadow" : "click");
        });
        button->SetOnStopShadow([this](TObject* sender) {
            EXPECT_EQ(sender, button);
            EXPECT_EQ(button->ShadowWnd(), nullptr);
            log.push_back("stop, windows " + std::to_string(HelperWindowCount()));
        });
    }
    ~ShadowTest() override { EXPECT_EQ(HelperWindowCount(), 0); }

    TPoint Origin() const { return button->ClientToScreen(Point(0, 0)); }
    Shown Read() const
    {
        // Zeroed first, so that a failed window call leaves zeros to compare and not random
        // values.
        Shown s{};
        BYTE alpha = 0;
        EXPECT_TRUE(GetWindowRect(button->ShadowWnd(), &s.rect));
        EXPECT_TRUE(GetLayeredWindowAttributes(button->ShadowWnd(), nullptr, &alpha, nullptr));
        s.alpha = alpha;
        return s;
    }
    TRect Around(int dx, int dy) const
    {
        // The origin is asked for at each check, so the expected rectangle follows a form that has
        // moved. The growth is added on both sides: dx = 46 makes a width of 97 + 92 = 189.
        const TPoint o = Origin();
        return Rect(o.X - dx, o.Y - dy, o.X + 97 + dx, o.Y + 25 + dy);
    }
};

struct StyleRow {
    EEffectStyle style;
    int tick;
    int alpha, dx, dy;
};

TEST_F(ShadowTest, EachStyleFollowsItsCurveTickByTick)
{
    // With a = 100 - 5 * tick, the esPerspective rows fit an alpha of 2.5 * (100 - growth) and dx
    // = 97 * growth / 200, cut to whole numbers, where growth is 100 - a. At tick 10, a = 50 gives
    // 125, 24 and 25 * 50 / 200 = 6. For esRevers growth is a itself, so it shrinks. esZoom and
    // esSine are widest halfway and smaller again by tick 15.
    const StyleRow rows[] = {
        {esPerspective, 1, 237, 2, 0}, {esPerspective, 10, 125, 24, 6}, {esPerspective, 19, 12, 46, 11},
        {esRevers, 1, 12, 46, 11},     {esRevers, 5, 62, 36, 9},        {esRevers, 19, 237, 2, 0},
        {esZoom, 1, 255, 3, 0},        {esZoom, 10, 255, 24, 6},        {esZoom, 15, 255, 17, 4},
        {esSine, 1, 235, 3, 0},        {esSine, 10, 55, 24, 6},         {esSine, 15, 155, 17, 4},
    };
    for (const StyleRow& row : rows) {
        button->SetEffectStyle(row.style);
        button->Click();
        for (int tick = 0; tick < row.tick; ++tick) Tick();
        const Shown shown = Read();
        EXPECT_EQ(shown.rect, Around(row.dx, row.dy)) << "style " << int(row.style) << " tick " << row.tick;
        EXPECT_EQ(shown.alpha, row.alpha) << "style " << int(row.style) << " tick " << row.tick;
        // Longer than the 200 ms a shadow lasts, so the next row starts with no shadow open.
        clock.Advance(500);
    }
}

TEST_F(ShadowTest, WindowShowsTheEnlargedLookAndGoesOnTheTwentiethTick)
{
    button->Click();
    HWND window = button->ShadowWnd();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_EQ(GetWindowTextA(window), "Shadow");
    EXPECT_EQ(button->Core().ShadowStep(), 100);
    log.clear();

    for (int tick = 1; tick <= 19; ++tick) {
        Tick();
        EXPECT_EQ(button->Core().ShadowStep(), 100 - 5 * tick);
    }
    // a = 5: a 97 + 92 by 25 + 22 copy of the hover look, its frame at the enlarged edges.
    TBitmap content;
    content.SetSize(189, 47);
    ASSERT_TRUE(PrintWindow(window, content.Canvas()->Handle(), 0));
    // The middle, the right edge and the bottom edge of the 189 by 47 picture.
    EXPECT_EQ(content.Canvas()->Pixels(94, 23), kFace);
    EXPECT_EQ(content.Canvas()->Pixels(188, 23), kFrame);
    EXPECT_EQ(content.Canvas()->Pixels(94, 46), kFrame);
    EXPECT_EQ(Read().alpha, 12);
    EXPECT_TRUE(log.empty());

    Tick();
    EXPECT_EQ(button->ShadowWnd(), nullptr);
    EXPECT_EQ(TButtonCoreProbe::ShadowBitmap(button->Core()), nullptr);
    EXPECT_FALSE(TButtonCoreProbe::ShadowTimer(button->Core())->Enabled());
    EXPECT_EQ(log, (std::vector<std::string>{"stop, windows 0"}));
    clock.Advance(200);
    EXPECT_EQ(log.size(), 1u);
}

TEST_F(ShadowTest, ASecondClickEndsTheFirstShadowBeforeTheNextBegins)
{
    button->Click();
    for (int i = 0; i < 6; ++i) Tick();
    log.clear();
    button->Click();
    // The stop entry counts no windows, so the first window is gone before the second opens. The
    // click event comes before both.
    EXPECT_EQ(log, (std::vector<std::string>{"click", "stop, windows 0"}));
    EXPECT_EQ(button->Core().ShadowStep(), 100);
    EXPECT_EQ(HelperWindowCount(), 1);
    clock.Advance(200);
    // The third entry is the second shadow's own end.
    EXPECT_EQ(log.size(), 3u);
}

TEST_F(ShadowTest, TheKeyboardStartsTheShadowBeforeTheClickEvent)
{
    button->SetFocus();
    button->Space();
    EXPECT_EQ(log, (std::vector<std::string>{"click after a new shadow"}));
    // Moves the step to 95, so that the click handler does not take the keyboard's shadow for a
    // new one.
    Tick();
    log.clear();
    button->Click();
    EXPECT_EQ(log, (std::vector<std::string>{"click", "stop, windows 0"}));
    clock.Advance(200);
}

TEST_F(ShadowTest, EveryTickTakesTheCurrentStyleAndPosition)
{
    button->Click();
    Tick();
    button->SetEffectStyle(esRevers);
    form.SetBounds(160, 40, 300, 120);
    Tick(); // a = 90
    // In esRevers the growth is a: 97 * 90 / 200 = 43 and 25 * 90 / 200 = 11, with an alpha of 2.5
    // * 10 = 25.
    EXPECT_EQ(Read().rect, Around(43, 11));
    EXPECT_EQ(Read().alpha, 25);
    clock.Advance(200);
}

TEST_F(ShadowTest, DestroyingTheButtonRemovesTheWindowSilently)
{
    button->Click();
    Tick();
    log.clear();
    delete button;
    EXPECT_EQ(HelperWindowCount(), 0);
    clock.Advance(200);
    EXPECT_TRUE(log.empty());
}

TEST_F(ShadowTest, ANewButtonWindowEndsTheShadowOnce)
{
    button->Click();
    Tick();
    log.clear();
    button->SetParent(nullptr);
    button->SetParent(&form);
    EXPECT_EQ(log, (std::vector<std::string>{"stop, windows 0"}));
    EXPECT_EQ(button->ShadowWnd(), nullptr);
    clock.Advance(200);
    EXPECT_EQ(log.size(), 1u);
}

TEST_F(ShadowTest, AHandlerThatFreesTheButtonAtTheEndIsSafe)
{
    button->SetOnStopShadow([this](TObject*) { delete button; });
    button->Click();
    // The last tick raises the event, so the button is deleted from inside its own timer's call.
    clock.Advance(200);
    EXPECT_EQ(HelperWindowCount(), 0);
}

} // namespace
