#pragma once
// Top-level helper windows: registered window classes, windows created from them, and layered windows whose
// screen rectangle, content and one opacity are set together by UpdateLayeredWindow.

#include <lustrel/windows/Controls.h>

#include <cstdint>

namespace lustrel {

using ATOM = uint16_t;
using DWORD = uint32_t;
struct TInstance;
using HINSTANCE = TInstance*; // as in Forms.h
using HICON = void*;
using HCURSOR = void*;
using HBRUSH = void*;
using HMENU = void*;
using LPCSTR = const char*;
using WNDPROC = LRESULT (*)(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

struct TSize {
    int cx = 0, cy = 0;
    bool operator==(const TSize&) const = default;
};

struct WNDCLASSEXA {
    UINT cbSize; // sizeof(WNDCLASSEXA)
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCSTR lpszMenuName;
    LPCSTR lpszClassName;
    HICON hIconSm;
};

enum : UINT { CS_VREDRAW = 0x0001, CS_HREDRAW = 0x0002 };
enum : DWORD { WS_POPUP = 0x80000000u, WS_CLIPSIBLINGS = 0x04000000u };
enum : DWORD {
    WS_EX_TOPMOST = 0x00000008u,
    WS_EX_TRANSPARENT = 0x00000020u,
    WS_EX_TOOLWINDOW = 0x00000080u,
    WS_EX_LAYERED = 0x00080000u,
};
enum : int { SW_HIDE = 0, SW_SHOWNOACTIVATE = 4, SW_SHOW = 5 };
enum : DWORD { ULW_COLORKEY = 1, ULW_ALPHA = 2 };
enum : DWORD { LWA_COLORKEY = 1, LWA_ALPHA = 2 };
enum : UINT { WM_DESTROY = 0x0002, WM_SHOWWINDOW = 0x0018 };

// Copies the class (names included). 0 when the record is malformed (null, wrong cbSize, no procedure, no or
// empty name, a name over 256 bytes) or the name is already registered; names compare ignoring ASCII case.
// The atom is distinct from every other registered class's and may stand for the name (below 0x10000).
ATOM RegisterClassExA(const WNDCLASSEXA* windowClass);
// The default handling of a helper window's messages: nothing, result 0.
LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// A hidden top-level window of a registered class; its procedure receives WM_CREATE (lParam 0) before this
// returns. Null for an unknown class, a parent or menu (not supported), no QApplication, or a failed WM_CREATE
// (-1, after which the window is destroyed with WM_DESTROY). The host is chosen now (HelperWindowHost()).
// The platform owns the window until DestroyWindow, or until the application ends.
HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, void* param);
// Sends WM_DESTROY and frees the window; false for a handle that is not a live helper window.
bool DestroyWindow(HWND window);
// Returns whether the window was visible before. SW_HIDE hides, every other command (up to 11) shows; a change
// is first sent as WM_SHOWWINDOW. A helper window never activates or takes the focus. Until the first update
// sets its content a shown window shows nothing.
bool ShowWindow(HWND window, int command);
bool IsWindowVisible(HWND window);

// Sets the screen rectangle (position, size), the content (size pixels of `source` from `sourcePoint`) and
// the opacity (blend->SourceConstantAlpha with ULW_ALPHA, 255 otherwise) of a WS_EX_LAYERED window in one
// step: no frame on screen shows the new content at an old place or size, or the reverse. A null position
// or size keeps the current one; a null source keeps the content. Source pixels outside the source surface
// are transparent. `destination` and `colorKey` are ignored. False, with nothing changed, for a window that is
// not a live layered helper window, a negative size or one beyond TSurface::MaxSide/MaxArea, a rectangle past
// the coordinate range, a source without a surface, ULW_ALPHA without `blend`, or unknown flags.
bool UpdateLayeredWindow(HWND window, HDC destination, const TPoint* position, const TSize* size, HDC source,
                         const TPoint* sourcePoint, TColor colorKey, const BLENDFUNCTION* blend, DWORD flags);

// What a helper window shows, in the terms of the calls made on it, whatever realises it on screen:
// the screen rectangle of the last update (for a control's window, its widget's screen rectangle; false for a
// handle that is no live window),
bool GetWindowRect(HWND window, TRect* rect);
// the opacity of the last update (any pointer may be null),
bool GetLayeredWindowAttributes(HWND window, TColor* colorKey, BYTE* alpha, DWORD* flags);
// and the content of the last update as given, without the opacity, copied to `dc` at (0, 0) within its
// drawable rectangle (pixels from outside the source come out black).
bool PrintWindow(HWND window, HDC dc, UINT flags);
// The title given at creation (a control's window: its widget's title).
AnsiString GetWindowTextA(HWND window);

// How layered windows reach the screen in this session.
enum class THelperWindowHost {
    TopLevel, // a top-level window of its own (X11 with a compositor; Qt's offscreen platform)
    Overlay,  // an input-transparent overlay drawn inside the application's window beneath it (no compositor;
              // Wayland)
};
// The host a window created now gets: the forced one, else detected (an X11 compositor is asked each time).
THelperWindowHost HelperWindowHost();

} // namespace lustrel
