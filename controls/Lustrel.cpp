#include <lustrel/Lustrel.h>

#include <lustrel/windows/Motion.h>

#include <algorithm>

namespace lustrel {

namespace {

constexpr uint16_t VK_RETURN = 13;
constexpr uint16_t VK_SPACE = 32;

bool IsClickKey(uint16_t key)
{
    return key == VK_SPACE || key == VK_RETURN;
}

} // namespace

TColor BlendColor(TColor color, TColor target, int32_t weight)
{
    TColor result = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const int64_t a = (color >> shift) & 0xFF;
        const int64_t b = (target >> shift) & 0xFF;
        const int64_t q = (b - a) * weight / 255; // C++ division truncates toward zero
        result |= static_cast<TColor>((a + q) & 0xFF) << shift;
    }
    return result;
}

TColor LightenColor(TColor color, int32_t increment)
{
    TColor result = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const int64_t v = ((color >> shift) & 0xFF) + int64_t{increment};
        result |= static_cast<TColor>(std::clamp<int64_t>(v, 0, 255)) << shift;
    }
    return result;
}

// Construction and destruction ------------------------------------------------------------------------------

TLustrel::TLustrel(TComponent* AOwner) : TCustomControl(AOwner)
{
    FHoverTimer->SetEnabled(false);
    FShadowTimer->SetEnabled(false);
    FNormalGradient->SetOnChange([this](TObject* Sender) { OnChangeGradient(Sender); });
}

TLustrel::~TLustrel()
{
    *FAlive = false;
    if (FHoverTimer->Enabled()) StopHover();
    if (FShadowTimer->Enabled()) StopShadow(false);
}

TComponentClass TLustrel::ComponentClass()
{
    return {"TLustrel", [](TComponent* owner) -> TComponent* { return new TLustrel(owner); }, &PublishedProperties()};
}

void Register()
{
    RegisterComponents("Samples", {TLustrel::ComponentClass()});
}

void TLustrel::ButtonCreate()
{
    // A window made again while an animation runs ends it properly instead of freezing it half-way: the
    // fade shows its full look, the shadow window goes and its end is reported, last, as at any other end.
    const bool fading = FHoverTimer->Enabled(), shadowing = FShadowTimer->Enabled();
    SetTabStop(FEnabled);
    if (fading) {
        StopHover();
        Paint();
    }
    FHoverTimer->SetEnabled(false);
    FHoverTimer->SetInterval(10);
    FHoverTimer->SetOnTimer([this](TObject* Sender) { HoverTimerTimer(Sender); });
    FShadowTimer->SetEnabled(false);
    FShadowTimer->SetInterval(10);
    FShadowTimer->SetOnTimer([this](TObject* Sender) { ShadowTimerTimer(Sender); });
    RegisterShadowClass();
    TCustomControl::SetVisible(FVisible);
    if (shadowing) StopShadow(true);
}

// Property writers -------------------------------------------------------------------------------------------

void TLustrel::SetEnabled(bool Value)
{
    // The control base stays enabled: a disabled button still receives input and ignores it itself.
    FEnabled = Value;
    SetState(Value ? bsNormal : bsDisabled);
    SetTabStop(Value);
}

void TLustrel::SetVisible(bool Value)
{
    FVisible = Value;
    TCustomControl::SetVisible(Value);
}

void TLustrel::SetCaption(const AnsiString& Value)
{
    const bool renamed = Value != FCaption;
    FCaption = Value;
    if (!Reading()) Paint();
    if (renamed) AccessibleChanged(acName);
}

void TLustrel::SetFont(const TFont* Value)
{
    FFont->Assign(Value);
    if (!Reading()) Paint();
}

void TLustrel::SetIcon(const TPicture* Value)
{
    FIcon->Assign(Value);
    Paint();
}

void TLustrel::SetNormalRect(TColor Value)
{
    FNormalRect = Value;
    if (!Reading()) Paint();
}

void TLustrel::SetShowRect(bool Value)
{
    FShowRect = Value;
    if (!Reading()) Paint();
}

void TLustrel::SetRound(bool Value)
{
    FRound = Value;
    SetRegion();
}

void TLustrel::SetInnerIncrement(int32_t Value)
{
    FInnerIncrement = std::clamp(Value, 0, 255);
    if (!Reading()) Paint();
}

void TLustrel::SetShowInner(bool Value)
{
    FShowInner = Value;
    if (!Reading()) Paint();
}

void TLustrel::OnChangeGradient(TObject*)
{
    Paint();
}

// States and input --------------------------------------------------------------------------------------------

void TLustrel::SetState(EButtonState State)
{
    if (State == FState) return;
    FState = State;
    if (FHoverTimer->Enabled()) StopHover();
    if (State == bsHover && !ReducedMotion()) StartHover();
    else Paint();
    AccessibleChanged(acState);
}

bool TLustrel::Raise(const TNotifyEvent& Event)
{
    if (!Event) return true;
    const std::shared_ptr<bool> alive = FAlive;
    const TNotifyEvent handler = Event; // the handler may replace itself
    handler(this);
    return *alive;
}

void TLustrel::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_CREATE: ButtonCreate(); break;
    case WM_SETFOCUS: FocusEnter(); break;
    case WM_KILLFOCUS: FocusLeave(); break;
    case WM_ERASEBKGND: break; // nothing is erased: painting covers the whole face
    case CM_MOUSEENTER: MouseEnter(); break;
    case CM_MOUSELEAVE: MouseLeave(); break;
    default: TCustomControl::Dispatch(Message);
    }
}

void TLustrel::MouseEnter()
{
    if (FEnabled) SetState(bsHover);
    TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, Handle(), 0};
    _TrackMouseEvent(&track);
    Raise(FOnMouseEnter);
}

void TLustrel::MouseLeave()
{
    if (FEnabled) SetState(Focused() ? bsFocused : bsNormal);
    Raise(FOnMouseLeave);
}

void TLustrel::FocusEnter()
{
    if (FEnabled && FState == bsNormal) SetState(bsFocused);
}

void TLustrel::FocusLeave()
{
    if (FEnabled && (FState == bsFocused || FState == bsDown)) SetState(bsNormal);
}

void TLustrel::MouseDown(TMouseButton, TShiftState, int, int)
{
    if (!FEnabled) return;
    if (!Focused()) {
        const std::shared_ptr<bool> alive = FAlive;
        SetFocus();
        if (!*alive) return;
    }
    SetState(bsDown);
    Raise(FOnMouseDown);
}

void TLustrel::MouseUp(TMouseButton, TShiftState, int, int)
{
    if (FEnabled && FState == bsDown) {
        SetState(bsHover);
        if (!Raise(FOnClick) || !RestartShadow()) return;
    }
    Raise(FOnMouseUp);
}

void TLustrel::KeyDown(uint16_t& Key, TShiftState)
{
    if (FEnabled && IsClickKey(Key)) SetState(bsDown);
    Raise(FOnKeyDown);
}

void TLustrel::KeyUp(uint16_t& Key, TShiftState)
{
    if (FEnabled && FState == bsDown && IsClickKey(Key)) {
        SetState(bsFocused);
        if (!RestartShadow() || !Raise(FOnClick)) return;
    }
    Raise(FOnKeyUp);
}

bool TLustrel::RestartShadow()
{
    if (FShadowTimer->Enabled() && !StopShadow(true)) return false;
    // Without motion the shadow ends where it would begin: code waiting for its end still hears of it.
    if (ReducedMotion()) return Raise(FOnStopShadow);
    StartShadow();
    return true;
}

// Assistive technology ----------------------------------------------------------------------------------------

AnsiString TLustrel::AccessibleName() const
{
    // "&x" underlines x and "&&" shows one "&"; a marker at the very end shows nothing.
    AnsiString name;
    for (size_t i = 0; i < FCaption.size(); ++i) {
        if (FCaption[i] == '&' && ++i == FCaption.size()) break;
        name += FCaption[i];
    }
    return name;
}

TAccessibleStates TLustrel::AccessibleState() const
{
    TAccessibleStates states = 0;
    if (Focused()) states |= asFocused;
    if (!FEnabled) states |= asUnavailable;
    if (FState == bsDown) states |= asPressed;
    if (FState == bsHover) states |= asHotTracked;
    return states;
}

bool TLustrel::AccessiblePress()
{
    if (!FEnabled) return false;
    const std::shared_ptr<bool> alive = FAlive;
    // Focused first, as a click by mouse is: a key click leaves the focused look behind.
    if (!Focused()) {
        SetFocus();
        if (!*alive) return true;
    }
    uint16_t key = VK_SPACE;
    KeyDown(key, 0);
    if (!*alive) return true;
    key = VK_SPACE;
    KeyUp(key, 0);
    return true;
}

// Animations ------------------------------------------------------------------------------------------------

void TLustrel::TraceAnimation(const char* animation, const char* what) const
{
    if (TraceEnabled()) Trace(std::string(animation) + " " + (Name().empty() ? "?" : Name()) + " " + what);
}

void TLustrel::TraceAnimation(const char* animation, int32_t step) const
{
    if (TraceEnabled()) TraceAnimation(animation, std::to_string(step).c_str()); // no string per tick otherwise
}

void TLustrel::StartHover()
{
    FHoverBitmap = std::make_unique<TBitmap>();
    FHoverBitmap->SetDevicePixelRatio(Canvas()->Surface()->Ratio());
    FHoverBitmap->SetWidth(Width());
    FHoverBitmap->SetHeight(Height());
    FHoverBitmap->Canvas()->SetFont(FFont.get());
    PaintCanvas(FHoverBitmap->Canvas(), Width(), Height());
    FHoverStep = 0;
    FHoverTimer->SetEnabled(true);
    TraceAnimation("hover", "start");
}

void TLustrel::StopHover()
{
    FHoverTimer->SetEnabled(false);
    FHoverBitmap.reset();
}

void TLustrel::HoverTimerTimer(TObject*)
{
    if (FHoverStep >= 90) {
        StopHover();
        Paint();
        TraceAnimation("hover", "end");
        return;
    }
    const THoverFrame frame = HoverFrame(FHoverStyle, FHoverStep, Width(), Height());
    FHoverStep += 5;
    // The whole captured look is the source: after a resize it is scaled onto the new size, never read past.
    const TRect& to = frame.Destination;
    GdiAlphaBlend(Canvas()->Handle(), to.Left, to.Top, to.Width(), to.Height(), FHoverBitmap->Canvas()->Handle(),
                  0, 0, FHoverBitmap->Width(), FHoverBitmap->Height(), {AC_SRC_OVER, 0, frame.Opacity, 0});
    TraceAnimation("hover", FHoverStep);
}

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
    ShowWindow(window, SW_SHOWNOACTIVATE);
    return window;
}

void TLustrel::StartShadow()
{
    FShadowWnd = CreateShadowWindow();
    FShadowBitmap = std::make_unique<TBitmap>();
    FShadowBitmap->SetDevicePixelRatio(Canvas()->Surface()->Ratio());
    FShadowBitmap->Canvas()->SetFont(FFont.get());
    FShadowStep = 100;
    FShadowTimer->SetEnabled(true);
    TraceAnimation("shadow", "start");
}

bool TLustrel::StopShadow(bool RaiseEvent)
{
    FShadowTimer->SetEnabled(false);
    DestroyWindow(FShadowWnd);
    FShadowWnd = nullptr;
    FShadowBitmap.reset();
    TraceAnimation("shadow", "end");
    return !RaiseEvent || Raise(FOnStopShadow);
}

void TLustrel::ShadowTimerTimer(TObject*)
{
    if (FShadowStep <= 5) {
        StopShadow(true);
        return;
    }
    FShadowStep -= 5;
    UpdateSWnd(FShadowStep);
    TraceAnimation("shadow", FShadowStep);
}

void TLustrel::UpdateSWnd(int32_t a)
{
    const TShadowFrame frame = ShadowFrame(FEffectStyle, a, Width(), Height());
    const TPoint origin = ClientToScreen(Point(0, 0));
    const TPoint position = Point(origin.X - frame.Dx, origin.Y - frame.Dy);
    const TSize size{Width() + 2 * frame.Dx, Height() + 2 * frame.Dy};
    try {
        FShadowBitmap->SetSize(size.cx, size.cy);
    } catch (const EOutOfResources&) {
        return; // too large to show: this tick shows nothing rather than a message every 10 ms
    }
    PaintCanvas(FShadowBitmap->Canvas(), size.cx, size.cy);
    const TPoint sourcePoint = Point(0, 0);
    const BLENDFUNCTION blend{AC_SRC_OVER, 0, static_cast<BYTE>(frame.Alpha), 0};
    UpdateLayeredWindow(FShadowWnd, nullptr, &position, &size, FShadowBitmap->Canvas()->Handle(), &sourcePoint, 0,
                        &blend, ULW_ALPHA);
}

// Painting and shape ------------------------------------------------------------------------------------------

void TLustrel::Paint()
{
    TCanvas* canvas = Canvas();
    canvas->SetFont(FFont.get());
    PaintCanvas(canvas, Width(), Height());
}

TLustrel::TLook TLustrel::Look() const
{
    switch (FState) {
    case bsHover: return {FHoverRect, FHoverGradient.get()};
    case bsDown: return {FDownRect, FDownGradient.get()};
    case bsDisabled: return {FDisabledRect, FDisabledGradient.get()};
    case bsFocused: return {FFocusedRect, FFocusedGradient.get()};
    case bsNormal: break;
    }
    return {FNormalRect, FNormalGradient.get()};
}

void TLustrel::PaintCanvas(TCanvas* Canvas, int Width, int Height) const
{
    const int w = Width, h = Height, faceTop = FShowRect ? 1 : 0;
    const TLook look = Look();
    Canvas->Brush()->SetColor(look.Frame);
    Canvas->Pen()->SetColor(look.Frame);
    const HDC dc = Canvas->Handle();

    look.Gradient->Draw(dc, 0, faceTop, w, h - faceTop);

    if (FShowRect) {
        if (FRound) {
            // No line paints its end pixel, so the four corner pixels stay untouched.
            Canvas->MoveTo(1, 0);
            Canvas->LineTo(w - 1, 0);
            Canvas->MoveTo(w - 1, 1);
            Canvas->LineTo(w - 1, h - 1);
            Canvas->MoveTo(w - 2, h - 1);
            Canvas->LineTo(0, h - 1);
            Canvas->MoveTo(0, h - 2);
            Canvas->LineTo(0, 0);
        } else {
            Canvas->FrameRect(Rect(0, 0, w, h));
        }
        const TColor frame = ColorToRGB(look.Frame);
        if (FShowInner) {
            Canvas->Brush()->SetColor(LightenColor(frame, FInnerIncrement));
            Canvas->FrameRect(Rect(1, 1, w - 1, h - 1));
        }
        if (FRound)
            for (TPoint p : {Point(1, 1), Point(w - 2, 1), Point(1, h - 2), Point(w - 2, h - 2)})
                Canvas->SetPixels(p.X, p.Y, BlendColor(Canvas->Pixels(p.X, p.Y), frame, 150));
    }

    int textLeft = 0;
    if (const TGraphic* icon = FIcon->Graphic(); icon && !icon->Empty()) {
        Canvas->Draw(4, (h - icon->Height()) / 2, icon);
        textLeft = icon->Width() + 4;
    }

    SetBkMode(dc, TRANSPARENT);
    TRect area = Rect(textLeft, 0, w, h);
    DrawTextA(dc, FCaption.c_str(), static_cast<int>(FCaption.size()), &area, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
}

void TLustrel::SetRegion()
{
    HRGN region = FRound ? CreateRoundRectRgn(0, 0, Width() + 1, Height() + 1, 2, 2)
                         : CreateRectRgn(0, 0, Width(), Height());
    SetWindowRgn(Handle(), std::move(region), true);
}

void TLustrel::Resize()
{
    if (FRound) SetRegion();
}

} // namespace lustrel
