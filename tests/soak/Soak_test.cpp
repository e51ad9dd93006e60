// The demo's form driven for many cycles by random input on a clock moved by hand: every animation must end
// with nothing left behind, and memory must stay flat. LUSTREL_SOAK_CYCLES sets the number of cycles (the
// default is a short run for the suite; 10000 is the long run done by hand, which also checks memory).

#include <lustrel/components/Resources.h>
#include <lustrel/windows/TimerDriver.h>
#include "HelperWindows_p.h"
#include "Unit1.h"
#include "support/ButtonCoreProbe.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
// GCC announces the address sanitizer with a macro and Clang through __has_feature, so both routes
// end in this one name. It is read near the end of the test, where it switches off the limit on
// memory growth.
#define LUSTREL_SOAK_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// The __has_feature test sits in its own nested #if because a compiler without that operator could
// not parse it in the same condition as defined().
#define LUSTREL_SOAK_ASAN 1
#endif
#endif

using namespace lustrel;

namespace {

constexpr int kShortRun = 500;
// It is also the baseline for the growth check, which is made only in runs of at least ten times
// this many cycles.
constexpr int kMemoryFrom = 1000; // the first cycles fill caches (fonts, text layouts, pools)
[[maybe_unused]] constexpr long kMaxGrowthKiB = 1024; // checked where no sanitizer holds freed memory

// atoi gives 0 for text that does not start with a number, so an unset variable, "abc", "0" and
// "-5" all fall back to the short run of 500.
int Cycles()
{
    const char* text = std::getenv("LUSTREL_SOAK_CYCLES");
    const int cycles = text ? std::atoi(text) : 0;
    return cycles > 0 ? cycles : kShortRun;
}

// The second field of statm is the resident size in pages. With 4096-byte pages the factor is 4,
// so 2500 pages give 10000 KiB. If the file cannot be read, the result is 0.
long ResidentKiB()
{
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

enum class Act { Enter, Leave, Click, DragOff, Tab, BackTab, Space, Return, Wait };
// Must equal the number of enumerators in Act: the test draws 0 to kActs - 1 and casts it. An act
// added without raising this would never be drawn.
constexpr int kActs = 9;

// Holds the demo form, the hand-moved clock and the helpers that turn an Act into Qt events. The
// vectors clicks and stops run parallel to buttons: index i means the same button in all three.
struct SoakTest : ::testing::Test {
    TManualClock clock; // first: it outlives the form's timers
    TApplication application;
    std::vector<TLustrel*> buttons;
    std::vector<int> clicks, stops;
    // The widget that last got an Enter without a Leave, or null while the pointer is outside the
    // buttons. It keeps Enter and Leave strictly paired.
    QWidget* pointerIn = nullptr;

    SoakTest()
    {
        RegisterResourceFile("TFORM1", LUSTREL_DEMO_FORM);
        application.Initialize();
        application.CreateForm(Form1);
        Form1->Show();
        // Qt gives keyboard focus within the active window. Without one, focusWidget() could
        // return null and the keyboard acts would do nothing.
        QApplication::setActiveWindow(Form1->Widget());
        buttons = {Form1->Lustrel1, Form1->Lustrel2, Form1->Lustrel3, Form1->Lustrel4,
                   Form1->Lustrel5, Form1->Lustrel6, Form1->Lustrel8};
        // Both counters get their full size before the handlers below are attached, since those
        // write to element i directly.
        clicks.assign(buttons.size(), 0);
        stops.assign(buttons.size(), 0);
        for (size_t i = 0; i < buttons.size(); ++i) {
            buttons[i]->SetOnClick([this, i](TObject*) { ++clicks[i]; });
            buttons[i]->SetOnStopShadow([this, i](TObject*) { ++stops[i]; });
        }
    }
    // Clears the global pointer before the members go. They are then destroyed in reverse order,
    // application before clock.
    ~SoakTest() override { Form1 = nullptr; }

    static void Send(QWidget* widget, QEvent* event) { QApplication::sendEvent(widget, event); }

    // Null means away from the buttons. Moving to the widget already under the pointer sends
    // nothing, so an Enter is not repeated without a Leave in between.
    void MoveTo(QWidget* widget)
    {
        if (pointerIn == widget) return;
        if (pointerIn) {
            QEvent leave(QEvent::Leave);
            Send(pointerIn, &leave);
        }
        pointerIn = widget;
        if (widget) {
            const QPointF at(widget->width() / 2, widget->height() / 2);
            QEnterEvent enter(at, at, widget->mapToGlobal(at));
            Send(widget, &enter);
        }
    }

    void Mouse(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButtons held)
    {
        // Qt expects the button that caused the event, which a move does not have, and separately
        // those held after it: left for a press, none for a release.
        QMouseEvent event(type, at, widget->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                          held, Qt::NoModifier);
        Send(widget, &event);
    }

    // The focused widget is looked up again before the release, so after Tab the press and the
    // release reach different buttons, as they do with a real keyboard.
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget* target = QApplication::focusWidget();
        if (!target) return;
        QKeyEvent press(QEvent::KeyPress, key, modifiers);
        Send(target, &press);
        target = QApplication::focusWidget(); // Tab moved it
        if (!target) return;
        QKeyEvent release(QEvent::KeyRelease, key, modifiers);
        Send(target, &release);
    }

    // The pointer acts Enter, Click and DragOff use the given button. The keyboard acts go to
    // whichever widget has the focus, and Leave and Wait concern no particular button.
    void Do(Act act, TLustrel* button, std::mt19937& random)
    {
        QWidget* widget = button->Widget();
        const QPoint centre(widget->width() / 2, widget->height() / 2);
        switch (act) {
        case Act::Enter: MoveTo(widget); break;
        case Act::Leave: MoveTo(nullptr); break;
        case Act::Click:
            MoveTo(widget);
            Mouse(widget, QEvent::MouseButtonPress, centre, Qt::LeftButton);
            clock.Advance(std::uniform_int_distribution<uint32_t>(0, 40)(random));
            Mouse(widget, QEvent::MouseButtonRelease, centre, Qt::NoButton);
            break;
        case Act::DragOff: {
            // Pressed, dragged out and released outside: no click.
            MoveTo(widget);
            Mouse(widget, QEvent::MouseButtonPress, centre, Qt::LeftButton);
            // The move and release still go to the pressed widget, with a point 30 pixels past its
            // right edge, because Qt keeps sending mouse events to the widget where the press
            // began.
            const QPoint outside(widget->width() + 30, centre.y());
            Mouse(widget, QEvent::MouseMove, outside, Qt::LeftButton);
            clock.Advance(std::uniform_int_distribution<uint32_t>(0, 40)(random));
            Mouse(widget, QEvent::MouseButtonRelease, outside, Qt::NoButton);
            QEvent leave(QEvent::Leave); // Qt's own leave after the release
            Send(widget, &leave);
            // The Leave was sent by hand, so the record is cleared here as well. Otherwise the
            // next MoveTo would send a second Leave, or skip the Enter for this same button.
            pointerIn = nullptr;
            break;
        }
        case Act::Tab: Key(Qt::Key_Tab); break;
        case Act::BackTab: Key(Qt::Key_Backtab, Qt::ShiftModifier); break;
        case Act::Space: Key(Qt::Key_Space); break;
        case Act::Return: Key(Qt::Key_Return); break;
        case Act::Wait: clock.Advance(std::uniform_int_distribution<uint32_t>(100, 400)(random)); break;
        }
    }

    // What must hold after any step; empty when it does.
    std::string Broken() const
    {
        int shadows = 0;
        for (TLustrel* b : buttons) {
            // The enabled timer is the reference: the shadow's window and bitmap must exist
            // exactly while it runs.
            const bool shadowing = TButtonCoreProbe::ShadowTimer(b->Core())->Enabled();
            if (shadowing != (b->ShadowWnd() != nullptr) || shadowing != (TButtonCoreProbe::ShadowBitmap(b->Core()) != nullptr))
                return b->Name() + ": shadow timer, window and bitmap disagree";
            // The timer's own flag and the clock's list are compared, as an enabled timer missing
            // from the clock would never tick and its animation would never end.
            if (shadowing != clock.Scheduled(TButtonCoreProbe::ShadowTimer(b->Core()))) return b->Name() + ": shadow timer not on the clock";
            if (TButtonCoreProbe::HoverTimer(b->Core())->Enabled() != (TButtonCoreProbe::HoverBitmap(b->Core()) != nullptr))
                return b->Name() + ": fade timer and bitmap disagree";
            if (TButtonCoreProbe::HoverTimer(b->Core())->Enabled() != clock.Scheduled(TButtonCoreProbe::HoverTimer(b->Core())))
                return b->Name() + ": fade timer not on the clock";
            // This holds one way only: a button with the focus may still show another look, such
            // as hover or down.
            if (b->Core().State() == TLustrel::bsFocused && !b->Focused()) return b->Name() + ": focused look without focus";
            if (!b->Enabled() && b->Core().State() != TLustrel::bsDisabled) return b->Name() + ": disabled button changed";
            if (b->ComponentCount() != 2) return b->Name() + ": owns " + std::to_string(b->ComponentCount());
            shadows += shadowing;
        }
        // Counting catches a window that no button points to any more: three windows for two
        // running shadows is a leak.
        if (HelperWindowCount() != shadows)
            return std::to_string(HelperWindowCount()) + " helper windows for " + std::to_string(shadows) + " shadows";
        return {};
    }
};

TEST_F(SoakTest, RandomInputLeavesNothingBehind)
{
    const int cycles = Cycles();
    // Windows already waiting for deletion go first, so that they do not inflate the baseline
    // count of top-level widgets.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const int topLevels = static_cast<int>(QApplication::topLevelWidgets().size());
    std::vector<const TRegion*> regions;
    for (TLustrel* b : buttons) regions.push_back(GetWindowRgn(b->Handle()));

    // The fixed seed makes a run repeatable, so the cycle and act in a failure message can be
    // reached again with the same standard library.
    std::mt19937 random(20240614);
    std::vector<size_t> order(buttons.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    long residentFrom = 0;
    for (int cycle = 1; cycle <= cycles; ++cycle) {
        // One step on each button, in a shuffled order, with time passing at random in between.
        std::shuffle(order.begin(), order.end(), random);
        for (size_t index : order) {
            const Act act = static_cast<Act>(std::uniform_int_distribution<int>(0, kActs - 1)(random));
            Do(act, buttons[index], random);
            // Moves the clock by 0 to 120 in steps of ten, so the next act often lands in the
            // middle of an animation.
            clock.Advance(std::uniform_int_distribution<uint32_t>(0, 12)(random) * 10);
            const std::string broken = Broken();
            ASSERT_TRUE(broken.empty()) << broken << " (cycle " << cycle << ", act " << int(act) << ", "
                                        << buttons[index]->Name() << ")";
        }
        // As the message loop does between inputs: queued window-system events (exposures of the shadow windows
        // shown meanwhile) are handled and windows that ended inside their own events are deleted.
        QApplication::processEvents();
        // No event loop is running here, and processEvents leaves deferred deletions alone, so
        // they have to be asked for by type.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (cycle == kMemoryFrom) residentFrom = ResidentKiB();
        if (cycles >= 10 * kMemoryFrom && cycle % kMemoryFrom == 0)
            std::printf("cycle %d: resident %ld KiB\n", cycle, ResidentKiB());
    }

    MoveTo(nullptr);
    // With the pointer away, this lets the fades and shadows still running finish before the final
    // checks.
    clock.Advance(1000);
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Broken() also accepts an animation that is consistently running, hence the separate checks
    // below that the timers are stopped and the bitmaps gone.
    EXPECT_EQ(Broken(), "");
    EXPECT_EQ(HelperWindowCount(), 0);
    EXPECT_EQ(static_cast<int>(QApplication::topLevelWidgets().size()), topLevels);
    for (size_t i = 0; i < buttons.size(); ++i) {
        TLustrel* b = buttons[i];
        SCOPED_TRACE(b->Name());
        EXPECT_FALSE(TButtonCoreProbe::HoverTimer(b->Core())->Enabled());
        EXPECT_FALSE(TButtonCoreProbe::ShadowTimer(b->Core())->Enabled());
        EXPECT_EQ(TButtonCoreProbe::HoverBitmap(b->Core()), nullptr);
        EXPECT_EQ(TButtonCoreProbe::ShadowBitmap(b->Core()), nullptr);
        EXPECT_EQ(GetWindowRgn(b->Handle()), regions[i]); // the shape made at start-up, never replaced
        EXPECT_EQ(stops[i], clicks[i]) << "each click's shadow ends once";
        // Hover and down need the pointer, which has left. The focused look may remain, as the
        // focus stays where Tab put it.
        EXPECT_NE(b->Core().State(), TLustrel::bsHover);
        EXPECT_NE(b->Core().State(), TLustrel::bsDown);
    }
    int total = 0;
    for (int n : clicks) total += n;
    std::printf("%d cycles: %d clicks, each shadow ended once\n", cycles, total);
    // Every enabled button was clicked and the disabled one never.
    for (size_t i = 0; i < buttons.size(); ++i) EXPECT_EQ(clicks[i] > 0, buttons[i]->Enabled()) << i;

    if (cycles >= 10 * kMemoryFrom) {
        const long residentTo = ResidentKiB();
        std::printf("resident at cycle %d: %ld KiB, at cycle %d: %ld KiB, growth %ld KiB\n", kMemoryFrom,
                    residentFrom, cycles, residentTo, residentTo - residentFrom);
#ifndef LUSTREL_SOAK_ASAN // the sanitizer's quarantine holds freed memory on purpose
        EXPECT_LT(residentTo - residentFrom, kMaxGrowthKiB);
#endif
    }
}

} // namespace
