#pragma once
// Helper windows and what realises them on screen. Platform-internal; tests look at the host widget.

#include <lustrel/windows/HelperWindows.h>
#include "Window_p.h"

#include <QImage>

#include <memory>
#include <string>

namespace lustrel {

class THelperWindow;

// Realises a helper window on screen; told after every change of what the window shows.
class THelperView {
public:
    virtual ~THelperView() = default;
    virtual void Present(const THelperWindow& window) = 0;
    virtual QWidget* Widget() const = 0;
};

// A window of a registered class: what the calls made on it set, and the view that shows it.
class THelperWindow final : public TWindow {
public:
    THelperWindow(WNDPROC procedure, std::string className, std::string title, DWORD exStyle, const TRect& rect)
        : TWindow(nullptr, nullptr), WndProc(procedure), ClassName(std::move(className)), Title(std::move(title)),
          ExStyle(exStyle), Rect(rect)
    {
    }

    void Present()
    {
        if (View) View->Present(*this);
    }

    const WNDPROC WndProc;
    const std::string ClassName;
    const std::string Title;
    const DWORD ExStyle;
    TRect Rect;
    BYTE Alpha = 255;
    QImage Content; // premultiplied, over Pixels; pixels that were outside the source are transparent
    TPixels Pixels;
    bool Shown = false;
    bool Destroying = false;
    std::unique_ptr<THelperView> View;
};

// For tests: forces a host for windows created from now on; null restores detection.
void SetHelperWindowHostOverride(const THelperWindowHost* host);
// The number of live helper windows (tests check that none is left behind).
int HelperWindowCount();

// The two ways to the screen (see THelperWindowHost).
std::unique_ptr<THelperView> MakeTopLevelView();
std::unique_ptr<THelperView> MakeOverlayView();
THelperWindowHost DetectHelperWindowHost();

// The widget that currently shows the window: its own top-level window or an overlay inside the application's
// window; null while nothing is shown, and for a window made on the X server without Qt.
QWidget* HelperWindowHostWidget(HWND window);

} // namespace lustrel
