/*
 * Checks TButtonCore through faces that only record: a host answers the core's questions about
 * size and focus and notes what it is called back with, so a test can compare the whole sequence.
 * In the timed tests a manual clock replaces real time, so fades and shadows move when Advance is
 * called; it is made before the host whose core uses it. One test runs a core beside a TLustrel
 * button and compares their pixels tick by tick. Others hand in presses, or let the host destroy
 * the core from inside a callback.
 */
#include <lustrel/ButtonCore.h>
#include <lustrel/Lustrel.h>
#include <lustrel/windows/Motion.h>
#include <lustrel/windows/TimerDriver.h>
#include "support/Gradients.h"
#include "support/ButtonCoreProbe.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace lustrel;

namespace {

// A face that keeps no picture and writes down what the core asks of it.
struct RecordingHost : TButtonHost {
    // Tests change these directly and the core gets no notice; it learns a new size when it next
    // asks ButtonWidth and ButtonHeight.
    int width = 97, height = 25;
    bool focused = false;
    int repaints = 0, shownChanges = 0;
    std::vector<std::string> shadow; // "show", "frame", "hide", "finished"
    std::vector<TRect> areas;
    std::vector<uint8_t> opacities;
    std::function<void()> onFinished;
    // Declared last, so it is built after the fields above and destroyed before them: a callback
    // made while the core goes away still finds its lists.
    std::unique_ptr<TButtonCore> core = std::make_unique<TButtonCore>(*this);

    int ButtonWidth() const override { return width; }
    int ButtonHeight() const override { return height; }
    bool ButtonFocused() const override { return focused; }
    void RepaintButton() override { ++repaints; }
    void ShownChanged() override { ++shownChanges; }
    void ShadowShow() override { shadow.push_back("show"); }
    void ShadowFrame(const TRect& area, HDC, uint8_t opacity) override
    {
        // Area and opacity go into lists of their own, where entry i of each belongs to the i-th
        // frame recorded.
        shadow.push_back("frame");
        areas.push_back(area);
        opacities.push_back(opacity);
    }
    void ShadowHide() override { shadow.push_back("hide"); }
    void ShadowFinished() override
    {
        // Written before onFinished runs, since that function may destroy the core that is making
        // this call; the host and its lists live on.
        shadow.push_back("finished");
        if (onFinished) onFinished();
    }
};

// The same look on a core and on a form's button.
void Configure(TButtonCore& core, TLustrel& button)
{
    // Both tables are indexed by EButtonState. The normal and hover entries differ, so a fade
    // between those looks has pixels that change.
    const TColor frames[] = {RGB(120, 140, 180), RGB(190, 150, 90), RGB(60, 90, 130), RGB(200, 200, 200),
                             RGB(120, 140, 180)};
    const TColor tops[] = {RGB(230, 240, 250), RGB(255, 220, 150), RGB(240, 180, 100), RGB(240, 240, 240),
                           RGB(220, 230, 250)};
    for (int s = 0; s < kButtonStateCount; ++s) {
        const auto state = EButtonState(s);
        // The XOR flips one bit in each channel, which keeps the middle stop close to the first
        // yet different: 230, 240, 250 becomes 246, 224, 234.
        const std::string text =
            TCoolGradient::StoredText(false, {{0, tops[s]}, {424, tops[s] ^ 0x101010}, {1000, frames[s]}});
        core.Gradient(state)->SetStoredString(text);
        core.SetFrameColor(state, frames[s]);
    }
    // The button takes its texts from the core, not from the tables, so both sides parse the same
    // bytes.
    button.NormalGradient()->SetStoredString(core.Gradient(bsNormal)->StoredString());
    button.HoverGradient()->SetStoredString(core.Gradient(bsHover)->StoredString());
    button.DownGradient()->SetStoredString(core.Gradient(bsDown)->StoredString());
    button.DisabledGradient()->SetStoredString(core.Gradient(bsDisabled)->StoredString());
    button.FocusedGradient()->SetStoredString(core.Gradient(bsFocused)->StoredString());
    button.SetNormalRect(frames[bsNormal]);
    button.SetHoverRect(frames[bsHover]);
    button.SetDownRect(frames[bsDown]);
    button.SetDisabledRect(frames[bsDisabled]);
    button.SetFocusedRect(frames[bsFocused]);
    core.SetCaption("&Fade");
    button.SetCaption("&Fade");
    core.SetRound(true);
    button.SetRound(true);
}

// The rows pin the precedence: disabled beats everything, then down or checked gives the down
// look, then hover beats focus, and normal is what remains.
TEST(ButtonCore, StateForQtFlags)
{
    struct Row {
        bool enabled, down, checked, hovered, focused;
        EButtonState state;
    } rows[] = {
        {false, true, true, true, true, bsDisabled}, {true, true, false, false, false, bsDown},
        {true, false, true, true, true, bsDown},     {true, false, false, true, true, bsHover},
        {true, false, false, false, true, bsFocused}, {true, false, false, false, false, bsNormal},
    };
    for (const Row& r : rows)
        EXPECT_EQ(TButtonCore::StateFor(r.enabled, r.down, r.checked, r.hovered, r.focused), r.state)
            << r.enabled << r.down << r.checked << r.hovered << r.focused;
}

// A face without a picture sees, tick by tick, exactly what a form's button shows on its own window.
TEST(ButtonCore, FadeKeptByTheCoreMatchesTheWindowsFade)
{
    for (EHoverStyle style : {hsBlend, hsStretch}) {
        SCOPED_TRACE(int(style));
        TManualClock clock;
        TWinControl form{nullptr};
        auto* button = new TLustrel(&form);
        button->SetParent(&form);
        form.SetBounds(0, 0, 200, 60);
        // Must match the 97 by 25 that RecordingHost reports, or the two pictures could not be
        // compared pixel by pixel.
        button->SetBounds(0, 0, 97, 25);
        RecordingHost host;
        Configure(*host.core, *button);
        host.core->SetHoverStyle(style);
        button->SetHoverStyle(style);
        // The window is created and painted before the hover begins, so its surface already holds
        // the normal look.
        form.CreateHandleTree();
        button->Repaint();

        // Counted from here, so that repaints caused by setting up the looks do not enter the
        // total checked at the end.
        const int repaintsBefore = host.repaints;
        // Both sides are entered at the same clock reading, so one Advance moves both fades by the
        // same tick.
        host.core->Enter();
        button->Perform(CM_MOUSEENTER, 0, 0);
        const HRGN shape = host.core->Shape(97, 25); // the window shows nothing outside it
        TBitmap shown;
        shown.SetSize(97, 25);
        for (int tick = 1; tick <= kHoverTicks; ++tick) {
            clock.Advance(kAnimationInterval);
            host.core->PaintShown(shown.Canvas());
            const TSurface& window = button->Surface();
            // Mismatches are summed over the 97 * 25 = 2425 pixels, which gives one failure with a
            // count for each tick instead of one for each pixel.
            int differ = 0;
            for (int y = 0; y < 25; ++y)
                for (int x = 0; x < 97; ++x)
                    differ += PtInRegion(shape.get(), x, y) && shown.Surface().Pixel(x, y) != window.Pixel(x, y);
            EXPECT_EQ(differ, 0) << "tick " << tick;
        }
        EXPECT_FALSE(host.core->Fading());
        // During the fade the core reports through ShownChanged; only the end goes through
        // RepaintButton, and the two counts keep these paths apart.
        EXPECT_EQ(host.shownChanges, 18);
        EXPECT_EQ(host.repaints - repaintsBefore, 1); // the last tick shows the full look
    }
}

// The size changes between two ticks without a call to the core, so the running fade meets a face
// of another shape. The fade must still end, and painting at the new size must get through; the
// pixels themselves are not compared.
TEST(ButtonCore, ResizingDuringAFadeKeptByTheCoreFinishesIt)
{
    TManualClock clock;
    RecordingHost host;
    host.core->Enter();
    clock.Advance(30);
    host.width = 40;
    host.height = 90;
    clock.Advance(200);
    EXPECT_FALSE(host.core->Fading());
    TBitmap shown;
    shown.SetSize(40, 90);
    host.core->PaintShown(shown.Canvas());
}

// One zoom shadow gives show, 19 frames, then hide and finished, each of the last two once.
TEST(ButtonCore, ShadowGoesThroughTheHostAndEndsOnce)
{
    TManualClock clock;
    RecordingHost host;
    host.core->SetEffectStyle(esZoom);
    ASSERT_TRUE(host.core->Click());
    clock.Advance(kAnimationInterval * kShadowTicks);
    const std::vector<std::string> once = {"show",  "frame", "frame", "frame", "frame", "frame", "frame",
                                           "frame", "frame", "frame", "frame", "frame", "frame", "frame",
                                           "frame", "frame", "frame", "frame", "frame", "frame", "hide",
                                           "finished"};
    EXPECT_EQ(host.shadow, once);
    for (size_t i = 0; i < host.areas.size(); ++i) {
        // Each frame steps down by 5, from 95 at i = 0 to 5 at i = 18; where 0 would follow, the
        // list has hide instead. The expected area is the 97 by 25 face grown by Dx on the left
        // and right and by Dy at the top and bottom.
        const TShadowFrame frame = ShadowFrame(esZoom, 95 - 5 * int(i), 97, 25);
        EXPECT_EQ(host.areas[i].Left, -frame.Dx) << i;
        EXPECT_EQ(host.areas[i].Top, -frame.Dy) << i;
        EXPECT_EQ(host.areas[i].Right, 97 + frame.Dx) << i;
        EXPECT_EQ(host.areas[i].Bottom, 25 + frame.Dy) << i;
        EXPECT_EQ(host.opacities[i], frame.Alpha) << i;
    }
    // The core lets go of its shadow bitmap at the end; the probe reaches it because the host
    // never sees it.
    EXPECT_EQ(TButtonCoreProbe::ShadowBitmap(*host.core), nullptr);

    host.shadow.clear();
    host.core->Click();
    // Thirty milliseconds are enough for three frames, so the second click meets a shadow that is
    // still running.
    clock.Advance(30);
    host.core->Click(); // a second click ends the first shadow before its own begins
    EXPECT_EQ(host.shadow, (std::vector<std::string>{"show", "frame", "frame", "frame", "hide", "finished", "show"}));
}

// Click returns false when the core was destroyed during the call, which tells the caller not to
// touch it again. Both ways to the end of a shadow are taken: a second click that cuts the first
// one short, and a timer tick that finishes it.
TEST(ButtonCore, AHostThatDestroysTheCoreWhenTheShadowEndsIsSafe)
{
    TManualClock clock;
    RecordingHost host;
    host.onFinished = [&] { host.core.reset(); };
    host.core->Click();
    clock.Advance(30);
    EXPECT_FALSE(host.core->Click()); // the running shadow's end destroys it
    EXPECT_EQ(host.core, nullptr);

    host.core = std::make_unique<TButtonCore>(host);
    host.core->Click();
    // Long enough to pass the last frame, so here the core is destroyed from within a tick, with
    // no Click on the stack.
    clock.Advance(10 * 25);
    EXPECT_EQ(host.core, nullptr);
}

// With reduced motion Enter repaints once and starts no fade, and a click reports finished
// straight away, with no show, frame or hide. A host that waits for ShadowFinished therefore still
// hears it once for each click.
TEST(ButtonCore, LessMotionShowsTheHoverLookAtOnceAndEndsEachClickOnce)
{
    TManualClock clock;
    SetReducedMotion(true);
    RecordingHost host;
    host.core->Enter();
    EXPECT_FALSE(host.core->Fading());
    EXPECT_EQ(host.repaints, 1);
    EXPECT_TRUE(host.core->Click());
    EXPECT_TRUE(host.core->Click());
    EXPECT_EQ(host.shadow, (std::vector<std::string>{"finished", "finished"}));
    // The setting is not tied to the host and would outlast this test. The EXPECT checks above do
    // not leave the function when they fail, so this line is still reached.
    SetReducedMotion(std::nullopt);
}

// Release takes the state to fall back to and returns whether this was a click. Without a press
// before it the answer is false; after a press it is true and the given state is shown. Once
// disabled, Press, Release and Leave all leave the state at bsDisabled.
TEST(ButtonCore, ReleaseClicksOnlyAPressedEnabledButton)
{
    RecordingHost host;
    EXPECT_FALSE(host.core->Release(bsHover));
    host.core->Press();
    EXPECT_EQ(host.core->State(), bsDown);
    EXPECT_TRUE(host.core->Release(bsFocused));
    EXPECT_EQ(host.core->State(), bsFocused);
    host.core->SetEnabled(false);
    host.core->Press();
    EXPECT_EQ(host.core->State(), bsDisabled);
    EXPECT_FALSE(host.core->Release(bsHover));
    host.core->Leave();
    EXPECT_EQ(host.core->State(), bsDisabled);
}

} // namespace

namespace {

// A face that hands the core its presses and writes down what comes back.
struct PressHost : RecordingHost {
    std::vector<std::string> log;
    bool deleteOnClick = false;
    // Reads the fact back from the core, so the log also shows that Down is already up to date
    // when the host is told.
    void DownChanged() override { log.push_back(core->Facts().Down ? "down" : "up"); }
    void ButtonPressed() override { log.push_back("pressed"); }
    void ButtonReleased() override { log.push_back("released"); }
    void ButtonClicked() override
    {
        // Logged first, because the reset destroys the core whose EndPress is still running.
        log.push_back("clicked");
        if (deleteOnClick) core.reset();
    }
};

// One call on the core and what must come of it. Begin does not read flag and Move does not read
// by; log holds the expected callbacks joined by blanks, empty when there must be none.
struct PressStep {
    enum { Begin, Move, End } verb;
    EPressBy by;
    bool flag; // Move: inside; End: a click
    const char* log;
    EButtonState state;
};

} // namespace

// Each case walks one host through its steps and checks callbacks and state after each. Leaving
// the button with the pointer releases it without a click, and coming back presses it again. A
// press belongs to the input that began it: during a key press, pointer steps change nothing.
TEST(ButtonCore, PressesAFaceHandsInBecomeItsStateAndEvents)
{
    using P = PressStep;
    const struct {
        const char* name;
        std::vector<PressStep> steps;
    } cases[] = {
        {"a click",
         {{P::Begin, EPressBy::Pointer, false, "down pressed", bsDown},
          {P::End, EPressBy::Pointer, true, "up released clicked", bsNormal}}},
        {"dragged off and back, then released over it",
         {{P::Begin, EPressBy::Pointer, false, "down pressed", bsDown},
          {P::Move, EPressBy::Pointer, false, "up released", bsNormal},
          {P::Move, EPressBy::Pointer, false, "", bsNormal},
          {P::Move, EPressBy::Pointer, true, "down pressed", bsDown},
          {P::End, EPressBy::Pointer, true, "up released clicked", bsNormal}}},
        {"dragged off and released there",
         {{P::Begin, EPressBy::Pointer, false, "down pressed", bsDown},
          {P::Move, EPressBy::Pointer, false, "up released", bsNormal},
          {P::End, EPressBy::Pointer, true, "", bsNormal},
          {P::Begin, EPressBy::Key, false, "down pressed", bsDown}}},
        {"a key press ignores the pointer, and only its own release ends it",
         {{P::Begin, EPressBy::Key, false, "down pressed", bsDown},
          {P::Begin, EPressBy::Pointer, false, "", bsDown},
          {P::Move, EPressBy::Pointer, false, "", bsDown},
          {P::End, EPressBy::Pointer, true, "", bsDown},
          {P::End, EPressBy::Key, true, "up released clicked", bsNormal}}},
        {"cancelled: released, no click",
         {{P::Begin, EPressBy::Key, false, "down pressed", bsDown},
          {P::End, EPressBy::Key, false, "up released", bsNormal},
          {P::End, EPressBy::Key, true, "", bsNormal}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PressHost host;
        for (size_t i = 0; i < c.steps.size(); ++i) {
            const PressStep& step = c.steps[i];
            host.log.clear();
            switch (step.verb) {
            // True means the core still exists, not that the press was taken: a pointer Begin
            // during a key press also returns true, with an empty log.
            case P::Begin: EXPECT_TRUE(host.core->BeginPress(step.by)); break;
            case P::Move: EXPECT_TRUE(host.core->MovePress(step.flag)); break;
            case P::End: EXPECT_TRUE(host.core->EndPress(step.by, step.flag)); break;
            }
            std::string log;
            for (const std::string& entry : host.log) log += (log.empty() ? "" : " ") + entry;
            EXPECT_EQ(log, step.log) << "step " << i;
            EXPECT_EQ(host.core->State(), step.state) << "step " << i;
        }
    }

    // A click starts the shadow after the face has heard of it; disabled, nothing is pressed.
    PressHost host;
    host.core->BeginPress(EPressBy::Pointer);
    host.core->EndPress(EPressBy::Pointer, true);
    EXPECT_TRUE(host.core->Shadowing());
    // With every fact false the button is not enabled, so the state is bsDisabled even though a
    // click has just been made.
    host.core->SetFacts({false, false, false, false, false});
    EXPECT_EQ(host.core->State(), bsDisabled);
    EXPECT_FALSE(host.core->Enabled());
    // Drops the entries of the click above, so an empty log afterwards proves that the disabled
    // button reported nothing.
    host.log.clear();
    EXPECT_TRUE(host.core->BeginPress(EPressBy::Pointer));
    EXPECT_TRUE(host.log.empty());

    // A face destroyed by its click handler: nothing more is touched.
    PressHost deleting;
    deleting.deleteOnClick = true;
    deleting.core->BeginPress(EPressBy::Key);
    // False because ButtonClicked reset the core inside this call; the click shadow, which would
    // start after that callback, must not be begun on it.
    EXPECT_FALSE(deleting.core->EndPress(EPressBy::Key, true));
    EXPECT_EQ(deleting.core, nullptr);
}
