#pragma once
// A window made as a click shadow makes its own: layered, click-through, top-most, and a top-level window of its
// own on the X server whether or not a compositor runs; its frames are one colour at one opacity. Shared by the
// end-to-end programs that draw one.

#include <lustrel/graphics/Gdi.h>
#include <lustrel/graphics/Surface.h>
#include <lustrel/windows/HelperWindows.h>

#include <cstdint>

namespace e2e {

class TShadowWindow {
public:
    // Hidden until Show; Window() is null when none can be made.
    TShadowWindow(const char* className, const char* title, lustrel::TPoint position, lustrel::TSize size)
        : FPosition(position), FSize(size), FPixels(size.cx, size.cy)
    {
        using namespace lustrel;
        static const THelperWindowHost topLevel = THelperWindowHost::TopLevel;
        SetHelperWindowHostOverride(&topLevel);
        WNDCLASSEXA record{};
        record.cbSize = sizeof(WNDCLASSEXA);
        record.lpfnWndProc = DefWindowProcA;
        record.lpszClassName = className;
        RegisterClassExA(&record);
        FWindow = CreateWindowExA(WS_EX_LAYERED | WS_EX_TOOLWINDOW | WS_EX_TRANSPARENT | WS_EX_TOPMOST, className,
                                  title, WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        FDc.Surface = &FPixels;
    }
    ~TShadowWindow()
    {
        if (FWindow) lustrel::DestroyWindow(FWindow);
    }
    TShadowWindow(const TShadowWindow&) = delete;
    TShadowWindow& operator=(const TShadowWindow&) = delete;

    lustrel::HWND Window() const { return FWindow; }
    void Show() { lustrel::ShowWindow(FWindow, lustrel::SW_SHOWNOACTIVATE); }

    // A frame of `colour` (0xAARRGGBB) over the whole window at `alpha`; false when refused.
    bool Present(uint32_t colour, uint8_t alpha)
    {
        using namespace lustrel;
        FPixels.Fill(colour);
        const TPoint origin{0, 0};
        const BLENDFUNCTION blend{AC_SRC_OVER, 0, alpha, 0};
        return UpdateLayeredWindow(FWindow, nullptr, &FPosition, &FSize, &FDc, &origin, 0, &blend, ULW_ALPHA);
    }

private:
    lustrel::HWND FWindow = nullptr;
    lustrel::TPoint FPosition;
    lustrel::TSize FSize;
    lustrel::TSurface FPixels;
    lustrel::TDeviceContext FDc;
};

} // namespace e2e
