/*
 * Passes Qt's widget events on to the control behind a window, as method calls or window messages,
 * and copies the control's surface to the screen when Qt asks for a repaint. Events reach the
 * control through Deliver, which does nothing once the control is detached. A control may let go
 * of its window during a delivery, so code that runs after one has to look at FControl again. Qt's
 * enter and leave events and the hit test for held buttons share one inside flag, so a crossing
 * seen by both is reported once.
 */
#include "Window_p.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

namespace lustrel {

// The image shares the surface's pixels instead of copying them, so it must not outlive them.
QImage WrapSurface(TSurface& surface)
{
    if (!surface.Width() || !surface.Height()) return {};
    // The stride counts 32-bit pixels and QImage wants bytes: a stride of 100 gives 400 bytes a
    // line.
    QImage image(reinterpret_cast<uchar*>(surface.Row(0)), surface.Width(), surface.Height(), surface.Stride() * 4,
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
    // Kept besides the mask because mouseMoveEvent hit-tests against it.
    FRegion = std::move(region);
    if (FRegion) setMask(ToQRegion(*FRegion));
    else clearMask();
}

// Exceptions never cross into Qt: they go to the application's handler, and the loop goes on.
template <class F> void TWindow::Deliver(F&& f)
{
    if (!FControl) return;
    // A depth, not a flag: an event delivered inside another must not end InEvent for the outer
    // one.
    ++FEventDepth;
    try {
        f(*FControl);
    } catch (...) {
        HandleCurrentException();
    }
    // Touches the window after the control has run, so the object must still exist here even if
    // the control has detached.
    --FEventDepth;
}

void TWindow::paintEvent(QPaintEvent* event)
{
    auto* control = dynamic_cast<TCustomControl*>(FControl);
    if (!control) return;
    FPainting = event->region();
    // The cast holds because the same FControl has just passed the dynamic_cast above.
    Deliver([](TWinControl& c) { static_cast<TCustomControl&>(c).PaintWindow(); });
    FPainting = QRegion();
    // Painting may have detached the control; its surface is read only if it is still there.
    if (!FControl) return;
    QImage image = WrapSurface(control->FSurface);
    if (image.isNull()) return;
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    if (image.devicePixelRatio() == 1) {
        // At ratio 1 widget and image coordinates agree, so one rectangle serves as both target
        // and source.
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
    // Qt's codes for digits and capital letters are their ASCII values, as are the virtual-key
    // codes: A is 0x41 in both.
    if ((key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z)) return uint16_t(key);
    // Both ranges run without gaps, so F5 gives 0x70 + 4 = 0x74.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return uint16_t(0x70 + (key - Qt::Key_F1));
    switch (key) {
    case Qt::Key_Backspace: return 0x08;
    // Qt reports Shift+Tab as a key of its own; here it is Tab again, and the shift state tells
    // them apart.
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
        // On a release, buttons() no longer holds the released button: Ctrl with the left button
        // gives ssCtrl and ssLeft on the press, ssCtrl alone here.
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
    // Set before the delivery, so that a crossing reported from within the handler is compared
    // with the new state.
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
    // One request gives one message. Cleared first, so that a control asking again from its
    // handler keeps the new request.
    FTrackingLeave = false;
    Deliver([](TWinControl& c) { c.Perform(WM_MOUSELEAVE, 0, 0); });
}

// While a button is held, Qt keeps every move for this window and reports no crossing until the release:
// hit-test the shape here so that the control still learns when the pointer leaves and comes back.
void TWindow::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() == Qt::NoButton) return;
    const QPoint at = event->position().toPoint();
    // In a window 80 wide and 20 high, (79, 19) is inside and (80, 5) is not; a region narrows
    // this further.
    const bool inside = rect().contains(at) && (!FRegion || PtInRegion(FRegion.get(), at.x(), at.y()));
    SetPointerInside(inside);
}

BOOL _TrackMouseEvent(TRACKMOUSEEVENT* track)
{
    if (!track || track->cbSize != sizeof(TRACKMOUSEEVENT) || !track->hwndTrack) return false;
    // Only notes the request: leaveEvent sends the message at the next real leave, not when a held
    // button's move crosses the edge.
    if (track->dwFlags & TME_LEAVE) track->hwndTrack->TrackLeave();
    return true;
}

int SetWindowRgn(HWND window, HRGN region, bool redraw)
{
    if (!window) return 0;
    window->SetRegion(std::move(region));
    if (redraw) window->update();
    return 1;
}

// The region stays the window's own: don't keep the pointer past the next SetWindowRgn. Null means
// no window or no region set.
const TRegion* GetWindowRgn(HWND window)
{
    return window ? window->Region() : nullptr;
}

} // namespace lustrel
