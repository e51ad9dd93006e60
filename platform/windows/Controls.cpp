#include "Controls_p.h"
#include "Window_p.h"

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

#include <algorithm>
#include <cmath>

namespace lustrel {

// TWinControl -------------------------------------------------------------------------------------------------

struct TWinControl::THost {
    QPointer<QWidget> Widget;
};

TWinControl::TWinControl(TComponent* AOwner) : TComponent(AOwner), FHost(std::make_unique<THost>()) {}

TWinControl::~TWinControl()
{
    *FAlive = false;
    // Owned components first, while this control is still whole: they may be its children.
    DestroyComponents();
    for (TWinControl* child : std::vector(FControls)) child->SetParent(nullptr);
    SetParent(nullptr);
    DestroyHandle();
}

void TWinControl::DestroyHandle()
{
    if (!FWindow) return;
    for (TWinControl* child : FControls) child->DestroyHandle();
    FWindow->Detach();
    if (FWindow->InEvent()) {
        // The window is inside one of its own event handlers: let Qt delete it once that returns, and take it
        // from its parent widget, which that handler may be destroying.
        FWindow->hide();
        FWindow->setParent(nullptr);
        FWindow.release()->deleteLater();
    } else {
        FWindow.reset();
    }
}

QWidget* TWinControl::Widget() const
{
    return FWindow.get();
}

void TWinControl::WindowDestroyed(TWindow* window)
{
    if (FWindow.get() == window) (void)FWindow.release();
}

QWidget* TWinControl::ParentWidget() const
{
    return FHost->Widget;
}

void TWinControl::SetParentWidget(QWidget* parent)
{
    if (parent) SetParent(nullptr);
    if (parent == FHost->Widget && (FWindow || !parent)) return;
    FHost->Widget = parent;
    if (!FWindow) {
        if (parent) HandleNeeded();
        return;
    }
    FWindow->setParent(parent); // hides it
    FWindow->setGeometry(FLeft, FTop, FWidth, FHeight);
    if (parent) FWindow->setVisible(FVisible);
}

void TWinControl::SetParent(TWinControl* parent)
{
    if (parent == FParent) return;
    if (FParent) {
        std::erase(FParent->FControls, this);
        FParent->UpdateTabChain();
        DestroyHandle();
    }
    FParent = parent;
    if (FParent) {
        if (FHost->Widget) {
            FHost->Widget = nullptr;
            DestroyHandle();
        }
        FParent->FControls.push_back(this);
        FParent->UpdateTabChain();
        // Last: the new window's WM_CREATE may raise an event whose handler frees this control.
        if (FParent->HandleAllocated()) HandleNeeded();
    }
}

std::unique_ptr<TWindow> TWinControl::CreateWindowWidget(QWidget* parentWidget)
{
    return std::make_unique<TWindow>(this, parentWidget);
}

HWND TWinControl::Handle()
{
    if (FWindow) return FWindow.get();
    QWidget* parentWidget = FParent ? FParent->Handle() : FHost->Widget.data();
    if (FWindow) return FWindow.get(); // the parent's creation made ours
    FWindow = CreateWindowWidget(parentWidget);
    FWindow->setGeometry(FLeft, FTop, FWidth, FHeight);
    FWindow->setFocusPolicy(FTabStop ? Qt::TabFocus : Qt::NoFocus);
    FWindow->setEnabled(FEnabled);
    if (parentWidget) FWindow->setVisible(FVisible);
    WindowCreated();
    if (FParent) FParent->UpdateTabChain();
    HWND window = FWindow.get();
    Perform(WM_CREATE, 0, 0); // the last step: an event raised while handling it may free this control
    return window;
}

void TWinControl::CreateHandleTree()
{
    // A handler of a window's creation may free this control or any child: look again after each.
    const std::shared_ptr<bool> alive = FAlive;
    HandleNeeded();
    for (size_t i = 0; *alive && i < FControls.size(); ++i) FControls[i]->CreateHandleTree();
}

void TWinControl::SetBounds(int left, int top, int width, int height)
{
    width = std::max(width, 0);
    height = std::max(height, 0);
    const bool resized = width != FWidth || height != FHeight;
    FLeft = left;
    FTop = top;
    FWidth = width;
    FHeight = height;
    if (!FWindow) return;
    FWindow->setGeometry(left, top, width, height);
    if (resized && !ComponentState().Contains(csLoading)) Resize();
}

void TWinControl::Resize()
{
    if (FOnResize) FOnResize(this);
}

void TWinControl::SetVisible(bool visible)
{
    FVisible = visible;
    if (FWindow && FWindow->parentWidget()) FWindow->setVisible(visible);
}

void TWinControl::SetEnabled(bool enabled)
{
    FEnabled = enabled;
    if (FWindow) FWindow->setEnabled(enabled);
}

void TWinControl::SetTabStop(bool tabStop)
{
    FTabStop = tabStop;
    if (FWindow) FWindow->setFocusPolicy(tabStop ? Qt::TabFocus : Qt::NoFocus);
}

int TWinControl::TabOrder() const
{
    if (!FParent) return -1;
    auto it = std::find(FParent->FControls.begin(), FParent->FControls.end(), this);
    return static_cast<int>(it - FParent->FControls.begin());
}

void TWinControl::SetTabOrder(int order)
{
    if (!FParent) return;
    auto& siblings = FParent->FControls;
    std::erase(siblings, this);
    order = std::clamp(order, 0, static_cast<int>(siblings.size()));
    siblings.insert(siblings.begin() + order, this);
    FParent->UpdateTabChain();
}

// Qt's focus chain follows the children's order here, so Tab walks them in TabOrder.
void TWinControl::UpdateTabChain()
{
    QWidget* previous = nullptr;
    for (TWinControl* child : FControls) {
        if (!child->FWindow) continue;
        if (previous) QWidget::setTabOrder(previous, child->FWindow.get());
        previous = child->FWindow.get();
    }
}

bool TWinControl::Focused() const
{
    return FWindow && FWindow->hasFocus();
}

bool TWinControl::CanFocus() const
{
    for (const TWinControl* c = this; c; c = c->FParent)
        if (!c->FVisible || !c->FEnabled) return false;
    return true;
}

void TWinControl::SetFocus()
{
    Handle()->setFocus(Qt::OtherFocusReason);
}

TPoint TWinControl::ClientToScreen(TPoint point) const
{
    if (!FWindow) {
        const TPoint origin = FParent ? FParent->ClientToScreen({FLeft, FTop}) : TPoint{FLeft, FTop};
        return {origin.X + point.X, origin.Y + point.Y};
    }
    const QPoint global = FWindow->mapToGlobal(QPoint(point.X, point.Y));
    return {global.x(), global.y()};
}

LRESULT TWinControl::Perform(UINT msg, WPARAM wParam, LPARAM lParam)
{
    TMessage message{msg, wParam, lParam, 0};
    Dispatch(message);
    return message.Result;
}

void TWinControl::Dispatch(TMessage& message)
{
    DefaultHandler(message);
}

void TWinControl::DefaultHandler(TMessage& message)
{
    // The window system's default answer: an erase request reports the background as erased.
    if (message.Msg == WM_ERASEBKGND) message.Result = 1;
}

namespace {

TAccessibilityListener& AccessibilityListener()
{
    static TAccessibilityListener listener;
    return listener;
}

void Announce(QAccessibleEvent& event)
{
    if (const TAccessibilityListener& listener = AccessibilityListener()) listener(&event);
    else QAccessible::updateAccessibility(&event);
}

} // namespace

void SetAccessibilityListener(TAccessibilityListener listener)
{
    AccessibilityListener() = std::move(listener);
}

void TWinControl::AccessibleChanged(TAccessibleChange change)
{
    if (!FWindow) return;
    // The baseline follows every state change, so that the first notice after a listener appears is exact.
    const TAccessibleStates states = change == acState ? AccessibleState() : FAnnouncedStates;
    const TAccessibleStates changed = states ^ FAnnouncedStates;
    FAnnouncedStates = states;
    if (!(AccessibilityListener() || QAccessible::isActive()) || (change == acState && !changed)) return;
    QAccessible::State flags;
    flags.focused = (changed & asFocused) != 0;
    flags.disabled = (changed & asUnavailable) != 0;
    flags.pressed = (changed & asPressed) != 0;
    flags.hotTracked = (changed & asHotTracked) != 0;
    if (change == acState) {
        QAccessibleStateChangeEvent event(FWindow.get(), flags);
        Announce(event);
    } else {
        QAccessibleEvent event(FWindow.get(), QAccessible::NameChanged);
        Announce(event);
    }
}

void TWinControl::MouseDown(TMouseButton, TShiftState, int, int) {}
void TWinControl::MouseUp(TMouseButton, TShiftState, int, int) {}
void TWinControl::KeyDown(uint16_t&, TShiftState) {}
void TWinControl::KeyUp(uint16_t&, TShiftState) {}

// TCustomControl ------------------------------------------------------------------------------------------------

TCustomControl::TCustomControl(TComponent* AOwner) : TWinControl(AOwner)
{
    FCanvas.SetOnChange([this](const TRect& r) {
        auto* w = static_cast<TWindow*>(Widget());
        if (!w) return;
        const double ratio = FSurface.Ratio();
        QRect dirty(r.Left, r.Top, r.Width(), r.Height());
        if (ratio != 1) {
            // Device pixels back to the logical ones that hold them, a pixel wider for edges mapped from the far
            // side.
            const auto down = [ratio](int v) { return static_cast<int>(std::floor(v / ratio)) - 1; };
            const auto up = [ratio](int v) { return static_cast<int>(std::ceil(v / ratio)) + 1; };
            dirty = QRect(QPoint(down(r.Left), down(r.Top)), QPoint(up(r.Right) - 1, up(r.Bottom) - 1))
                        .intersected(w->rect());
        }
        // Drawing inside the paint event under way shows with it; another update would paint the window twice.
        if (w->Painting().isEmpty() || !QRegion(dirty).subtracted(w->Painting()).isEmpty()) w->update(dirty);
    });
}

TCustomControl::~TCustomControl()
{
    DestroyComponents();
    FCanvas.SetOnChange(nullptr);
}

void TCustomControl::SyncSurface()
{
    // The surface holds the window's device pixels, so the screen shows them one to one.
    const QWidget* widget = Widget();
    const int width = FSurface.LogicalWidth(), height = FSurface.LogicalHeight();
    const double ratio = FSurface.Ratio();
    if (widget) FSurface.SetRatio(widget->devicePixelRatioF());
    FSurface.SetSize(Width(), Height());
    if (width != Width() || height != Height() || ratio != FSurface.Ratio()) FSurfacePainted = false;
}

void TCustomControl::Repaint()
{
    SyncSurface();
    FSurfacePainted = true;
    Paint();
}

void TCustomControl::PaintWindow()
{
    SyncSurface();
    if (FSurfacePainted) return;
    FSurfacePainted = true;
    Paint();
}

} // namespace lustrel
