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

// Window ----------------------------------------------------------------------------------------------------

QImage WrapSurface(TSurface& surface)
{
    if (!surface.Width() || !surface.Height()) return {};
    QImage image(reinterpret_cast<uchar*>(surface.Row(0)), surface.Width(), surface.Height(), surface.Width() * 4,
                 QImage::Format_RGB32);
    image.setDevicePixelRatio(surface.Ratio());
    return image;
}

TWindow::TWindow(TWinControl* control, QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags), FControl(control)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    InstallWindowAccessibility();
}

void TWindow::AccessiblePress()
{
    Deliver([](TWinControl& c) { c.AccessiblePress(); });
}

TWindow::~TWindow()
{
    // Qt deletes a window with its parent widget; its control then only forgets it.
    if (FControl) FControl->WindowDestroyed(this);
}

void TWindow::SetRegion(HRGN region)
{
    FRegion = std::move(region);
    if (FRegion) setMask(ToQRegion(*FRegion));
    else clearMask();
}

// Exceptions never cross into Qt: they go to the application's handler, and the loop goes on.
template <class F> void TWindow::Deliver(F&& f)
{
    if (!FControl) return;
    ++FEventDepth;
    try {
        f(*FControl);
    } catch (...) {
        HandleCurrentException();
    }
    --FEventDepth;
}

void TWindow::paintEvent(QPaintEvent* event)
{
    auto* control = dynamic_cast<TCustomControl*>(FControl);
    if (!control) return;
    Deliver([](TWinControl& c) { static_cast<TCustomControl&>(c).PaintWindow(); });
    if (!FControl) return;
    QImage image = WrapSurface(control->FSurface);
    if (image.isNull()) return;
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    if (image.devicePixelRatio() == 1) {
        const QRect area = event->rect();
        painter.drawImage(area, image, area);
    } else {
        // The surface holds this window's device pixels: drawn whole at the origin, each lands on its own.
        painter.setClipRegion(event->region());
        painter.drawImage(QPointF(0, 0), image);
    }
}

void TWindow::focusInEvent(QFocusEvent*)
{
    Deliver([](TWinControl& c) { c.Perform(WM_SETFOCUS, 0, 0); });
}

void TWindow::focusOutEvent(QFocusEvent*)
{
    Deliver([](TWinControl& c) { c.Perform(WM_KILLFOCUS, 0, 0); });
}

namespace {

TShiftState ShiftOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons)
{
    TShiftState shift = 0;
    if (modifiers & Qt::ShiftModifier) shift |= ssShift;
    if (modifiers & Qt::AltModifier) shift |= ssAlt;
    if (modifiers & Qt::ControlModifier) shift |= ssCtrl;
    if (buttons & Qt::LeftButton) shift |= ssLeft;
    if (buttons & Qt::RightButton) shift |= ssRight;
    if (buttons & Qt::MiddleButton) shift |= ssMiddle;
    return shift;
}

TMouseButton ButtonOf(Qt::MouseButton button)
{
    return button == Qt::RightButton ? mbRight : button == Qt::MiddleButton ? mbMiddle : mbLeft;
}

// Virtual-key codes of the window system for Qt's keys.
uint16_t VirtualKey(const QKeyEvent& event)
{
    const int key = event.key();
    if ((key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z)) return uint16_t(key);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return uint16_t(0x70 + (key - Qt::Key_F1));
    switch (key) {
    case Qt::Key_Backspace: return 0x08;
    case Qt::Key_Tab: case Qt::Key_Backtab: return 0x09;
    case Qt::Key_Return: case Qt::Key_Enter: return 0x0D;
    case Qt::Key_Shift: return 0x10;
    case Qt::Key_Control: return 0x11;
    case Qt::Key_Alt: return 0x12;
    case Qt::Key_Pause: return 0x13;
    case Qt::Key_CapsLock: return 0x14;
    case Qt::Key_Escape: return 0x1B;
    case Qt::Key_Space: return 0x20;
    case Qt::Key_PageUp: return 0x21;
    case Qt::Key_PageDown: return 0x22;
    case Qt::Key_End: return 0x23;
    case Qt::Key_Home: return 0x24;
    case Qt::Key_Left: return 0x25;
    case Qt::Key_Up: return 0x26;
    case Qt::Key_Right: return 0x27;
    case Qt::Key_Down: return 0x28;
    case Qt::Key_Print: return 0x2C;
    case Qt::Key_Insert: return 0x2D;
    case Qt::Key_Delete: return 0x2E;
    case Qt::Key_Menu: return 0x5D;
    default: return 0;
    }
}

} // namespace

void TWindow::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    Deliver([&](TWinControl& c) {
        c.MouseDown(ButtonOf(event->button()), ShiftOf(event->modifiers(), event->buttons()), at.x(), at.y());
    });
}

void TWindow::mouseDoubleClickEvent(QMouseEvent* event)
{
    // A second press within the double-click time is still a press.
    mousePressEvent(event);
}

void TWindow::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    Deliver([&](TWinControl& c) {
        c.MouseUp(ButtonOf(event->button()), ShiftOf(event->modifiers(), event->buttons()), at.x(), at.y());
    });
}

void TWindow::keyPressEvent(QKeyEvent* event)
{
    uint16_t key = VirtualKey(*event);
    Deliver([&](TWinControl& c) { c.KeyDown(key, ShiftOf(event->modifiers(), {})); });
}

void TWindow::keyReleaseEvent(QKeyEvent* event)
{
    // A held key repeats its press only, as on the window system whose key codes these are.
    if (event->isAutoRepeat()) return;
    uint16_t key = VirtualKey(*event);
    Deliver([&](TWinControl& c) { c.KeyUp(key, ShiftOf(event->modifiers(), {})); });
}

void TWindow::SetPointerInside(bool inside)
{
    if (inside == FPointerInside) return;
    FPointerInside = inside;
    Deliver([inside](TWinControl& c) { c.Perform(inside ? CM_MOUSEENTER : CM_MOUSELEAVE, 0, 0); });
}

void TWindow::enterEvent(QEnterEvent*)
{
    SetPointerInside(true);
}

void TWindow::leaveEvent(QEvent*)
{
    SetPointerInside(false);
    if (!FTrackingLeave) return;
    FTrackingLeave = false;
    Deliver([](TWinControl& c) { c.Perform(WM_MOUSELEAVE, 0, 0); });
}

// While a button is held, Qt keeps every move for this window and reports no crossing until the release:
// hit-test the shape here so that the control still learns when the pointer leaves and comes back.
void TWindow::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() == Qt::NoButton) return;
    const QPoint at = event->position().toPoint();
    const bool inside = rect().contains(at) && (!FRegion || PtInRegion(FRegion.get(), at.x(), at.y()));
    SetPointerInside(inside);
}

BOOL _TrackMouseEvent(TRACKMOUSEEVENT* track)
{
    if (!track || track->cbSize != sizeof(TRACKMOUSEEVENT) || !track->hwndTrack) return false;
    if (track->dwFlags & TME_LEAVE) track->hwndTrack->TrackLeave();
    return true;
}

// Regions -----------------------------------------------------------------------------------------------------

void TRegionDeleter::operator()(TRegion* region) const
{
    delete region;
}

QRegion ToQRegion(const TRegion& region)
{
    QRegion result;
    for (const TRect& r : region.Rects) result += QRect(r.Left, r.Top, r.Width(), r.Height());
    return result;
}

HRGN CreateRectRgn(int left, int top, int right, int bottom)
{
    HRGN region(new TRegion);
    const TRect r = Rect(std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom));
    if (!r.IsEmpty()) region->Rects.push_back(r);
    return region;
}

HRGN CreateRoundRectRgn(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight)
{
    HRGN region(new TRegion);
    const TRect r = Rect(std::min(left, right), std::min(top, bottom), std::max(left, right) - 1,
                         std::max(top, bottom) - 1);
    if (r.IsEmpty()) return region;
    const double rx = std::clamp(std::abs(ellipseWidth) / 2.0, 0.0, r.Width() / 2.0);
    const double ry = std::clamp(std::abs(ellipseHeight) / 2.0, 0.0, r.Height() / 2.0);
    const int cornerRows = static_cast<int>(std::ceil(ry));
    // Each corner row is cut by where the ellipse crosses the middle of that row.
    auto inset = [&](int row) {
        if (row >= cornerRows || ry <= 0) return 0;
        const double dy = (ry - row - 0.5) / ry;
        return static_cast<int>(std::ceil(rx - rx * std::sqrt(std::max(0.0, 1 - dy * dy)) - 1e-9));
    };
    for (int y = r.Top; y < r.Bottom; ++y) {
        const int fromEdge = std::min(y - r.Top, r.Bottom - 1 - y);
        const int cut = inset(fromEdge);
        if (r.Left + cut < r.Right - cut) region->Rects.push_back(Rect(r.Left + cut, y, r.Right - cut, y + 1));
    }
    return region;
}

bool PtInRegion(const TRegion* region, int x, int y)
{
    if (!region) return false;
    return std::any_of(region->Rects.begin(), region->Rects.end(), [&](const TRect& r) {
        return x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom;
    });
}

int SetWindowRgn(HWND window, HRGN region, bool redraw)
{
    if (!window) return 0;
    window->SetRegion(std::move(region));
    if (redraw) window->update();
    return 1;
}

const TRegion* GetWindowRgn(HWND window)
{
    return window ? window->Region() : nullptr;
}

// TWinControl -------------------------------------------------------------------------------------------------

struct TWinControl::THost {
    QPointer<QWidget> Widget;
    QPointer<QWidget> AccessibleProxy;
};

TWinControl::TWinControl(TComponent* AOwner) : TComponent(AOwner), FHost(std::make_unique<THost>()) {}

TWinControl::~TWinControl()
{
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
        if (FParent->HandleAllocated()) HandleNeeded();
        FParent->UpdateTabChain();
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
    HandleNeeded();
    for (TWinControl* child : std::vector(FControls)) child->CreateHandleTree();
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

void TWinControl::SetAccessibleProxy(QWidget* proxy)
{
    FHost->AccessibleProxy = proxy;
}

QWidget* TWinControl::AccessibleProxy() const
{
    return FHost->AccessibleProxy;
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
    for (QWidget* widget : {static_cast<QWidget*>(FWindow.get()), FHost->AccessibleProxy.data()}) {
        if (!widget) continue;
        if (change == acState) {
            QAccessibleStateChangeEvent event(widget, flags);
            Announce(event);
        } else {
            QAccessibleEvent event(widget, QAccessible::NameChanged);
            Announce(event);
        }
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
        QWidget* w = Widget();
        if (!w) return;
        const double ratio = FSurface.Ratio();
        if (ratio == 1) return w->update(r.Left, r.Top, r.Width(), r.Height());
        // Device pixels back to the logical ones that hold them, a pixel wider for edges mapped from the far side.
        const int left = static_cast<int>(std::floor(r.Left / ratio)) - 1, top = static_cast<int>(std::floor(r.Top / ratio)) - 1;
        const int right = static_cast<int>(std::ceil(r.Right / ratio)) + 1, bottom = static_cast<int>(std::ceil(r.Bottom / ratio)) + 1;
        w->update(QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)).intersected(w->rect()));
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
