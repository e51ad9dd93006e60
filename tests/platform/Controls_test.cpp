/*
 * Exercises component ownership, windowed controls, regions, the timer and the component palette
 * through their public calls. Small subclasses make hidden steps visible: one logs its own
 * destruction, the other counts window creation messages. Owned objects are made with plain new
 * and released by their owner, so an owner on the stack cleans up at the end of its test. The
 * control tests need the application object to exist, because they create real Qt widgets.
 */
#include "Controls.h"
#include "ExtCtrls.h"
#include "Registry.h"

#include "Lustrel.h"

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QDeadlineTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

namespace {

// Writes its name from its destructor body, which C++ runs before the base destructor. The log is
// held by reference and has to outlive the component.
struct Logged : TComponent {
    Logged(TComponent* owner, std::string name, std::vector<std::string>& log) : TComponent(owner), FLog(log)
    {
        SetName(std::move(name));
    }
    ~Logged() override { FLog.push_back(Name()); }
    std::vector<std::string>& FLog;
};

TEST(Component, OwnerReleasesNewestFirstAndForgetsFreedOnes)
{
    std::vector<std::string> log;
    {
        TComponent owner(nullptr);
        new Logged(&owner, "a", log);
        auto* b = new Logged(&owner, "b", log);
        new Logged(b, "b1", log);
        new Logged(&owner, "c", log);
        EXPECT_EQ(owner.FindComponent("b"), b);
        EXPECT_EQ(owner.FindComponent("b1"), nullptr);
        // Deleting b logs "b" and then "b1", and takes b off the owner's list. The block's end
        // then releases the remaining c and a, newest first.
        delete b;
        EXPECT_EQ(owner.ComponentCount(), 2);
        EXPECT_EQ(owner.FindComponent("b"), nullptr);
    }
    EXPECT_EQ(log, (std::vector<std::string>{"b", "b1", "c", "a"})); // each logs before its own components go
}

// Counts WM_CREATE on its way to the base class, which must still receive the message.
struct Created : TWinControl {
    using TWinControl::TWinControl;
    int creations = 0;
    void Dispatch(TMessage& message) override
    {
        if (message.Msg == WM_CREATE) ++creations;
        TWinControl::Dispatch(message);
    }
};

TEST(WinControl, WindowsAreCreatedOnDemandParentFirst)
{
    TWinControl form(nullptr);
    auto* child = new Created(&form);
    child->SetParent(&form);
    child->SetBounds(3, 4, 50, 20);
    EXPECT_FALSE(form.HandleAllocated());
    // Asking for the child's handle forces the form's window first, since the child's widget needs
    // it as parent.
    child->Handle();
    EXPECT_TRUE(form.HandleAllocated());
    EXPECT_EQ(child->Widget()->parentWidget(), form.Widget());
    EXPECT_EQ(child->Widget()->geometry(), QRect(3, 4, 50, 20));
    EXPECT_EQ(child->creations, 1);
    child->SetParent(nullptr); // leaving the parent destroys the window; the next use makes a new one
    child->SetParent(&form);
    EXPECT_EQ(child->creations, 2);
    auto* late = new Created(&form);
    late->SetParent(&form); // a parent with a window gives its new child one at once
    EXPECT_EQ(late->creations, 1);
    EXPECT_EQ(late->TabOrder(), 1);
    late->SetTabOrder(0);
    EXPECT_EQ(child->TabOrder(), 1);
}

TEST(WinControl, TabAndShiftTabWalkTabStopsInTabOrder)
{
    TWinControl form(nullptr);
    form.SetBounds(0, 0, 200, 200);
    std::vector<TWinControl*> controls;
    for (int i = 0; i < 4; ++i) {
        auto* c = new TWinControl(&form);
        c->SetParent(&form);
        c->SetBounds(0, 40 * i, 50, 30);
        c->SetTabStop(i != 2);
        controls.push_back(c);
    }
    // Tab from 3 visits 0 and 1, skips 2, wraps to 3 and reaches 0. Shift+Tab from there gives 3,
    // 1, 0.
    controls[3]->SetTabOrder(0); // order: 3, 0, 1, 2 (2 is no tab stop)
    form.CreateHandleTree();
    form.Widget()->show();
    // Qt reports a focus widget only within the active window, and press() sends its keys to that
    // widget.
    QApplication::setActiveWindow(form.Widget());
    controls[3]->SetFocus();
    auto press = [&](Qt::Key key, Qt::KeyboardModifiers modifiers) {
        QKeyEvent event(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(QApplication::focusWidget(), &event);
    };
    auto focused = [&] {
        for (int i = 0; i < 4; ++i)
            if (controls[i]->Focused()) return i;
        return -1;
    };
    std::vector<int> walk;
    for (int i = 0; i < 4; ++i) {
        press(Qt::Key_Tab, Qt::NoModifier);
        walk.push_back(focused());
    }
    EXPECT_EQ(walk, (std::vector<int>{0, 1, 3, 0}));
    walk.clear();
    for (int i = 0; i < 3; ++i) {
        press(Qt::Key_Backtab, Qt::ShiftModifier);
        walk.push_back(focused());
    }
    EXPECT_EQ(walk, (std::vector<int>{3, 1, 0}));
}

TEST(Regions, RoundRectangleCutsOnePixelAtEachCorner)
{
    // The far edges lie one pixel further in than with CreateRectRgn: 6 by 5 here covers what 5 by
    // 4 covers there, less the corners.
    HRGN round = CreateRoundRectRgn(0, 0, 6, 5, 2, 2); // covers 5 x 4
    std::vector<std::string> mask;
    for (int y = -1; y <= 4; ++y) {
        mask.emplace_back();
        for (int x = -1; x <= 5; ++x) mask.back() += PtInRegion(round.get(), x, y) ? '#' : '.';
    }
    EXPECT_EQ(mask, (std::vector<std::string>{".......", "..###..", ".#####.", ".#####.", "..###..", "......."}));
    HRGN rect = CreateRectRgn(0, 0, 5, 4);
    EXPECT_TRUE(PtInRegion(rect.get(), 0, 0));
    EXPECT_TRUE(PtInRegion(rect.get(), 4, 3));
    EXPECT_FALSE(PtInRegion(rect.get(), 5, 3));
}

TEST(Timer, TicksOnlyWhileEnabledWithAHandlerAndSurvivesItsOwnersRelease)
{
    auto* owner = new TComponent(nullptr);
    auto* timer = new TTimer(owner);
    EXPECT_TRUE(timer->Enabled());
    EXPECT_EQ(timer->Interval(), 1000u);
    int ticks = 0;
    timer->SetInterval(1);
    timer->SetOnTimer([&](TObject* sender) {
        EXPECT_EQ(sender, timer);
        ++ticks;
        // The count goes up before the delete, and nothing captured is touched after it.
        delete owner; // frees the timer inside its own tick
    });
    // Bounds the wait to five seconds, so a timer that never fires fails the test instead of
    // hanging it.
    const QDeadlineTimer deadline(5000);
    while (ticks == 0 && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    EXPECT_EQ(ticks, 1);
    // Delivers deferred deletions left over from the tick, which processEvents may leave pending
    // outside a running event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(Palette, RegisterPutsTheButtonOnTheSamplesPage)
{
    Register();
    const auto classes = PaletteClasses("Samples");
    // A count of exactly 1 also catches a class listed twice on the page.
    EXPECT_EQ(std::count(classes.begin(), classes.end(), "TLustrel"), 1);
    const TComponentClass* found = FindClass("TLustrel");
    ASSERT_NE(found, nullptr);
    TComponent owner(nullptr);
    TComponent* made = found->Create(&owner);
    EXPECT_NE(dynamic_cast<TLustrel*>(made), nullptr);
    EXPECT_EQ(made->Owner(), &owner);
}

} // namespace
