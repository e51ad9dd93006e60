/*
 * Checks the button while reduced motion is on: hovering changes its look in one step, and a click
 * raises the end-of-shadow event without opening a helper window. The handlers set by the fixture
 * append to one log, so comparing the log checks both which events came and in what order. Reduced
 * motion is switched by a free function and not through the button, so the fixture's destructor
 * switches it off again.
 */
#include <lustrel/Lustrel.h>
#include <lustrel/windows/Motion.h>
#include "HelperWindows_p.h"
#include "support/ButtonOnForm.h"
#include "support/ButtonCoreProbe.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace lustrel;

namespace {

constexpr TColor kNormal = RGB(10, 100, 200), kHover = RGB(250, 30, 120);

using Button = TestButton;

// A frameless button of flat faces with reduced motion switched on.
struct MotionButtonTest : ::testing::Test, ButtonOnForm {
    std::vector<std::string> log;

    MotionButtonTest() : ButtonOnForm({100, 80, 300, 120}, {20, 30, 97, 25})
    {
        SetReducedMotion(true);
        // Without the frame the face fills the button up to its edges, so the flat colour can be
        // read at the corners too.
        button->SetShowRect(false);
        Flat({button->NormalGradient()}, kNormal);
        Flat({button->HoverGradient()}, kHover);
        CreateWindows();
        button->SetOnClick([this](TObject*) { log.push_back("click"); });
        button->SetOnMouseUp([this](TObject*) { log.push_back("mouse up"); });
        button->SetOnKeyUp([this](TObject*) { log.push_back("key up"); });
        button->SetOnStopShadow([this](TObject*) {
            log.push_back("stop, windows " + std::to_string(HelperWindowCount()));
        });
    }
    ~MotionButtonTest() override
    {
        // This body runs before the ButtonOnForm part is destroyed, so a helper window left by a
        // test is caught while the form still exists.
        EXPECT_EQ(HelperWindowCount(), 0);
        SetReducedMotion(false);
    }

    void ExpectNoShadow() const
    {
        EXPECT_EQ(button->ShadowWnd(), nullptr);
        EXPECT_EQ(TButtonCoreProbe::ShadowBitmap(button->Core()), nullptr);
        EXPECT_FALSE(clock.Scheduled(TButtonCoreProbe::ShadowTimer(button->Core())));
        EXPECT_EQ(HelperWindowCount(), 0);
    }
};

TEST_F(MotionButtonTest, EnteringShowsTheHoverLookAtOnce)
{
    button->SetNormalRect(0); // paints the normal look
    ASSERT_EQ(At(48, 12), kNormal);
    button->Perform(CM_MOUSEENTER, 0, 0);
    EXPECT_EQ(button->Core().State(), TLustrel::bsHover);
    EXPECT_EQ(At(0, 0), kHover);
    EXPECT_EQ(At(96, 24), kHover);
    EXPECT_EQ(TButtonCoreProbe::HoverBitmap(button->Core()), nullptr);
    EXPECT_FALSE(clock.Scheduled(TButtonCoreProbe::HoverTimer(button->Core())));
    button->Perform(CM_MOUSELEAVE, 0, 0);
    EXPECT_EQ(At(48, 12), kNormal);
}

struct ClickRow {
    const char* name;
    std::function<void(Button*)> click;
    std::vector<std::string> log; // the end is raised where the shadow would have started
};

TEST_F(MotionButtonTest, EveryClickEndsItsShadowOnceWithoutAWindow)
{
    const ClickRow rows[] = {
        {"mouse", &Button::Click, {"click", "stop, windows 0", "mouse up"}},
        {"space", &Button::Space, {"stop, windows 0", "click", "key up"}},
    };
    for (const ClickRow& row : rows) {
        for (int click = 1; click <= 2; ++click) {
            log.clear();
            row.click(button);
            EXPECT_EQ(log, row.log) << row.name << " click " << click;
            ExpectNoShadow();
        }
        // The log still holds the second click's events, so a late event would make it longer than
        // the row.
        clock.Advance(500);
        EXPECT_EQ(log, row.log) << row.name << ": nothing follows";
    }
}

TEST_F(MotionButtonTest, AShadowRunningWhenMotionIsTurnedOffStillEndsOnce)
{
    // A real shadow is needed first. It lasts twenty ticks of 10 ms, so after 30 ms it is still
    // running.
    SetReducedMotion(false);
    button->Click();
    clock.Advance(30);
    ASSERT_NE(button->ShadowWnd(), nullptr);
    SetReducedMotion(true);
    log.clear();
    button->Click();
    // The running shadow's end, then this click's.
    EXPECT_EQ(log, (std::vector<std::string>{"click", "stop, windows 0", "stop, windows 0", "mouse up"}));
    ExpectNoShadow();
}

TEST_F(MotionButtonTest, AHandlerThatFreesTheButtonAtTheEndIsSafe)
{
    for (const auto& click : {std::function<void(Button*)>(&Button::Click), std::function<void(Button*)>(&Button::Space)}) {
        // Each pass needs a new button, because the stop handler deletes the one it was raised
        // for.
        button = new Button(&form);
        button->SetParent(&form);
        button->SetBounds(20, 30, 97, 25);
        button->SetOnClick([this](TObject*) { log.push_back("click"); });
        button->SetOnMouseUp([this](TObject*) { log.push_back("mouse up"); });
        button->SetOnKeyUp([this](TObject*) { log.push_back("key up"); });
        button->SetOnStopShadow([this](TObject*) {
            log.push_back("stop");
            delete button;
        });
        log.clear();
        click(button);
        // For the space key this also means that the click and key up events, which otherwise
        // follow the stop, are not raised.
        EXPECT_EQ(log.back(), "stop"); // nothing is raised by a button that is gone
        EXPECT_EQ(HelperWindowCount(), 0);
    }
}

} // namespace
