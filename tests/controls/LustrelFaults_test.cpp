// Faults around the animations, with input arriving as Qt events at the windows: owners destroyed while an
// animation runs, resizes, handlers that throw, free their button or form, or click another button.

#include <lustrel/components/Forms.h>
#include <lustrel/Lustrel.h>
#include "HelperWindows_p.h"
#include "support/Gradients.h"
#include "support/MessageRecorder.h"
#include "support/ButtonCoreProbe.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

using namespace lustrel;

namespace {

// The hover colour differs from the one shared by the other looks, so entering the button gives
// the fade two colours to move between.
constexpr TColor kFace = RGB(40, 160, 90), kHoverFace = RGB(250, 30, 120);

int TopLevelCount()
{
    // Widgets given to deleteLater stay alive until this event is delivered, and would otherwise
    // be counted as leftovers.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return static_cast<int>(QApplication::topLevelWidgets().size());
}

// A shown, active form with two buttons, A and B, on a clock the test moves; every event is logged.
struct FaultFixture {
    // Members are destroyed in reverse order, so the clock, declared first, outlives the rest of
    // the fixture.
    TManualClock clock;
    TApplication application;
    MessageRecorder messages;
    // Initialised before the constructor body makes the form, so it is the count that must be
    // reached again once the form is gone.
    int topLevels = TopLevelCount();
    TForm* form = nullptr;
    TLustrel* a = nullptr;
    TLustrel* b = nullptr;
    std::vector<std::string> log;

    FaultFixture()
    {
        application.Initialize();
        form = new TForm(nullptr);
        form->SetBounds(100, 80, 300, 120);
        a = Add("A", 20, 30);
        b = Add("B", 20, 70);
        form->Show();
        QApplication::setActiveWindow(form->Widget());
        b->SetFocus(); // A starts without the focus
    }
    ~FaultFixture()
    {
        // Runs whatever the test did, so a test that deletes the form itself must set this pointer
        // to null, which makes the delete harmless.
        delete form;
        // Gives a timer that outlived its button the chance to fire before the windows are
        // counted.
        clock.Advance(500);
        EXPECT_EQ(HelperWindowCount(), 0);
        EXPECT_EQ(TopLevelCount(), topLevels);
    }

    TLustrel* Add(const std::string& name, int left, int top)
    {
        auto* button = new TLustrel(form);
        button->SetName(name);
        button->SetParent(form);
        button->SetBounds(left, top, 97, 25);
        button->SetRound(true);
        button->SetTabStop(true);
        for (TCoolGradient* g : {button->NormalGradient(), button->FocusedGradient(), button->DownGradient()})
            g->SetStoredString(FlatGradient(kFace));
        button->HoverGradient()->SetStoredString(FlatGradient(kHoverFace));
        // The name is captured by value because the handlers run long after Add has returned; the
        // event word is a string literal and can stay a pointer. Clicks and shadow ends are what
        // gets logged, which leaves the other handlers free for the tests to install.
        auto record = [this, name](const char* what) {
            return [this, name, what](TObject*) { log.push_back(name + " " + what); };
        };
        button->SetOnClick(record("click"));
        button->SetOnStopShadow(record("stop"));
        return button;
    }

    // Input as the window system delivers it to a button's window.
    static void Send(TLustrel* button, QEvent&& event) { QApplication::sendEvent(button->Widget(), &event); }
    // A temporary event is enough because sendEvent delivers it before returning. By the same
    // token, the button's handlers have run, and may have freed it, when one of these helpers
    // comes back.
    static void Enter(TLustrel* button) { Send(button, QEnterEvent({5, 5}, {5, 5}, {5, 5})); }
    static void Leave(TLustrel* button) { Send(button, QEvent(QEvent::Leave)); }
    static void Mouse(TLustrel* button, QEvent::Type type)
    {
        const QPointF at(5, 5);
        // Qt's held buttons leave out the one just released, so a release reports none while a
        // press reports the left one.
        const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
        Send(button, QMouseEvent(type, at, button->Widget()->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier));
    }
    static void Press(TLustrel* button) { Mouse(button, QEvent::MouseButtonPress); }
    static void Release(TLustrel* button) { Mouse(button, QEvent::MouseButtonRelease); }
    // Holds one pointer through three events, so the button has to survive the enter and the
    // press. Tests whose handlers free it earlier send the events one by one and look at the
    // fixture's pointer in between.
    static void Click(TLustrel* button)
    {
        Enter(button);
        Press(button);
        Release(button);
    }
    static void Key(TLustrel* button, QEvent::Type type) { Send(button, QKeyEvent(type, Qt::Key_Space, Qt::NoModifier)); }
    // Clicks without the pointer entering, which lets a row start the shadow apart from the hover
    // fade.
    static void Space(TLustrel* button)
    {
        button->SetFocus();
        Key(button, QEvent::KeyPress);
        Key(button, QEvent::KeyRelease);
    }
    // Thirty ticks, the usual argument, outlast a shadow: it starts at step 100 and stands at 85
    // after three ticks, so at 5 a tick it needs about 20.
    void Tick(int ticks = 1) { clock.Advance(kAnimationInterval * ticks); }
};

// The parts of a button that must agree whatever happened to it.
void ExpectConsistent(const TLustrel* button, const TManualClock& clock)
{
    SCOPED_TRACE(button->Name());
    // The shadow timer is the reference: the shadow window, its bitmap and the clock's schedule
    // must all be there while it is enabled and all be gone when it is not. A window without a
    // timer would stay on screen, and a timer without its bitmap would have nothing to draw.
    const bool shadowing = TButtonCoreProbe::ShadowTimer(button->Core())->Enabled();
    EXPECT_EQ(shadowing, button->ShadowWnd() != nullptr);
    EXPECT_EQ(shadowing, TButtonCoreProbe::ShadowBitmap(button->Core()) != nullptr);
    EXPECT_EQ(shadowing, clock.Scheduled(TButtonCoreProbe::ShadowTimer(button->Core())));
    // The fade has no window to compare, so the timer is matched with its bitmap and the clock
    // alone.
    EXPECT_EQ(TButtonCoreProbe::HoverTimer(button->Core())->Enabled(), TButtonCoreProbe::HoverBitmap(button->Core()) != nullptr);
    EXPECT_EQ(TButtonCoreProbe::HoverTimer(button->Core())->Enabled(), clock.Scheduled(TButtonCoreProbe::HoverTimer(button->Core())));
}

// Owners destroyed while animations run -------------------------------------------------------------------

struct Destruction {
    const char* name;
    bool wholeForm; // else the button alone
    // Must leave the fade or the shadow of A running for at least three ticks, which the test
    // asserts before it destroys anything.
    std::function<void(FaultFixture&)> start;
};

TEST(LustrelFaults, DestroyedMidAnimationStopsEveryTickSilently)
{
    const Destruction rows[] = {
        {"form mid-fade", true, [](FaultFixture& f) { f.Enter(f.a); }},
        {"form mid-shadow", true, [](FaultFixture& f) { f.Space(f.a); }},
        {"form mid-fade-and-shadow", true, [](FaultFixture& f) { f.Click(f.a); }},
        {"button mid-fade-and-shadow", false, [](FaultFixture& f) { f.Click(f.a); }},
    };
    for (const Destruction& row : rows) {
        SCOPED_TRACE(row.name);
        FaultFixture f;
        row.start(f);
        f.Tick(3);
        ASSERT_TRUE(TButtonCoreProbe::HoverTimer(f.a->Core())->Enabled() || TButtonCoreProbe::ShadowTimer(f.a->Core())->Enabled());
        // Collected before the delete because the core that hands them out goes with the button;
        // afterwards they serve to ask the clock whether it still holds them.
        const TTimer* timers[] = {TButtonCoreProbe::HoverTimer(f.a->Core()), TButtonCoreProbe::ShadowTimer(f.a->Core())};
        // Starting a shadow has already logged a click, and the later check is for events during
        // or after destruction.
        f.log.clear();
        if (row.wholeForm) {
            delete f.form;
            // Keeps the fixture's destructor from deleting the form a second time. A and B went
            // with it, so the rest of the row may not touch them.
            f.form = nullptr;
        } else {
            delete f.a;
        }
        for (const TTimer* timer : timers) EXPECT_FALSE(f.clock.Scheduled(timer));
        EXPECT_EQ(HelperWindowCount(), 0);
        f.Tick(30); // the sanitizer build reports a tick on freed memory
        EXPECT_TRUE(f.log.empty()) << "no event from a button being destroyed";
        // B exists only in the row that deletes the button alone; it shows that the form and the
        // clock still serve the other controls.
        if (!row.wholeForm) {
            f.Click(f.b); // the form goes on
            f.Tick(30);
            EXPECT_EQ(f.log, (std::vector<std::string>{"B click", "B stop"}));
        }
    }
}

// Resizes while animations run -----------------------------------------------------------------------------

struct Resizing {
    bool shadow; // else the fade
    int width, height;
};

TEST(LustrelFaults, AResizeMidAnimationIsFollowedToACleanEnd)
{
    // Sizes 0x0 and 1x1 leave a running animation next to nothing to draw on, while 160x40
    // outgrows the original 97x25.
    const Resizing rows[] = {{false, 0, 0}, {false, 1, 1}, {true, 0, 0}, {true, 1, 1}, {true, 160, 40}};
    for (const Resizing& row : rows) {
        SCOPED_TRACE(std::string(row.shadow ? "shadow " : "fade ") + std::to_string(row.width) + "x" +
                     std::to_string(row.height));
        FaultFixture f;
        if (row.shadow) f.Space(f.a);
        else f.Enter(f.a);
        // Two ticks take the shadow from 100 to 90, so the tick after the resize is the one that
        // reaches 85.
        f.Tick(2);
        f.a->SetBounds(20, 30, row.width, row.height);
        f.Tick();
        ExpectConsistent(f.a, f.clock);
        if (row.shadow) {
            // a = 85: the window follows the new size from this tick on.
            const TShadowFrame frame = ShadowFrame(esPerspective, 85, row.width, row.height);
            const TPoint origin = f.a->ClientToScreen(Point(0, 0));
            TRect shown;
            ASSERT_TRUE(GetWindowRect(f.a->ShadowWnd(), &shown));
            // The shadow window spreads past the button by Dx at both sides and by Dy above and
            // below. For the 160x40 row it is therefore 160 + 2 * Dx wide and 40 + 2 * Dy high,
            // with the button in its middle.
            EXPECT_EQ(shown, Rect(origin.X - frame.Dx, origin.Y - frame.Dy, origin.X + row.width + frame.Dx,
                                  origin.Y + row.height + frame.Dy));
        }
        f.Tick(30);
        ExpectConsistent(f.a, f.clock);
        EXPECT_EQ(HelperWindowCount(), 0);
        // The fade reports neither a click nor a shadow end, so its rows must leave the log empty.
        const std::vector<std::string> events =
            row.shadow ? std::vector<std::string>{"A click", "A stop"} : std::vector<std::string>{};
        EXPECT_EQ(f.log, events);
        // GoogleTest evaluates the streamed text only on failure, so front() is not called on an
        // empty vector.
        EXPECT_TRUE(f.messages.shown.empty()) << f.messages.shown.front();
    }
}

// A new window while both animations run, whose reported shadow end frees the button.
TEST(LustrelFaults, ANewWindowWhoseShadowEndFreesTheButtonIsSafe)
{
    FaultFixture f;
    f.Click(f.a);
    // Both animations have to be under way, as there would be no shadow end to report otherwise.
    f.Tick(2);
    f.a->SetOnStopShadow([&](TObject*) {
        f.log.push_back("A stop, freed");
        delete f.a;
        f.a = nullptr;
    });
    f.a->SetParent(nullptr);
    f.a->SetParent(f.form); // the window is made again; its creation ends the shadow
    // Only the handler sets this to null, so the check also proves that the shadow end was
    // reported during the calls above.
    EXPECT_EQ(f.a, nullptr);
    EXPECT_EQ(f.log, (std::vector<std::string>{"A click", "A stop, freed"}));
    EXPECT_EQ(HelperWindowCount(), 0);
    // B alone is left, so the button took itself off the form although it was freed while being
    // given its parent.
    EXPECT_EQ(f.form->ControlCount(), 1);
    // Nothing of the freed button may still be scheduled when these ticks come.
    f.Tick(30);
}

// Handlers that throw ----------------------------------------------------------------------------------------

struct Throwing {
    const char* name;
    // A pointer to the setter lets one loop install the same handler for whichever event the row
    // names.
    void (TLustrel::*install)(TNotifyEvent);
    std::function<void(FaultFixture&)> act;
    std::function<void()> raise;
    const char* shown;
};

TEST(LustrelFaults, AThrowingHandlerIsShownAndTheButtonGoesOn)
{
    const auto exception = [] { throw Exception("from a handler"); };
    const auto standard = [] { throw std::runtime_error("standard"); };
    // An int belongs to no exception class, so this one gets past any catch written for Exception
    // or std::exception.
    const auto other = [] { throw 42; };
    const auto click = [](FaultFixture& f) { f.Click(f.a); };
    const auto space = [](FaultFixture& f) { f.Space(f.a); };
    // The last row presses again after three ticks, while the first shadow still runs, so its end
    // is reported from within the second click and not from a timer tick.
    const Throwing rows[] = {
        {"enter", &TLustrel::SetOnMouseEnter, [](FaultFixture& f) { f.Enter(f.a); }, exception, "from a handler"},
        {"leave", &TLustrel::SetOnMouseLeave, [](FaultFixture& f) { f.Enter(f.a); f.Leave(f.a); }, standard,
         "standard"},
        {"mouse down", &TLustrel::SetOnMouseDown, click, exception, "from a handler"},
        {"mouse click", &TLustrel::SetOnClick, click, standard, "standard"},
        {"mouse up", &TLustrel::SetOnMouseUp, click, other, ""},
        {"key down", &TLustrel::SetOnKeyDown, space, exception, "from a handler"},
        {"key click", &TLustrel::SetOnClick, space, exception, "from a handler"},
        {"key up", &TLustrel::SetOnKeyUp, space, standard, "standard"},
        {"shadow end on a tick", &TLustrel::SetOnStopShadow, [](FaultFixture& f) { f.Click(f.a); f.Tick(30); },
         exception, "from a handler"},
        {"shadow end cut short by a second click", &TLustrel::SetOnStopShadow,
         [](FaultFixture& f) { f.Click(f.a); f.Tick(3); f.Press(f.a); f.Release(f.a); }, standard, "standard"},
    };
    for (const Throwing& row : rows) {
        SCOPED_TRACE(row.name);
        FaultFixture f;
        bool thrown = false;
        (f.a->*row.install)([&](TObject*) {
            // Throws on the first call only. An event such as the shadow end can come again within
            // a row, and a second throw would spoil the count of exactly one message.
            if (thrown) return;
            thrown = true;
            row.raise();
        });
        row.act(f);
        // Without this, a row whose action never reached the handler would fail further down for a
        // misleading reason.
        ASSERT_TRUE(thrown);
        EXPECT_EQ(f.messages.shown, std::vector<std::string>{row.shown});
        ExpectConsistent(f.a, f.clock);
        // Some rows have a shadow running at this point and others do not, so the expected count
        // follows the button; a window the button no longer knows of would make it too high.
        EXPECT_EQ(HelperWindowCount(), f.a->ShadowWnd() ? 1 : 0);

        // Whatever the exception skipped, the next click, its shadow and the pointer leaving work as ever.
        f.Tick(30);
        // Ends any shadow the row left running, whose events would otherwise mix with those of the
        // click below.
        f.log.clear();
        // Installed afresh because the row may have replaced either of the fixture's logging
        // handlers with the throwing one.
        f.a->SetOnClick([&](TObject*) { f.log.push_back("A click"); });
        f.a->SetOnStopShadow([&](TObject*) { f.log.push_back("A stop"); });
        f.Click(f.a);
        // The pointer is still over A after the release, so hover shows even though A has the
        // focus; once the pointer leaves, the state falls back to focused.
        EXPECT_EQ(f.a->Core().State(), TLustrel::bsHover);
        EXPECT_EQ(HelperWindowCount(), 1);
        f.Tick(30);
        f.Leave(f.a);
        EXPECT_EQ(f.log, (std::vector<std::string>{"A click", "A stop"}));
        EXPECT_EQ(f.a->Core().State(), TLustrel::bsFocused);
        ExpectConsistent(f.a, f.clock);
        // Still the one message from the row itself, so the recovery raised nothing new.
        EXPECT_EQ(f.messages.shown.size(), 1u);
    }
}

// Handlers that free their button or its form ------------------------------------------------------------------

struct Freeing {
    const char* name;
    void (TLustrel::*install)(TNotifyEvent);
    std::function<void(FaultFixture&)> act; // stops early once the handler has run
};

TEST(LustrelFaults, AHandlerMayFreeItsButtonOrItsFormInsideAnyEvent)
{
    // Turns a list of steps into one action that looks at f.a before each step and stops once the
    // handler has set it to null. In the "shadow end" row, enter, press and release leave A alive
    // and the ticks free it; in "mouse down" the press already does.
    const auto untilFreed = [](std::vector<std::function<void(FaultFixture&)>> steps) {
        // The steps are captured by value because the parameter is gone by the time the returned
        // action runs.
        return [steps](FaultFixture& f) {
            for (const auto& step : steps) {
                if (!f.a) return;
                step(f);
            }
        };
    };
    const auto enter = [](FaultFixture& f) { f.Enter(f.a); };
    const auto leave = [](FaultFixture& f) { f.Leave(f.a); };
    const auto press = [](FaultFixture& f) { f.Press(f.a); };
    const auto release = [](FaultFixture& f) { f.Release(f.a); };
    // Focus and the two key events are separate steps, unlike in Space, so that a handler freeing
    // A on the key press stops the release from being sent.
    const auto focus = [](FaultFixture& f) { f.a->SetFocus(); };
    const auto keyDown = [](FaultFixture& f) { f.Key(f.a, QEvent::KeyPress); };
    const auto keyUp = [](FaultFixture& f) { f.Key(f.a, QEvent::KeyRelease); };
    const auto ticks = [](FaultFixture& f) { f.Tick(30); };
    const Freeing rows[] = {
        {"enter", &TLustrel::SetOnMouseEnter, untilFreed({enter})},
        {"leave", &TLustrel::SetOnMouseLeave, untilFreed({enter, leave})},
        {"mouse down", &TLustrel::SetOnMouseDown, untilFreed({enter, press})},
        {"mouse click", &TLustrel::SetOnClick, untilFreed({enter, press, release})},
        {"mouse up", &TLustrel::SetOnMouseUp, untilFreed({enter, press, release})},
        {"key down", &TLustrel::SetOnKeyDown, untilFreed({focus, keyDown})},
        {"key click", &TLustrel::SetOnClick, untilFreed({focus, keyDown, keyUp})},
        {"key up", &TLustrel::SetOnKeyUp, untilFreed({focus, keyDown, keyUp})},
        {"shadow end", &TLustrel::SetOnStopShadow, untilFreed({enter, press, release, ticks})},
    };
    // Runs the nine rows twice, each time on a new fixture: first freeing A alone, then the whole
    // form with both buttons.
    for (const bool wholeForm : {false, true}) {
        for (const Freeing& row : rows) {
            SCOPED_TRACE(std::string(row.name) + (wholeForm ? ", frees the form" : ", frees the button"));
            FaultFixture f;
            (f.a->*row.install)([&](TObject*) {
                if (wholeForm) {
                    delete f.form;
                    // The form takes B with it, so both pointers are cleared; the fixture's
                    // destructor then has nothing left to delete.
                    f.form = nullptr;
                    f.b = nullptr;
                } else {
                    delete f.a;
                }
                f.a = nullptr;
            });
            row.act(f);
            EXPECT_EQ(f.a, nullptr) << "the handler ran";
            // Freeing the button has to close its shadow window at once, without waiting for a
            // tick.
            EXPECT_EQ(HelperWindowCount(), 0);
            f.Tick(30);
            EXPECT_TRUE(f.messages.shown.empty());
            // With the form gone there is no B to click.
            if (!wholeForm) {
                f.log.clear();
                f.Click(f.b);
                f.Tick(30);
                EXPECT_EQ(f.log, (std::vector<std::string>{"B click", "B stop"}));
            }
        }
    }
}

// Handlers that re-enter -----------------------------------------------------------------------------------

TEST(LustrelFaults, AClickHandlerThatClicksAnotherButtonRunsBothShadows)
{
    FaultFixture f;
    f.a->SetOnClick([&](TObject*) {
        f.log.push_back("A click");
        // The pointer leaves A before it enters B, as it would on screen. B's click then takes the
        // focus as well, which is why A ends up in the normal state and not in hover or focused.
        f.Leave(f.a);
        f.Click(f.b);
    });
    f.Click(f.a);
    EXPECT_EQ(f.log, (std::vector<std::string>{"A click", "B click"}));
    EXPECT_TRUE(f.b->Focused());
    EXPECT_EQ(f.b->Core().State(), TLustrel::bsHover);
    EXPECT_EQ(f.a->Core().State(), TLustrel::bsNormal);
    // Each button has its own shadow window, so starting one must not close the other.
    EXPECT_EQ(HelperWindowCount(), 2);
    f.Tick(30);
    // A's shadow starts only when its click handler has returned, and by then the nested click has
    // already started B's. Both take the same number of ticks, so B's ends first.
    EXPECT_EQ(f.log, (std::vector<std::string>{"A click", "B click", "B stop", "A stop"})); // B's began first
    ExpectConsistent(f.a, f.clock);
    ExpectConsistent(f.b, f.clock);
}

TEST(LustrelFaults, AClickHandlerThatClicksItsOwnButtonEndsTheInnerShadow)
{
    FaultFixture f;
    int depth = 0;
    f.a->SetOnClick([&](TObject*) {
        f.log.push_back("A click " + std::to_string(++depth));
        // The guard lets the handler click once more at depth 1 and stops it at depth 2; without
        // it the clicks would nest without end.
        if (depth == 1) f.Click(f.a);
    });
    f.Click(f.a);
    // The inner click starts a shadow, and the outer one, on returning from the handler, ends that
    // to start its own. This is where the single "A stop" comes from.
    EXPECT_EQ(f.log, (std::vector<std::string>{"A click 1", "A click 2", "A stop"}));
    EXPECT_EQ(HelperWindowCount(), 1);
    // The full step shows that the remaining shadow is the outer click's, newly begun, and not the
    // inner one carried on.
    EXPECT_EQ(f.a->Core().ShadowStep(), 100);
    f.Tick(30);
    EXPECT_EQ(f.log.back(), "A stop");
    // Two clicks and two shadow ends: the inner shadow was cut short, the outer one ran out on the
    // ticks.
    EXPECT_EQ(f.log.size(), 4u);
    ExpectConsistent(f.a, f.clock);
}

TEST(LustrelFaults, AShadowEndThatClicksAgainChainsShadowsOneAtATime)
{
    FaultFixture f;
    int ends = 0;
    f.a->SetOnStopShadow([&](TObject*) {
        f.log.push_back("A stop");
        // The old window must be gone before its end is reported, or a click made from here would
        // have two shadows on screen.
        EXPECT_EQ(HelperWindowCount(), 0);
        // Clicks again after the first and second end and not after the third, which with the
        // opening click makes three pairs of click and stop.
        if (++ends < 3) f.Space(f.a);
    });
    f.Click(f.a);
    // Single ticks let the loop stop at the third end. Three shadows of about 20 ticks need some
    // 60, and the limit of 100 makes a broken chain fail instead of looping forever.
    for (int i = 0; i < 100 && ends < 3; ++i) f.Tick();
    EXPECT_EQ(f.log, (std::vector<std::string>{"A click", "A stop", "A click", "A stop", "A click", "A stop"}));
    EXPECT_EQ(HelperWindowCount(), 0);
    ExpectConsistent(f.a, f.clock);
}

} // namespace
