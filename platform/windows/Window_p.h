#pragma once
// The Qt widget behind a window handle. Platform-internal.

#include <lustrel/windows/Controls.h>

#include "Regions_p.h"

#include <QImage>
#include <QWidget>

namespace lustrel {

QImage WrapSurface(TSurface& surface);
// Lets assistive technology ask each window's control about itself; once per process, from the first window.
void InstallWindowAccessibility();

class TWindow : public QWidget {
public:
    TWindow(TWinControl* control, QWidget* parent, Qt::WindowFlags flags = {});
    ~TWindow() override;

    TWinControl* Control() const { return FControl; }
    // The control lets go of its window: events stop reaching it.
    void Detach() { FControl = nullptr; }
    bool InEvent() const { return FEventDepth > 0; }
    // The area the running paint event shows from the control's surface once its control has painted; empty
    // outside one.
    const QRegion& Painting() const { return FPainting; }

    const TRegion* Region() const { return FRegion.get(); }
    void TrackLeave() { FTrackingLeave = true; }
    void SetRegion(HRGN region);
    // The control's default action, run as an input event: exceptions go to the application, and the control
    // may free the window meanwhile.
    void AccessiblePress();

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    template <class F> void Deliver(F&& f);
    // Reports the pointer entering or leaving once per change.
    void SetPointerInside(bool inside);

    TWinControl* FControl;
    HRGN FRegion;
    int FEventDepth = 0;
    QRegion FPainting;
    bool FTrackingLeave = false;
    bool FPointerInside = false;
};

} // namespace lustrel
