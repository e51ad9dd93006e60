/*
 * Creates, moves and destroys the layered top-level window that shows a button's shadow. Show
 * makes a fresh window, Update gives it position, size, picture and opacity for each frame, and
 * Hide destroys it. The class must be registered before Show.
 */
#include <lustrel/ShadowWindow.h>

namespace lustrel {

LRESULT ShadowWndProc(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam)
{
    return DefWindowProcA(Window, Message, WParam, LParam);
}

ATOM RegisterShadowClass()
{
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof(WNDCLASSEXA);
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = ShadowWndProc;
    windowClass.lpszMenuName = "";
    windowClass.lpszClassName = "ShadowClass";
    return RegisterClassExA(&windowClass);
}

HWND CreateShadowWindow()
{
    HWND window = CreateWindowExA(WS_EX_LAYERED | WS_EX_TOOLWINDOW | WS_EX_TRANSPARENT | WS_EX_TOPMOST, "ShadowClass",
                                  "Shadow", WS_POPUP | WS_CLIPSIBLINGS, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                                  nullptr);
    // Shown without activation, so the button's window keeps the focus.
    ShowWindow(window, SW_SHOWNOACTIVATE);
    return window;
}

void TShadowWindow::Show()
{
    // Drops a window still up, whose handle the next line would otherwise overwrite and lose.
    Hide();
    FWindow = CreateShadowWindow();
}

void TShadowWindow::Update(TPoint origin, const TRect& area, HDC source, uint8_t opacity)
{
    // The area is relative to the origin: origin (200, 100) with an area starting at (-10, -5)
    // gives (190, 95).
    const TPoint position = Point(origin.X + area.Left, origin.Y + area.Top);
    const TSize size{area.Width(), area.Height()};
    const TPoint sourcePoint = Point(0, 0);
    const BLENDFUNCTION blend{AC_SRC_OVER, 0, opacity, 0};
    UpdateLayeredWindow(FWindow, nullptr, &position, &size, source, &sourcePoint, 0, &blend, ULW_ALPHA);
}

void TShadowWindow::Hide()
{
    if (!FWindow) return;
    DestroyWindow(FWindow);
    FWindow = nullptr;
}

} // namespace lustrel
