/*
 * Feeds a button mouse, keyboard, focus and enable input and checks the state it ends in and the
 * events it fires. The main test is a table: each sequence runs on a new fixture, whose handlers
 * append a name to a shared log that is cleared before every step, so both the events and their
 * order are compared. Separate tests cover what a click starts, which messages reach the base
 * handling, and handlers that disable or delete the button while it is still processing input.
 */
#include <lustrel/Lustrel.h>
#include "support/TestButton.h"
#include "support/TwoButtons.h"
#include "support/ButtonCoreProbe.h"

#include <QApplication>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace lustrel;

// Readable states in failure messages, found beside the type.
namespace lustrel {
inline void PrintTo(TLustrel::EButtonState s, std::ostream* os)
{
    // Indexed by the state's value, so the order must follow the enum. A wrong order would
    // mislabel failures without changing any result.
    static const char* names[] = {"bsNormal", "bsHover", "bsDown", "bsDisabled", "bsFocused"};
    *os << (s < 5 ? names[s] : "?");
}
} // namespace lustrel

namespace {

using S = TLustrel::EButtonState;
constexpr S N = TLustrel::bsNormal, H = TLustrel::bsHover, D = TLustrel::bsDown, X = TLustrel::bsDisabled,
            F = TLustrel::bsFocused;

// Records every message the base handling receives.
struct Button : TestButton {
    explicit Button(TComponent* owner) : TestButton(owner) {}
    std::vector<UINT> baseMessages;
    // Records first and then passes the message on, so the button behaves as usual. A message that
    // the button's own map consumes does not get here.
    void DefaultHandler(TMessage& message) override
    {
        baseMessages.push_back(message.Msg);
        TLustrel::DefaultHandler(message);
    }
};

enum class Act { Enter, Leave, Press, PressRight, PressMiddle, Release, Down, Up, Focus, Blur, Enable, Disable };

// One input with the state and the exact event list expected after it. The key comes last so that
// most rows can omit it; the default 32 is the space key, and 13 is Return.
struct Step {
    Act act;
    S state;
    std::vector<std::string> events;
    uint16_t key = 32;
};

struct Sequence {
    // Also becomes the suffix of the test's name, so it must be unique and use only letters,
    // digits and underscores, as GoogleTest requires.
    const char* name;
    std::vector<Step> steps;
};

void PrintTo(const Sequence& s, std::ostream* os) { *os << s.name; }

struct InputFixture : TwoButtons<Button> {
    InputFixture()
    {
        // Builds a handler that logs a fixed name. The inner lambda holds its own copy of the
        // name, since the outer one is gone when events fire, and keeps this, so the fixture must
        // stay in place.
        auto record = [this](const char* name) {
            return [this, name](TObject* sender) {
                EXPECT_EQ(sender, button);
                log.push_back(name);
            };
        };
        button->SetOnMouseEnter(record("enter"));
        button->SetOnMouseLeave(record("leave"));
        button->SetOnMouseDown(record("down"));
        button->SetOnMouseUp(record("up"));
        button->SetOnKeyDown(record("keydown"));
        button->SetOnKeyUp(record("keyup"));
        button->SetOnClick(record("click"));
        button->SetOnStopShadow(record("stopshadow"));
    }

    void Do(const Step& step)
    {
        // A local copy, because the step is const and belongs to the table.
        uint16_t key = step.key;
        switch (step.act) {
        case Act::Enter: button->Perform(CM_MOUSEENTER, 0, 0); break;
        case Act::Leave: button->Perform(CM_MOUSELEAVE, 0, 0); break;
        case Act::Press: button->MouseDown(mbLeft, ssLeft, 5, 5); break;
        case Act::PressRight: button->MouseDown(mbRight, ssRight | ssCtrl, 5, 5); break;
        case Act::PressMiddle: button->MouseDown(mbMiddle, ssMiddle | ssShift, 5, 5); break;
        // The negative y puts the release outside the button, yet sequences expect a click from
        // it: what cancels a click is a leave message, not the release position.
        case Act::Release: button->MouseUp(mbLeft, 0, 500, -40); break;
        case Act::Down: button->KeyDown(key, 0); break;
        case Act::Up: button->KeyUp(key, 0); break;
        case Act::Focus: button->SetFocus(); break;
        // Focus is taken away by giving it to the second button.
        case Act::Blur: other->SetFocus(); break;
        case Act::Enable: button->SetEnabled(true); break;
        case Act::Disable: button->SetEnabled(false); break;
        }
    }
};

class InputSequence : public ::testing::TestWithParam<Sequence> {};

TEST_P(InputSequence, GivesStatesAndEventsInOrder)
{
    InputFixture f;
    int index = 0;
    for (const Step& step : GetParam().steps) {
        // Without this, the log would carry over and later steps would have to list earlier events
        // again.
        f.log.clear();
        f.Do(step);
        EXPECT_EQ(f.button->Core().State(), step.state) << "step " << index;
        EXPECT_EQ(f.log, step.events) << "step " << index;
        ++index;
    }
}

// Used by the shadow test below, which only performs the steps and ignores the expected states and
// events.
const Step kClickFromOutside[] = {
    {Act::Enter, H, {"enter"}}, {Act::Press, D, {"down"}}, {Act::Release, H, {"click", "up"}}};

// A press may be finished by either device: a mouse release ends in hover, a key release in
// focused. Leaving, losing focus or writing Enabled drops the press for good, so coming back and
// releasing gives only "up". When an earlier shadow still runs, a mouse click logs "click" before
// "stopshadow", a key click the reverse. A disabled button still reports enter, leave, keys and
// releases, but no press. Writing Enabled as true returns to normal from hover, pressed and
// focused alike; the later focus step changes nothing there, because the press had already taken
// the focus.
INSTANTIATE_TEST_SUITE_P(
    Lustrel, InputSequence,
    ::testing::Values(
        Sequence{"MouseClickThenAnotherCutsTheFirstShadowShort",
                 {{Act::Enter, H, {"enter"}},
                  {Act::Press, D, {"down"}},
                  {Act::Release, H, {"click", "up"}},
                  {Act::Press, D, {"down"}},
                  {Act::Release, H, {"click", "stopshadow", "up"}},
                  {Act::Leave, F, {"leave"}}}},
        Sequence{"SpaceClickWithRepeats",
                 {{Act::Focus, F, {}},
                  {Act::Down, D, {"keydown"}},
                  {Act::Down, D, {"keydown"}},
                  {Act::Down, D, {"keydown"}},
                  {Act::Up, F, {"click", "keyup"}},
                  {Act::Down, D, {"keydown"}},
                  {Act::Up, F, {"stopshadow", "click", "keyup"}}}},
        Sequence{"ReturnClick",
                 {{Act::Focus, F, {}}, {Act::Down, D, {"keydown"}, 13}, {Act::Up, F, {"click", "keyup"}, 13}}},
        Sequence{"SpacePressReturnRelease",
                 {{Act::Focus, F, {}}, {Act::Down, D, {"keydown"}, 32}, {Act::Up, F, {"click", "keyup"}, 13}}},
        Sequence{"MousePressKeyRelease",
                 {{Act::Enter, H, {"enter"}}, {Act::Press, D, {"down"}}, {Act::Up, F, {"click", "keyup"}}}},
        Sequence{"KeyPressMouseRelease",
                 {{Act::Focus, F, {}}, {Act::Down, D, {"keydown"}}, {Act::Release, H, {"click", "up"}}}},
        Sequence{"LeaveDuringPressCancelsTheClick",
                 {{Act::Enter, H, {"enter"}},
                  {Act::Press, D, {"down"}},
                  {Act::Leave, F, {"leave"}},
                  {Act::Release, F, {"up"}}}},
        Sequence{"LeaveAndComeBackDuringPress",
                 {{Act::Enter, H, {"enter"}},
                  {Act::Press, D, {"down"}},
                  {Act::Leave, F, {"leave"}},
                  {Act::Enter, H, {"enter"}},
                  {Act::Release, H, {"up"}}}},
        Sequence{"FocusLostDuringPress",
                 {{Act::Enter, H, {"enter"}},
                  {Act::Press, D, {"down"}},
                  {Act::Blur, N, {}},
                  {Act::Release, N, {"up"}}}},
        Sequence{"ReleasesWithoutPress",
                 {{Act::Release, N, {"up"}}, {Act::Up, N, {"keyup"}}, {Act::Focus, F, {}}, {Act::Up, F, {"keyup"}}}},
        Sequence{"OtherKeys",
                 {{Act::Focus, F, {}},
                  {Act::Down, F, {"keydown"}, 65},
                  {Act::Up, F, {"keyup"}, 65},
                  {Act::Down, F, {"keydown"}, 9},
                  {Act::Down, D, {"keydown"}, 13},
                  {Act::Up, D, {"keyup"}, 27}}},
        Sequence{"DisabledButton",
                 {{Act::Disable, X, {}},
                  {Act::Enter, X, {"enter"}},
                  {Act::Press, X, {}},
                  {Act::Release, X, {"up"}},
                  {Act::Down, X, {"keydown"}},
                  {Act::Up, X, {"keyup"}},
                  {Act::Focus, X, {}},
                  {Act::Blur, X, {}},
                  {Act::Leave, X, {"leave"}},
                  {Act::Enable, N, {}}}},
        Sequence{"EnabledRewrittenInEachState",
                 {{Act::Enter, H, {"enter"}},
                  {Act::Enable, N, {}},
                  {Act::Press, D, {"down"}},
                  {Act::Enable, N, {}},
                  {Act::Release, N, {"up"}},
                  {Act::Focus, N, {}},
                  {Act::Blur, N, {}},
                  {Act::Focus, F, {}},
                  {Act::Enable, N, {}}}},
        Sequence{"FocusComesAndGoesWhileHovered",
                 {{Act::Enter, H, {"enter"}},
                  {Act::Focus, H, {}},
                  {Act::Blur, H, {}},
                  {Act::Leave, N, {"leave"}},
                  {Act::Enter, H, {"enter"}},
                  {Act::Focus, H, {}},
                  {Act::Leave, F, {"leave"}}}},
        Sequence{"RightAndMiddleButtonsClick",
                 {{Act::Enter, H, {"enter"}},
                  {Act::PressRight, D, {"down"}},
                  {Act::Release, H, {"click", "up"}},
                  {Act::PressMiddle, D, {"down"}},
                  {Act::Release, H, {"click", "stopshadow", "up"}}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LustrelInput, ClickStartsTheShadowAndPressTakesTheFocus)
{
    InputFixture f;
    for (const Step& step : kClickFromOutside) f.Do(step);
    // No step sets the focus, so it can only come from the press.
    EXPECT_TRUE(f.button->Focused());
    EXPECT_TRUE(TButtonCoreProbe::ShadowTimer(f.button->Core())->Enabled());
    EXPECT_EQ(f.button->Core().ShadowStep(), 100);
}

TEST(LustrelInput, MessageMapKeepsItsMessagesFromTheBase)
{
    InputFixture f;
    // Drops whatever was recorded while the fixture was set up, so the list below holds only what
    // this test sends.
    f.button->baseMessages.clear();
    for (UINT msg : {WM_SETFOCUS, WM_KILLFOCUS, WM_ERASEBKGND, CM_MOUSEENTER, CM_MOUSELEAVE, WM_CREATE})
        EXPECT_EQ(f.button->Perform(msg, 0, 0), 0) << msg;
    EXPECT_TRUE(f.button->baseMessages.empty());
    // The counterpart: a message outside the map must arrive exactly once, which also proves that
    // the recorder works.
    f.button->Perform(0x0200 /* a mouse move */, 0, 0);
    EXPECT_EQ(f.button->baseMessages, std::vector<UINT>{0x0200});
}

TEST(LustrelInput, EnterRequestsTheLeaveNotificationForTheBase)
{
    InputFixture f;
    // Done before the list is cleared, so messages caused by disabling do not count. The leave
    // request must be made even for a disabled button.
    f.Do({Act::Disable, X, {}});
    f.button->baseMessages.clear();
    f.button->Perform(CM_MOUSEENTER, 0, 0);
    QEvent leave(QEvent::Leave);
    // sendEvent delivers synchronously, so the result can be checked right away. The enter message
    // is missing from the list because the button's map kept it.
    QApplication::sendEvent(f.button->Widget(), &leave);
    EXPECT_EQ(f.button->baseMessages, std::vector<UINT>{WM_MOUSELEAVE});
}

TEST(LustrelInput, HandlersMayDisableOrDestroyTheButton)
{
    {
        InputFixture f;
        // Replaces the recording handler, so this press logs nothing. Disabling in the middle of
        // it must also cancel the click, leaving only "up" for the release.
        f.button->SetOnMouseDown([&](TObject*) { f.button->SetEnabled(false); });
        f.Do({Act::Enter, H, {}});
        f.Do({Act::Press, X, {}});
        f.log.clear();
        f.Do({Act::Release, X, {}});
        EXPECT_EQ(f.button->Core().State(), X);
        EXPECT_EQ(f.log, std::vector<std::string>{"up"});
    }
    // Each setter is tried on its own fixture with a handler that deletes the button.
    for (auto destroyIn : {&TLustrel::SetOnClick, &TLustrel::SetOnMouseDown, &TLustrel::SetOnStopShadow,
                           &TLustrel::SetOnMouseEnter}) {
        InputFixture f;
        (f.button->*destroyIn)([&](TObject*) {
            delete f.button;
            f.button = nullptr;
        });
        // Two clicks are needed: enter, press and the first release reach three of the handlers,
        // but OnStopShadow fires only when the second click cuts the first shadow short.
        for (Act act : {Act::Enter, Act::Press, Act::Release, Act::Press, Act::Release}) {
            // Do uses the button pointer, so the loop has to end once a handler has cleared it.
            if (!f.button) break;
            f.Do({act, N, {}});
        }
        EXPECT_EQ(f.button, nullptr) << "the handler ran";
    }
    {
        InputFixture f; // a keyboard click whose OnClick frees the button
        f.button->SetOnClick([&](TObject*) {
            delete f.button;
            f.button = nullptr;
        });
        f.Do({Act::Focus, F, {}});
        f.Do({Act::Down, D, {}});
        // The click comes before the keyup event, so the button is deleted while its KeyUp is
        // still running.
        f.Do({Act::Up, F, {}});
        EXPECT_EQ(f.button, nullptr);
    }
}

} // namespace
