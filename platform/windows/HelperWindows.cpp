/*
 * Provides window-system calls for helper windows: classes are registered, windows are created
 * from them, and a host view puts each window on screen. One process-wide registry owns both, and
 * a helper's handle is its own address, looked up there before use. Window procedures run
 * synchronously inside the create, show and destroy calls and may destroy their own window, so
 * creating and showing look the handle up again afterwards. UpdateLayeredWindow copies pixels from
 * a surface into the window's buffer and presents them. The readers answer from that stored state,
 * and some also accept a control's window.
 */
#include "HelperWindows_p.h"
#include "x11/X11_p.h"

#include <QApplication>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace lustrel {

namespace {

struct TWindowClass {
    std::string Name;
    std::string MenuName;
    UINT Style;
    WNDPROC WndProc;
    ATOM Atom;
};

constexpr size_t MaxNameLength = 256;
constexpr ATOM FirstAtom = 0xC000;

struct TRegistry {
    std::vector<TWindowClass> Classes;
    ATOM NextAtom = FirstAtom;
    // Each key is the address of the window its entry owns, so erasing an entry deletes the window
    // and ends its handle.
    std::unordered_map<HWND, std::unique_ptr<THelperWindow>> Windows;
    std::optional<THelperWindowHost> HostOverride;
    bool CleanupInstalled = false;

    ~TRegistry()
    {
        // Normally emptied as the application ends. Whatever is left here was left by an exit() from inside Qt
        // (a lost X connection), with the application half torn down: its widgets must not be touched.
        for (auto& entry : Windows) (void)entry.second.release();
    }
};

TRegistry& Registry()
{
    static TRegistry registry;
    return registry;
}

// Folds ASCII letters only, whatever the locale; other bytes must match exactly.
bool SameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// A name pointer below 0x10000 carries an atom, as the window system's MAKEINTATOM does; never read as text.
std::optional<ATOM> AtomOf(LPCSTR name)
{
    const auto value = reinterpret_cast<uintptr_t>(name);
    if (value <= 0xFFFF) return static_cast<ATOM>(value);
    return std::nullopt;
}

// Reads at most MaxNameLength + 1 bytes; nullopt for a longer name.
std::optional<std::string> BoundedName(LPCSTR name)
{
    // Looking one byte past the limit tells a name of exactly 256 bytes from a longer one.
    const size_t length = strnlen(name, MaxNameLength + 1);
    if (length > MaxNameLength) return std::nullopt;
    return std::string(name, length);
}

// Accepts an atom or a name. The result points into the registry's vector, so it holds only until
// the next class is registered.
const TWindowClass* FindClass(LPCSTR name)
{
    if (!name) return nullptr;
    auto& classes = Registry().Classes;
    if (const auto atom = AtomOf(name)) {
        for (const auto& c : classes)
            if (c.Atom == *atom) return &c;
        return nullptr;
    }
    const auto text = BoundedName(name);
    if (!text) return nullptr;
    for (const auto& c : classes)
        if (SameName(c.Name, *text)) return &c;
    return nullptr;
}

std::optional<ATOM> FreeAtom()
{
    auto& registry = Registry();
    // Visits each of the 0x4000 atoms from 0xC000 to 0xFFFF at most once, starting after the last
    // one handed out and wrapping at the end.
    for (int tries = 0; tries <= 0xFFFF - FirstAtom; ++tries) {
        const ATOM atom = registry.NextAtom;
        registry.NextAtom = atom == 0xFFFF ? FirstAtom : static_cast<ATOM>(atom + 1);
        bool used = false;
        for (const auto& c : registry.Classes) used = used || c.Atom == atom;
        if (!used) return atom;
    }
    return std::nullopt;
}

// Compares the handle as a key without following it, so null or a stale handle gives nullptr.
THelperWindow* LiveHelper(HWND window)
{
    auto& windows = Registry().Windows;
    const auto found = windows.find(window);
    return found == windows.end() ? nullptr : found->second.get();
}

// A live window of either kind. A control's handle is checked against the widgets that exist, so a stale
// handle is refused rather than followed.
TWindow* LiveWindow(HWND window)
{
    if (!window) return nullptr;
    if (THelperWindow* helper = LiveHelper(window)) return helper;
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return nullptr;
    // Only addresses are compared until a match shows that the widget exists; the cast then
    // refuses a widget that is not a TWindow.
    for (QWidget* widget : QApplication::allWidgets())
        if (widget == window) return dynamic_cast<TWindow*>(widget);
    return nullptr;
}

// The far edges are summed in 64 bits: x = 2147483000 with width 1000 gives 2147484000, past
// INT_MAX, and is refused instead of wrapping. x and y are not checked themselves and must already
// fit an int.
std::optional<TRect> RectAt(int64_t x, int64_t y, int64_t width, int64_t height)
{
    const int64_t right = x + width, bottom = y + height;
    if (right > INT_MAX || bottom > INT_MAX || right < INT_MIN || bottom < INT_MIN) return std::nullopt;
    return TRect{static_cast<int>(x), static_cast<int>(y), static_cast<int>(right), static_cast<int>(bottom)};
}

// Lifetime --------------------------------------------------------------------------------------------------------

void DestroyRemainingWindows()
{
    auto& registry = Registry();
    // Qt calls this routine once per registration, so a window made under a later application has
    // to install it again.
    registry.CleanupInstalled = false;
    std::vector<HWND> handles;
    // Handles are copied out first: DestroyWindow erases entries and procedures may create
    // windows, and either could upset an iteration over the map.
    for (const auto& entry : registry.Windows) handles.push_back(entry.first);
    for (HWND handle : handles) {
        try {
            DestroyWindow(handle);
        } catch (...) {
            // A procedure that throws must not keep the remaining windows from being destroyed.
            HandleCurrentException();
        }
    }
    // Windows that a procedure created while being destroyed go without messages.
    registry.Windows.clear();
    ForgetX11Display();
}

} // namespace

// Classes ---------------------------------------------------------------------------------------------------------

ATOM RegisterClassExA(const WNDCLASSEXA* windowClass)
{
    // The class name has to be text; a pointer value that would read as an atom is refused, as is
    // a structure of another size.
    if (!windowClass || windowClass->cbSize != sizeof(WNDCLASSEXA) || !windowClass->lpfnWndProc ||
        !windowClass->lpszClassName || AtomOf(windowClass->lpszClassName))
        return 0;
    auto name = BoundedName(windowClass->lpszClassName);
    std::optional<std::string> menuName = std::string();
    // A menu given as an atom is accepted but stored as an empty name, while a text name over 256
    // bytes fails the registration.
    if (windowClass->lpszMenuName && !AtomOf(windowClass->lpszMenuName))
        menuName = BoundedName(windowClass->lpszMenuName);
    // FindClass ignores ASCII case, so a name differing only in case from a registered one counts
    // as a duplicate.
    if (!name || name->empty() || !menuName || FindClass(name->c_str())) return 0;
    const auto atom = FreeAtom();
    if (!atom) return 0;
    Registry().Classes.push_back(
        {std::move(*name), std::move(*menuName), windowClass->style, windowClass->lpfnWndProc, *atom});
    return *atom;
}

// Zero as the answer to WM_CREATE lets the creation go on; CreateWindowExA gives up only on -1.
LRESULT DefWindowProcA(HWND, UINT, WPARAM, LPARAM) { return 0; }

// Windows ---------------------------------------------------------------------------------------------------------

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE, void*)
{
    if (parent || menu || !qobject_cast<QApplication*>(QCoreApplication::instance())) return nullptr;
    const TWindowClass* windowClass = FindClass(className);
    // A negative width or height becomes 0 and one too large becomes MaxSide, so a size alone does
    // not make the creation fail.
    const auto rect = RectAt(x, y, std::clamp(width, 0, TSurface::MaxSide), std::clamp(height, 0, TSurface::MaxSide));
    if (!windowClass || !rect) return nullptr;

    auto& registry = Registry();
    auto window = std::make_unique<THelperWindow>(windowClass->WndProc, windowClass->Name,
                                                  windowName ? windowName : "", exStyle, *rect);
    const THelperWindowHost host = HelperWindowHost();
    window->View = host == THelperWindowHost::TopLevel ? MakeTopLevelView() : MakeOverlayView();
    // The handle and procedure are read out here because the move below leaves window empty.
    const HWND handle = window.get();
    const WNDPROC procedure = window->WndProc;
    // Registered before WM_CREATE is sent, so that the procedure can already pass its handle to
    // the other calls.
    registry.Windows.emplace(handle, std::move(window));
    if (!registry.CleanupInstalled) {
        qAddPostRoutine(DestroyRemainingWindows);
        registry.CleanupInstalled = true;
    }

    LRESULT created = 0;
    try {
        created = procedure(handle, WM_CREATE, 0, 0);
    } catch (...) {
        // A window whose creation throws goes without WM_DESTROY, and the caller gets the
        // exception.
        registry.Windows.erase(handle);
        throw;
    }
    if (!LiveHelper(handle)) return nullptr; // its procedure destroyed it
    // Here the procedure refused the window but left it alive, so it still receives WM_DESTROY
    // before it goes.
    if (created == -1) {
        DestroyWindow(handle);
        return nullptr;
    }
    return handle;
}

bool DestroyWindow(HWND window)
{
    THelperWindow* helper = LiveHelper(window);
    // A second call made while WM_DESTROY is handled stops here, so the message is sent once and
    // the outer call erases the entry.
    if (!helper || helper->Destroying) return false;
    helper->Destroying = true;
    // The window goes even when its procedure throws.
    struct TRelease {
        HWND Handle;
        ~TRelease() { Registry().Windows.erase(Handle); }
    } release{window};
    // The entry is erased only when release leaves scope, so the procedure can still read the
    // window's title and rectangle during this message.
    helper->WndProc(window, WM_DESTROY, 0, 0);
    return true;
}

bool ShowWindow(HWND window, int command)
{
    THelperWindow* helper = LiveHelper(window);
    // Any accepted command other than SW_HIDE simply shows the window. The result is the previous
    // state, so false means either a refused call or a window that was hidden before.
    if (!helper || command < SW_HIDE || command > 11) return false;
    const bool wasShown = helper->Shown, show = command != SW_HIDE;
    if (show != wasShown) {
        // Sent before the flag changes: IsWindowVisible still gives the old state during this
        // message. If the procedure destroys the window, the lookup below finds nothing and there
        // is nothing left to present.
        helper->WndProc(window, WM_SHOWWINDOW, show, 0);
        if (!(helper = LiveHelper(window))) return wasShown;
        helper->Shown = show;
        helper->Present();
    }
    return wasShown;
}

bool IsWindowVisible(HWND window)
{
    // Shown records what was asked for, so a helper shown before its first update counts as
    // visible although it has no content yet.
    if (const THelperWindow* helper = LiveHelper(window)) return helper->Shown;
    const TWindow* live = LiveWindow(window);
    return live && live->isVisible();
}

// Checks the arguments, prepares the pixels, then commits rectangle, content and opacity together,
// so a call that returns false leaves the last picture in place. A null size, position or source
// keeps the present one; a fade can therefore pass just a new alpha.
bool UpdateLayeredWindow(HWND window, HDC, const TPoint* position, const TSize* size, HDC source,
                         const TPoint* sourcePoint, TColor, const BLENDFUNCTION* blend, DWORD flags)
{
    THelperWindow* helper = LiveHelper(window);
    if (!helper || !(helper->ExStyle & WS_EX_LAYERED)) return false;
    if ((flags & ~DWORD{ULW_COLORKEY | ULW_ALPHA}) || ((flags & ULW_ALPHA) && !blend)) return false;
    if (source && !source->Surface) return false;

    const TSize newSize = size ? *size : TSize{helper->Rect.Width(), helper->Rect.Height()};
    // Size limits are checked before the position is combined with it, and the area is multiplied
    // in 64 bits so that two large sides cannot overflow.
    if (newSize.cx < 0 || newSize.cy < 0 || newSize.cx > TSurface::MaxSide || newSize.cy > TSurface::MaxSide ||
        int64_t{newSize.cx} * newSize.cy > TSurface::MaxArea)
        return false;
    const TPoint newPosition = position ? *position : TPoint{helper->Rect.Left, helper->Rect.Top};
    const auto rect = RectAt(newPosition.X, newPosition.Y, newSize.cx, newSize.cy);
    if (!rect) return false;

    QImage content = helper->Content;
    if (source) {
        const TSurface& from = *source->Surface;
        const TPoint logicalOrigin = sourcePoint ? *sourcePoint : TPoint{};
        // The window shows the source's device pixels: at a ratio above 1 it is sharp on a screen of that ratio.
        TPoint origin = logicalOrigin;
        int64_t cx = newSize.cx, cy = newSize.cy;
        if (from.Ratio() != 1) {
            // Origin and size turn from logical units into device pixels here, while helper->Rect
            // stays logical.
            const TRect device = DeviceRect(from, origin.X, origin.Y, origin.X + cx, origin.Y + cy);
            origin = {device.Left, device.Top};
            cx = int64_t{device.Right} - device.Left;
            cy = int64_t{device.Bottom} - device.Top;
        }
        // Checked again because the conversion to device pixels can enlarge an area that passed
        // the first test.
        if (cx > TSurface::MaxSide || cy > TSurface::MaxSide || cx * cy > TSurface::MaxArea) return false;
        // Only the part of the requested rectangle that lies on the source surface is read.
        const int64_t left = std::max<int64_t>(origin.X, 0);
        // For origin -10, cx 100 and a source 50 wide, left is 0 and right is min(90, 50) = 50.
        // Those 50 pixels land in columns 10 to 59 of the row.
        const int64_t right = std::min<int64_t>(int64_t{origin.X} + cx, from.Width());
        const int64_t top = std::max<int64_t>(origin.Y, 0);
        const int64_t bottom = std::min<int64_t>(int64_t{origin.Y} + cy, from.Height());
        // The pixels live in a buffer kept across updates, so an update every tick does not allocate (and fault
        // in fresh pages) every tick. The first holds four times its area, as much as a host window holds.
        const int64_t area = cx * cy;
        const auto held = static_cast<int64_t>(helper->Pixels.get_deleter().Capacity);
        TPixels grown;
        if (area > held) {
            try {
                // With room under MaxArea, a first picture of 100 by 100 reserves 40,000 pixels; a
                // later one of 210 by 210 needs 44,100 and reserves 88,200. The cap still leaves
                // enough, since area has already been checked against it.
                grown = AllocatePixels(static_cast<size_t>(std::min(area * (held ? 2 : 4), TSurface::MaxArea)),
                                       static_cast<size_t>(area));
            } catch (const std::bad_alloc&) {
                return false;
            }
        }
        uint32_t* pixels = grown ? grown.get() : helper->Pixels.get();
        const bool covered = left == origin.X && top == origin.Y && right - left == cx && bottom - top == cy;
        // A reused buffer still holds the previous picture, so whatever the copy will not
        // overwrite has to be made transparent first.
        if (!covered) std::fill_n(pixels, area, 0u);
        for (int64_t row = top; row < bottom && left < right; ++row)
            std::memcpy(pixels + (row - origin.Y) * cx + (left - origin.X), from.Row(static_cast<int>(row)) + left,
                        static_cast<size_t>(right - left) * 4);
        // This frees the old buffer while helper->Content still refers to it, so nothing may paint
        // or read Content until it is replaced below.
        if (grown) helper->Pixels = std::move(grown);
        // QImage neither copies nor owns these pixels: helper->Pixels has to outlive every image
        // made here. An empty area gives a null image, which the hosts take as nothing to draw.
        content = area ? QImage(reinterpret_cast<uchar*>(pixels), static_cast<int>(cx), static_cast<int>(cy),
                                static_cast<int>(cx * 4), QImage::Format_ARGB32_Premultiplied)
                       : QImage();
        // Makes Qt draw the picture at its logical size: 200 pixels at ratio 2 cover 100 units.
        content.setDevicePixelRatio(from.Ratio());
    }

    helper->Rect = *rect;
    helper->Content = std::move(content);
    // Opacity is not carried over: an update without ULW_ALPHA returns the window to 255.
    helper->Alpha = flags & ULW_ALPHA ? blend->SourceConstantAlpha : 255;
    helper->Present();
    return true;
}

// Readers ---------------------------------------------------------------------------------------------------------

bool GetWindowRect(HWND window, TRect* rect)
{
    if (!rect) return false;
    if (const THelperWindow* helper = LiveHelper(window)) {
        *rect = helper->Rect;
        return true;
    }
    const TWindow* live = LiveWindow(window);
    if (!live) return false;
    // The right and bottom edges are exclusive, but QRect::right() is left + width - 1, so they
    // are built from the size: left 10 and width 100 give 110, not 109.
    const QRect global(live->mapToGlobal(QPoint(0, 0)), live->size());
    *rect = {global.left(), global.top(), global.left() + global.width(), global.top() + global.height()};
    return true;
}

bool GetLayeredWindowAttributes(HWND window, TColor* colorKey, BYTE* alpha, DWORD* flags)
{
    const THelperWindow* helper = LiveHelper(window);
    if (!helper || !(helper->ExStyle & WS_EX_LAYERED)) return false;
    // No colour key is stored with the window, so it reads as 0 and the flags name alpha alone.
    // Each output pointer may be null.
    if (colorKey) *colorKey = 0;
    if (alpha) *alpha = helper->Alpha;
    if (flags) *flags = LWA_ALPHA;
    return true;
}

bool PrintWindow(HWND window, HDC dc, UINT)
{
    const THelperWindow* helper = LiveHelper(window);
    if (!helper || !dc || !dc->Surface) return false;
    const QImage& content = helper->Content;
    // Both sides count from their own top-left corner, so the picture lands at 0, 0 of the
    // surface. No overlap, as with a window that has no content, still counts as success.
    const TRect area = DrawableRect(dc).Intersect(Rect(0, 0, content.width(), content.height()));
    if (area.IsEmpty()) return true;
    for (int y = area.Top; y < area.Bottom; ++y) {
        const auto* from = reinterpret_cast<const uint32_t*>(content.constScanLine(y));
        uint32_t* to = dc->Surface->Row(y);
        // Content is opaque or transparent black, so forcing the alpha byte gives the surface's colour.
        for (int x = area.Left; x < area.Right; ++x) to[x] = from[x] | 0xFF000000u;
    }
    NotifyChanged(dc, area);
    return true;
}

AnsiString GetWindowTextA(HWND window)
{
    if (const THelperWindow* helper = LiveHelper(window)) return helper->Title;
    const TWindow* live = LiveWindow(window);
    return live ? live->windowTitle().toStdString() : AnsiString();
}

// Hosts -----------------------------------------------------------------------------------------------------------

THelperWindowHost HelperWindowHost()
{
    // The override comes first and works even without an application; detection needs one to ask
    // for the platform's name.
    if (const auto& forced = Registry().HostOverride) return *forced;
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? DetectHelperWindowHost()
                                                                        : THelperWindowHost::Overlay;
}

// Affects windows created afterwards, since a window gets its view once, at creation. Null returns
// the choice to detection.
void SetHelperWindowHostOverride(const THelperWindowHost* host)
{
    Registry().HostOverride = host ? std::optional(*host) : std::nullopt;
}

int HelperWindowCount() { return static_cast<int>(Registry().Windows.size()); }

QWidget* HelperWindowHostWidget(HWND window)
{
    const THelperWindow* helper = LiveHelper(window);
    return helper && helper->View ? helper->View->Widget() : nullptr;
}

} // namespace lustrel
