/*
 * Exercises the component tree, windowed controls, regions and the timer against real Qt widgets,
 * so a QApplication must exist before the tests run. Ownership and parentage are separate
 * relations: the constructor argument decides who deletes a component, while SetParent or
 * SetParentWidget decides which window contains its window. Events are either built by hand and
 * sent straight to a widget, or drawn from the event loop. Small subclasses count or log what
 * arrives, and the tests compare that record with the expected sequence.
 */
#include <lustrel/windows/Controls.h>
#include <lustrel/windows/ExtCtrls.h>
#include "Regions_p.h"


#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QDeadlineTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include <string>
#include <vector>

using namespace lustrel;

namespace {

struct Logged : TComponent {
    Logged(TComponent* owner, std::string name, std::vector<std::string>& log) : TComponent(owner), FLog(log)
    {
        SetName(std::move(name));
    }
    // Runs before the TComponent destructor, so the name is still readable and the entry precedes
    // those of the components this one owns.
    ~Logged() override { FLog.push_back(Name()); }
    // A reference, so the vector must outlive the components; the test declares it outside the
    // block that holds the owner.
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
        // The search covers direct components only: "b1" belongs to b, not to owner.
        EXPECT_EQ(owner.FindComponent("b1"), nullptr);
        // Deleting b directly must also take it off the owner's list, or the owner would delete it
        // again at the end of the block.
        delete b;
        EXPECT_EQ(owner.ComponentCount(), 2);
        EXPECT_EQ(owner.FindComponent("b"), nullptr);
    }
    EXPECT_EQ(log, (std::vector<std::string>{"b", "b1", "c", "a"})); // each logs before its own components go
}

struct Created : TWinControl {
    using TWinControl::TWinControl;
    int creations = 0;
    void Dispatch(TMessage& message) override
    {
        // Counts window creations, then passes the message on so that the base still handles it.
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
    // Without a window on the parent, SetParent and SetBounds only record their values; asking for
    // the child's handle then creates both windows.
    EXPECT_FALSE(form.HandleAllocated());
    child->Handle();
    EXPECT_TRUE(form.HandleAllocated());
    EXPECT_EQ(child->Widget()->parentWidget(), form.Widget());
    EXPECT_EQ(child->Widget()->geometry(), QRect(3, 4, 50, 20));
    EXPECT_EQ(child->creations, 1);
    child->SetParent(nullptr); // leaving the parent destroys the window; the next use makes a new one
    child->SetParent(&form);
    // No Handle() call is needed here: the form kept its window, so SetParent alone raises the
    // count from 1 to 2.
    EXPECT_EQ(child->creations, 2);
    auto* late = new Created(&form);
    late->SetParent(&form); // a parent with a window gives its new child one at once
    EXPECT_EQ(late->creations, 1);
    EXPECT_EQ(late->TabOrder(), 1);
    // Controls are numbered in the order they join the parent, child 0 and late 1. Moving late to
    // 0 shifts child up to 1.
    late->SetTabOrder(0);
    EXPECT_EQ(child->TabOrder(), 1);
}

// A control that overrides Resize (the button) raises no OnResize; the base raises it for every new size.
TEST(WinControl, ANewSizeOfItsWindowRaisesOnResize)
{
    TWinControl control(nullptr);
    int resized = 0;
    control.SetOnResize([&](TObject* sender) {
        EXPECT_EQ(sender, &control);
        ++resized;
    });
    control.SetBounds(0, 0, 40, 20);
    control.Handle();
    // Only the position changes, from 0,0 to 5,5. The zero expected next therefore covers three
    // cases: a size set before the window exists, the creation itself and a pure move.
    control.SetBounds(5, 5, 40, 20);
    EXPECT_EQ(resized, 0) << "a window made or moved keeps its size";
    control.SetBounds(5, 5, 60, 20);
    EXPECT_EQ(resized, 1);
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
    controls[3]->SetTabOrder(0); // order: 3, 0, 1, 2 (2 is no tab stop)
    form.CreateHandleTree();
    form.Widget()->show();
    // Qt gives keyboard focus only inside the active window, so without this the SetFocus below
    // would leave focusWidget() null.
    QApplication::setActiveWindow(form.Widget());
    controls[3]->SetFocus();
    auto press = [&](Qt::Key key, Qt::KeyboardModifiers modifiers) {
        QKeyEvent event(QEvent::KeyPress, key, modifiers);
        // The target is looked up at each press, so every step starts from the control the
        // previous one focused.
        QApplication::sendEvent(QApplication::focusWidget(), &event);
    };
    auto focused = [&] {
        for (int i = 0; i < 4; ++i)
            if (controls[i]->Focused()) return i;
        return -1;
    };
    std::vector<int> walk;
    // Starting on 3, Tab visits 0 and 1, skips 2 and wraps to 3, then 0. The backward walk
    // continues from that 0: 3, 1, 0.
    for (int i = 0; i < 4; ++i) {
        press(Qt::Key_Tab, Qt::NoModifier);
        walk.push_back(focused());
    }
    EXPECT_EQ(walk, (std::vector<int>{0, 1, 3, 0}));
    walk.clear();
    for (int i = 0; i < 3; ++i) {
        // Qt reports Shift+Tab as a key of its own, Key_Backtab, and not as Key_Tab with a
        // modifier.
        press(Qt::Key_Backtab, Qt::ShiftModifier);
        walk.push_back(focused());
    }
    EXPECT_EQ(walk, (std::vector<int>{3, 1, 0}));
}

// What the window layer hands a control, from Qt's events.
struct Recorder : TWinControl {
    using TWinControl::TWinControl;
    std::vector<std::string> log;
    void Dispatch(TMessage& message) override
    {
        if (message.Msg == CM_MOUSEENTER) log.push_back("enter");
        if (message.Msg == CM_MOUSELEAVE) log.push_back("leave");
        if (message.Msg == WM_MOUSELEAVE) log.push_back("wm-leave");
        // Messages go on to the base after logging, whereas the mouse and key overrides below end
        // with their log entry.
        TWinControl::Dispatch(message);
    }
    void MouseDown(TMouseButton b, TShiftState, int x, int y) override
    {
        log.push_back("down" + std::to_string(b) + "@" + std::to_string(x) + "," + std::to_string(y));
    }
    void MouseUp(TMouseButton b, TShiftState, int, int) override { log.push_back("up" + std::to_string(b)); }
    void KeyDown(uint16_t& key, TShiftState) override { log.push_back("keydown" + std::to_string(key)); }
    void KeyUp(uint16_t& key, TShiftState) override { log.push_back("keyup" + std::to_string(key)); }
};

TEST(WindowInput, CrossingsPressesAndKeysReachTheControl)
{
    Recorder control(nullptr);
    control.SetBounds(0, 0, 20, 10);
    // The region covers 20 x 10 pixels, exactly the control's bounds, less one pixel at each
    // corner. Pixel 19,9 is thus inside the rectangle but outside the shape.
    SetWindowRgn(control.Handle(), CreateRoundRectRgn(0, 0, 21, 11, 2, 2), false);
    QWidget* w = control.Widget();
    auto mouse = [&](QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
        QMouseEvent event(type, at, w->mapToGlobal(at), button, held, Qt::NoModifier);
        QApplication::sendEvent(w, &event);
    };
    auto key = [&](QEvent::Type type, Qt::Key k, bool repeat) {
        QKeyEvent event(type, k, Qt::NoModifier, QString(), repeat);
        QApplication::sendEvent(w, &event);
    };
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(w, &enter);
    QApplication::sendEvent(w, &enter); // reported once per crossing
    mouse(QEvent::MouseButtonPress, {5, 5}, Qt::RightButton, Qt::RightButton);
    // While a button is held, Qt keeps sending moves to the pressed widget even from outside it,
    // without Leave or Enter events. The crossings must therefore come from comparing each
    // position with the shape.
    mouse(QEvent::MouseMove, {25, 5}, Qt::NoButton, Qt::RightButton);  // held and outside
    mouse(QEvent::MouseMove, {26, 6}, Qt::NoButton, Qt::RightButton);
    mouse(QEvent::MouseMove, {5, 5}, Qt::NoButton, Qt::RightButton);   // back in
    mouse(QEvent::MouseMove, {19, 9}, Qt::NoButton, Qt::RightButton);  // the cut corner lies outside
    mouse(QEvent::MouseButtonRelease, {19, 9}, Qt::RightButton, Qt::NoButton);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(w, &leave); // Qt's own leave after the release: already reported
    // The right button logs as 1. The move to 26,6 adds nothing because the pointer was already
    // outside, and the release still arrives although it happens outside the shape.
    EXPECT_EQ(control.log, (std::vector<std::string>{"enter", "down1@5,5", "leave", "enter", "leave", "up1"}));

    control.log.clear();
    key(QEvent::KeyPress, Qt::Key_Space, false);
    key(QEvent::KeyRelease, Qt::Key_Space, true); // a held key repeats its press only
    key(QEvent::KeyPress, Qt::Key_Space, true);
    key(QEvent::KeyRelease, Qt::Key_Space, false);
    key(QEvent::KeyPress, Qt::Key_Return, false);
    key(QEvent::KeyPress, Qt::Key_A, false);
    key(QEvent::KeyPress, Qt::Key_F1, false);
    // The codes are Windows virtual keys: 13 for Return, 112 for F1. Qt's own values for these two
    // lie above 0x01000000 and would not fit the uint16_t parameter.
    EXPECT_EQ(control.log, (std::vector<std::string>{"keydown32", "keydown32", "keyup32", "keydown13", "keydown65",
                                                     "keydown112"}));

    control.log.clear();
    TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, control.Handle(), 0};
    EXPECT_TRUE(_TrackMouseEvent(&track));
    QApplication::sendEvent(w, &enter);
    QApplication::sendEvent(w, &leave);
    QApplication::sendEvent(w, &enter);
    QApplication::sendEvent(w, &leave); // the request covers one leave
    // WM_MOUSELEAVE follows CM_MOUSELEAVE on the first crossing only; a further one would need a
    // new request.
    EXPECT_EQ(control.log, (std::vector<std::string>{"enter", "leave", "wm-leave", "enter", "leave"}));
    track.cbSize = 16;
    EXPECT_FALSE(_TrackMouseEvent(&track));
}

TEST(Regions, RoundRectangleCutsOnePixelAtEachCorner)
{
    HRGN round = CreateRoundRectRgn(0, 0, 6, 5, 2, 2); // covers 5 x 4
    std::vector<std::string> mask;
    // The scan runs one pixel past each side, giving 6 rows of 7 columns, so a region that is too
    // large would show up in the dotted border.
    for (int y = -1; y <= 4; ++y) {
        mask.emplace_back();
        for (int x = -1; x <= 5; ++x) mask.back() += PtInRegion(round.get(), x, y) ? '#' : '.';
    }
    EXPECT_EQ(mask, (std::vector<std::string>{".......", "..###..", ".#####.", ".#####.", "..###..", "......."}));
    HRGN rect = CreateRectRgn(0, 0, 5, 4);
    EXPECT_TRUE(PtInRegion(rect.get(), 0, 0));
    EXPECT_TRUE(PtInRegion(rect.get(), 4, 3));
    // For a plain rectangle, the right and bottom arguments are the first column and row outside:
    // 5 and 4 cover the same area that the rounded form needs 6 and 5 for.
    EXPECT_FALSE(PtInRegion(rect.get(), 5, 3));
}

// A hit test walks the region's rectangles: a tall button's shape is not one rectangle per row.
TEST(Regions, RoundRectangleIsOneBandPerCutRowAndOneForTheStraightMiddle)
{
    HRGN round = CreateRoundRectRgn(0, 0, 101, 1001, 6, 6); // at most three rows cut at each end
    // Seven is three cut rows at the top, one middle band and three cut rows at the bottom.
    EXPECT_LE(round->Rects.size(), 7u);
    EXPECT_TRUE(PtInRegion(round.get(), 0, 500));
    // The shape is 100 x 1000, so rows 997 to 999 may be cut and 996 is the lowest row sure to
    // reach the last column.
    EXPECT_TRUE(PtInRegion(round.get(), 99, 996));
    EXPECT_FALSE(PtInRegion(round.get(), 0, 0));
    EXPECT_FALSE(PtInRegion(round.get(), 100, 500));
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
        // This must stay the last statement of the handler, since the timer that sender points to
        // no longer exists afterwards.
        delete owner; // frees the timer inside its own tick
    });
    // Bounds the wait to five seconds, so a timer that never fires fails the count below instead
    // of hanging the run.
    const QDeadlineTimer deadline(5000);
    while (ticks == 0 && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    EXPECT_EQ(ticks, 1);
    // Flushes objects released through deleteLater, so that none are left over for the next test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

namespace {

// A control placed in a widget no control owns, with a child control of its own, torn down in each order.
TEST(ControlInWidget, AnyDestructionOrderFreesEverythingOnce)
{
    enum class Order { WidgetFirst, ControlFirst, OwnerFirst };
    for (Order order : {Order::WidgetFirst, Order::ControlFirst, Order::OwnerFirst}) {
        SCOPED_TRACE(int(order));
        auto owner = std::make_unique<TComponent>(nullptr);
        auto* host = new QWidget;
        auto* control = new TCustomControl(owner.get());
        control->SetBounds(1, 2, 30, 20);
        control->SetParentWidget(host);
        // The child has its window inside control's but is owned by owner, so deleting control
        // leaves the child object alive without a window.
        auto* child = new TCustomControl(owner.get());
        child->SetParent(control);
        ASSERT_TRUE(control->HandleAllocated() && child->HandleAllocated());
        EXPECT_EQ(control->Widget()->parentWidget(), host);
        EXPECT_EQ(control->Widget()->geometry(), QRect(1, 2, 30, 20));
        switch (order) {
        case Order::WidgetFirst:
            // Qt deletes child widgets along with their parent. The two control objects survive,
            // and must drop their handles and the pointer to host.
            delete host;
            EXPECT_FALSE(control->HandleAllocated());
            EXPECT_FALSE(child->HandleAllocated());
            EXPECT_EQ(control->ParentWidget(), nullptr);
            // A window asked for again is a new, hidden top-level one.
            control->HandleNeeded();
            EXPECT_EQ(control->Widget()->parentWidget(), nullptr);
            owner.reset();
            break;
        case Order::ControlFirst:
            delete control;
            EXPECT_TRUE(host->findChildren<QWidget*>().isEmpty());
            EXPECT_FALSE(child->HandleAllocated());
            owner.reset();
            delete host;
            break;
        case Order::OwnerFirst:
            // Frees both controls while host still lives, so their widgets must leave it; deleting
            // host afterwards then finds nothing to free twice.
            owner.reset();
            EXPECT_TRUE(host->findChildren<QWidget*>().isEmpty());
            delete host;
            break;
        }
    }
}

// Paints its face in several strokes, as a button does, and counts the paint events its window gets.
struct Painter : TCustomControl, QObject {
    using TCustomControl::TCustomControl;
    void Paint() override
    {
        ++painted;
        Canvas()->FillRect(TRect{0, 0, Width(), Height()});
        Canvas()->MoveTo(0, 0);
        Canvas()->LineTo(Width() - 1, 0);
    }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) ++events;
        // Returning false lets the event continue to the widget; true would swallow it and Paint
        // would not run.
        return false;
    }
    int painted = 0, events = 0;
};

TEST(ControlInWidget, StrokesDrawnDuringItsPaintEventAskForNoSecondOne)
{
    QWidget host;
    host.resize(100, 60);
    // Declared after host and so destroyed before it, which takes the control's window out while
    // host is still intact.
    Painter control(nullptr);
    control.SetBounds(10, 10, 40, 20);
    control.SetParentWidget(&host);
    control.Widget()->installEventFilter(&control);
    host.show();
    auto settle = [] {
        // Several rounds are needed: a paint requested during the first paint would arrive in a
        // later round, and would raise both counters above 1.
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    };
    settle();
    EXPECT_EQ(control.painted, 1);
    EXPECT_EQ(control.events, 1);

    // Drawn outside a paint event, the strokes ask for one.
    control.Repaint();
    settle();
    EXPECT_EQ(control.painted, 2);
    EXPECT_EQ(control.events, 2);
}

TEST(ControlInWidget, MovesBetweenWidgetsAndControls)
{
    // Locals are destroyed in reverse order: control, then parent, then the two widgets.
    QWidget first, second;
    TCustomControl parent(nullptr);
    TCustomControl control(nullptr);
    control.SetParentWidget(&first);
    control.SetParentWidget(&second);
    EXPECT_EQ(control.Widget()->parentWidget(), &second);
    // isHidden() tells whether the widget itself was hidden. It is false here although second was
    // never shown, where isVisible() would be false as well.
    EXPECT_FALSE(control.Widget()->isHidden());
    control.SetVisible(false);
    EXPECT_TRUE(control.Widget()->isHidden());

    // A parent control takes it out of the widget.
    parent.HandleNeeded();
    control.SetParent(&parent);
    EXPECT_EQ(control.ParentWidget(), nullptr);
    EXPECT_EQ(control.Widget()->parentWidget(), parent.Widget());
    // The opposite move: placing the control in a widget must remove it from the parent's list,
    // leaving it with one container at a time.
    control.SetParentWidget(&first);
    EXPECT_EQ(control.Parent(), nullptr);
    EXPECT_EQ(parent.ControlCount(), 0);
    EXPECT_EQ(control.Widget()->parentWidget(), &first);
}

} // namespace
