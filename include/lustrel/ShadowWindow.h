#pragma once
// The click shadow's window: a borderless, top-most, click-through helper window of class "ShadowClass",
// titled "Shadow", that a button's face shows while its shadow runs and places over the button each tick.

#include <lustrel/windows/HelperWindows.h>

#include <cstdint>

namespace lustrel {

// The class, registered once per process (later registrations fail harmlessly), its procedure, and a new
// window of it, shown without activation and empty until its first update.
ATOM RegisterShadowClass();
LRESULT ShadowWndProc(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam);
HWND CreateShadowWindow();

// One shadow's window, from Show to Hide (or destruction).
class TShadowWindow {
public:
    TShadowWindow() = default;
    ~TShadowWindow() { Hide(); }
    TShadowWindow(const TShadowWindow&) = delete;
    TShadowWindow& operator=(const TShadowWindow&) = delete;

    void Show();
    // Position, size, pixels and opacity in one step; `origin` is the button's top-left corner on the screen and
    // `area` the frame's rectangle relative to it.
    void Update(TPoint origin, const TRect& area, HDC source, uint8_t opacity);
    void Hide();
    HWND Handle() const { return FWindow; }

private:
    HWND FWindow = nullptr;
};

} // namespace lustrel
