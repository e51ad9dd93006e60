#include <lustrel/Lustrel.h>

namespace lustrel {

namespace {

constexpr uint16_t VK_RETURN = 13;
constexpr uint16_t VK_SPACE = 32;

bool IsClickKey(uint16_t key)
{
    return key == VK_SPACE || key == VK_RETURN;
}

} // namespace

// Construction and destruction ------------------------------------------------------------------------------

TLustrel::TLustrel(TComponent* AOwner) : TCustomControl(AOwner) {}

TLustrel::~TLustrel()
{
    *FAlive = false;
    if (FCore.Fading()) FCore.StopHover();
    if (FCore.Shadowing()) FCore.StopShadow(false);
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
    const bool fading = FCore.Fading(), shadowing = FCore.Shadowing();
    SetTabStop(FCore.Enabled());
    if (fading) {
        FCore.StopHover();
        Paint();
    }
    RegisterShadowClass();
    TCustomControl::SetVisible(FVisible);
    if (shadowing) FCore.StopShadow(true);
}

double TLustrel::DevicePixelRatio() const
{
    return const_cast<TLustrel*>(this)->Canvas()->Surface()->Ratio();
}

// Property writers -------------------------------------------------------------------------------------------

void TLustrel::SetEnabled(bool Value)
{
    // The control base stays enabled: a disabled button still receives input and ignores it itself.
    FCore.SetEnabled(Value);
    SetTabStop(Value);
}

void TLustrel::SetVisible(bool Value)
{
    FVisible = Value;
    TCustomControl::SetVisible(Value);
}

void TLustrel::SetCaption(const AnsiString& Value)
{
    const bool renamed = Value != FCore.Caption();
    FCore.SetCaption(Value);
    if (!Reading()) Paint();
    if (renamed) AccessibleChanged(acName);
}

void TLustrel::SetFont(const TFont* Value)
{
    FCore.Font()->Assign(Value);
    if (!Reading()) Paint();
}

void TLustrel::SetIcon(const TPicture* Value)
{
    FCore.Icon()->Assign(Value);
    Paint();
}

void TLustrel::SetNormalRect(TColor Value)
{
    FCore.SetFrameColor(bsNormal, Value);
    if (!Reading()) Paint();
}

void TLustrel::SetShowRect(bool Value)
{
    FCore.SetShowRect(Value);
    if (!Reading()) Paint();
}

void TLustrel::SetRound(bool Value)
{
    FCore.SetRound(Value);
    SetRegion();
}

void TLustrel::SetInnerIncrement(int32_t Value)
{
    FCore.SetInnerIncrement(Value);
    if (!Reading()) Paint();
}

void TLustrel::SetShowInner(bool Value)
{
    FCore.SetShowInner(Value);
    if (!Reading()) Paint();
}

// States and input --------------------------------------------------------------------------------------------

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
    case WM_SETFOCUS: FCore.FocusIn(); break;
    case WM_KILLFOCUS: FCore.FocusOut(); break;
    case WM_ERASEBKGND: break; // nothing is erased: painting covers the whole face
    case CM_MOUSEENTER: MouseEnter(); break;
    case CM_MOUSELEAVE: MouseLeave(); break;
    default: TCustomControl::Dispatch(Message);
    }
}

void TLustrel::MouseEnter()
{
    FCore.Enter();
    TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, Handle(), 0};
    _TrackMouseEvent(&track);
    Raise(FOnMouseEnter);
}

void TLustrel::MouseLeave()
{
    FCore.Leave();
    Raise(FOnMouseLeave);
}

// Any mouse button presses the button; the click comes before OnMouseUp, and a key click's shadow before its
// OnClick.
void TLustrel::MouseDown(TMouseButton, TShiftState, int, int)
{
    if (!FCore.Enabled()) return;
    if (!Focused()) {
        const std::shared_ptr<bool> alive = FAlive;
        SetFocus();
        if (!*alive) return;
    }
    FCore.Press();
    Raise(FOnMouseDown);
}

void TLustrel::MouseUp(TMouseButton, TShiftState, int, int)
{
    if (FCore.Release(bsHover) && (!Raise(FOnClick) || !FCore.Click())) return;
    Raise(FOnMouseUp);
}

void TLustrel::KeyDown(uint16_t& Key, TShiftState)
{
    if (IsClickKey(Key)) FCore.Press();
    Raise(FOnKeyDown);
}

void TLustrel::KeyUp(uint16_t& Key, TShiftState)
{
    if (IsClickKey(Key) && FCore.Release(bsFocused) && (!FCore.Click() || !Raise(FOnClick))) return;
    Raise(FOnKeyUp);
}

// Assistive technology ----------------------------------------------------------------------------------------

AnsiString TLustrel::AccessibleName() const
{
    return FCore.SpokenCaption();
}

TAccessibleStates TLustrel::AccessibleState() const
{
    TAccessibleStates states = 0;
    if (Focused()) states |= asFocused;
    if (!FCore.Enabled()) states |= asUnavailable;
    if (FCore.State() == bsDown) states |= asPressed;
    if (FCore.State() == bsHover) states |= asHotTracked;
    return states;
}

bool TLustrel::AccessiblePress()
{
    if (!FCore.Enabled()) return false;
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

// The shadow and painting ------------------------------------------------------------------------------------

void TLustrel::ShadowFrame(const TRect& area, HDC source, uint8_t opacity)
{
    FShadow.Update(ClientToScreen(Point(0, 0)), area, source, opacity);
}

void TLustrel::Paint()
{
    TCanvas* canvas = Canvas();
    canvas->SetFont(FCore.Font());
    FCore.PaintCanvas(canvas, Width(), Height());
}

void TLustrel::SetRegion()
{
    SetWindowRgn(Handle(), FCore.Shape(Width(), Height()), true);
}

void TLustrel::Resize()
{
    if (FCore.Round()) SetRegion();
}

} // namespace lustrel
