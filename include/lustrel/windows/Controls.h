#pragma once
// Windowed controls: bounds, visibility, focus, tab order, messages and input hooks, each over a Qt widget
// created on demand.

#include <lustrel/system/Classes.h>
#include <lustrel/graphics/Graphics.h>
#include <lustrel/windows/Regions.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QWidget;

namespace lustrel {

class TWindow; // the platform window behind a handle
using HWND = TWindow*;

using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;

struct TMessage {
    UINT Msg;
    WPARAM WParam;
    LPARAM LParam;
    LRESULT Result;
};

enum : UINT {
    WM_CREATE = 0x0001,
    WM_SETFOCUS = 0x0007,
    WM_KILLFOCUS = 0x0008,
    WM_ERASEBKGND = 0x0014,
    WM_MOUSELEAVE = 0x02A3,
    CM_MOUSEENTER = 0xB013,
    CM_MOUSELEAVE = 0xB014,
};

enum TMouseButton { mbLeft, mbRight, mbMiddle };

// What assistive technology (a screen reader) is told about a control.
enum TAccessibleRole : uint8_t { arClient, arButton };
enum : uint32_t { asFocused = 1, asUnavailable = 2, asPressed = 4, asHotTracked = 8 };
using TAccessibleStates = uint32_t;
enum TAccessibleChange : uint8_t { acState, acName };

enum : uint16_t { ssShift = 1, ssAlt = 2, ssCtrl = 4, ssLeft = 8, ssRight = 16, ssMiddle = 32, ssDouble = 64 };
using TShiftState = uint16_t;

class TWinControl : public TComponent {
public:
    explicit TWinControl(TComponent* AOwner);
    ~TWinControl() override;

    TWinControl* Parent() const { return FParent; }
    void SetParent(TWinControl* parent);
    // Places the window inside a widget that belongs to no control (a layout's, a dialog's) and creates it
    // there; nullptr makes it a hidden top-level window. Either may be destroyed first: a window destroyed
    // with its widget is only forgotten. Setting a parent control clears it.
    void SetParentWidget(QWidget* parent);
    QWidget* ParentWidget() const;
    int ControlCount() const { return static_cast<int>(FControls.size()); }
    TWinControl* Controls(int index) const { return FControls.at(static_cast<size_t>(index)); }

    // The window, created on first use (its parent's first); each creation delivers WM_CREATE.
    HWND Handle();
    bool HandleAllocated() const { return FWindow != nullptr; }
    void HandleNeeded() { Handle(); }
    // Also creates the windows of every child control, as showing a window does.
    void CreateHandleTree();
    QWidget* Widget() const;

    int Left() const { return FLeft; }
    int Top() const { return FTop; }
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    void SetLeft(int left) { SetBounds(left, FTop, FWidth, FHeight); }
    void SetTop(int top) { SetBounds(FLeft, top, FWidth, FHeight); }
    void SetWidth(int width) { SetBounds(FLeft, FTop, width, FHeight); }
    void SetHeight(int height) { SetBounds(FLeft, FTop, FWidth, height); }
    // Negative sizes count as 0. A changed size calls Resize once the window exists, except while loading.
    virtual void SetBounds(int left, int top, int width, int height);

    bool Visible() const { return FVisible; }
    virtual void SetVisible(bool visible);
    bool Enabled() const { return FEnabled; }
    virtual void SetEnabled(bool enabled);
    bool TabStop() const { return FTabStop; }
    void SetTabStop(bool tabStop);
    // Position among the parent's children in the Tab chain; -1 keeps the control out of it.
    int TabOrder() const;
    void SetTabOrder(int order);

    bool Focused() const;
    virtual void SetFocus();
    bool CanFocus() const;

    TPoint ClientToScreen(TPoint point) const;

    LRESULT Perform(UINT msg, WPARAM wParam, LPARAM lParam);
    virtual void Dispatch(TMessage& message);
    // What a message not handled by a control gets.
    virtual void DefaultHandler(TMessage& message);

    // Raised after the size changed, unless Resize is overridden without calling it.
    const TNotifyEvent& OnResize() const { return FOnResize; }
    void SetOnResize(TNotifyEvent onResize) { FOnResize = std::move(onResize); }

    // Answers for assistive technology; a plain window is a client area without a name or states.
    virtual TAccessibleRole AccessibleRole() const { return arClient; }
    virtual AnsiString AccessibleName() const { return {}; } // UTF-8
    virtual TAccessibleStates AccessibleState() const { return 0; }
    // The default action, as a user would perform it; false when there is none.
    virtual bool AccessiblePress() { return false; }

protected:
    // Tells assistive technology that an answer changed; costs next to nothing while none listens.
    void AccessibleChanged(TAccessibleChange change);
    virtual void Resize();
    virtual void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
    virtual void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
    virtual void KeyDown(uint16_t& Key, TShiftState Shift);
    virtual void KeyUp(uint16_t& Key, TShiftState Shift);
    // The widget a new window uses; forms make top-level ones.
    virtual std::unique_ptr<TWindow> CreateWindowWidget(QWidget* parentWidget);
    virtual void WindowCreated() {}
    void DestroyHandle();

private:
    friend class TWindow;
    void UpdateTabChain();
    void WindowDestroyed(TWindow* window);

    struct THost; // the parent widget, tracked so that its destruction is noticed
    TWinControl* FParent = nullptr;
    std::unique_ptr<THost> FHost;
    std::vector<TWinControl*> FControls; // children in tab order
    std::unique_ptr<TWindow> FWindow;
    int FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;
    bool FVisible = true;
    bool FEnabled = true;
    bool FTabStop = false;
    TAccessibleStates FAnnouncedStates = 0;
    TNotifyEvent FOnResize;
    std::shared_ptr<bool> FAlive = std::make_shared<bool>(true); // false once destruction has begun
};

// A windowed control that paints itself on a canvas. The canvas draws into the window's retained surface at
// once; the window shows it without erasing anything.
class TCustomControl : public TWinControl {
public:
    explicit TCustomControl(TComponent* AOwner);
    ~TCustomControl() override;

    // Drawing on it changes the window's surface at once (sized to the control) and shows on screen.
    TCanvas* Canvas()
    {
        SyncSurface();
        return &FCanvas;
    }
    const TSurface& Surface() const { return FSurface; }
    // Paints the whole control now, at its current size, whether or not the window shows.
    void Repaint();

protected:
    virtual void Paint() {}

private:
    friend class TWindow;
    void PaintWindow(); // from the window's paint event: paints when the surface is new, then shows it
    void SyncSurface();

    TSurface FSurface;
    TCanvas FCanvas{&FSurface};
    bool FSurfacePainted = false;
};

struct TRACKMOUSEEVENT {
    uint32_t cbSize;
    uint32_t dwFlags;
    HWND hwndTrack;
    uint32_t dwHoverTime;
};
enum : uint32_t { TME_HOVER = 1, TME_LEAVE = 2 };
// With TME_LEAVE, the window's control receives WM_MOUSELEAVE through Dispatch once the pointer has left it.
// False for a record of the wrong size or without a window.
BOOL _TrackMouseEvent(TRACKMOUSEEVENT* track);

// Clips the window's painting and input to the region from now on (SetWindowRgn takes ownership); a null
// region removes the clip.
int SetWindowRgn(HWND window, HRGN region, bool redraw);
const TRegion* GetWindowRgn(HWND window);

} // namespace lustrel
