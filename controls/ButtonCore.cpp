/*
 * Keeps a button's state, runs its hover fade and click shadow, and paints its looks, reaching the
 * control it serves only through FHost. Input ends in SetState, which either starts a fade from
 * the old look or asks for a repaint. Timers then drive the animations: the fade blends a captured
 * picture step by step onto what is shown, while the shadow paints the button anew at a growing or
 * shrinking size. Host callbacks may destroy the core, so methods that go on after one hold a copy
 * of the Alive flag, and a false result means that the object must not be touched again.
 */
#include <lustrel/ButtonCore.h>

#include <lustrel/windows/Motion.h>

#include <algorithm>
#include <string_view>
#include <vector>

namespace lustrel {

// Moves each of the three channels towards the target by weight/255: from 200 to 100 at weight 150
// the step is -58, giving 142. Weight 0 gives the colour, 255 the target. The top byte is dropped,
// so system colours must go through ColorToRGB first.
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

// Each channel stops at its own limit instead of carrying into the next: 240 + 32 gives 255. The
// 64-bit sum keeps extreme increments from overflowing.
TColor LightenColor(TColor color, int32_t increment)
{
    TColor result = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const int64_t v = ((color >> shift) & 0xFF) + int64_t{increment};
        result |= static_cast<TColor>(std::clamp<int64_t>(v, 0, 255)) << shift;
    }
    return result;
}

TButtonCore::TButtonCore(TButtonHost& host, TComponent* timerOwner) : FHost(host), FTimerOwner(timerOwner)
{
    // Without an owner the timers are made later, by the first StartHover or StartShadow.
    if (timerOwner) {
        FHoverTimer = MakeTimer(&TButtonCore::HoverTimerTimer);
        FShadowTimer = MakeTimer(&TButtonCore::ShadowTimerTimer);
    }
}

std::unique_ptr<TTimer> TButtonCore::MakeTimer(void (TButtonCore::*OnTimer)(TObject*))
{
    auto timer = std::make_unique<TTimer>(FTimerOwner);
    timer->SetEnabled(false);
    timer->SetInterval(kAnimationInterval);
    timer->SetOnTimer([this, OnTimer](TObject* Sender) { (this->*OnTimer)(Sender); });
    return timer;
}

// Clearing the flag first tells a method still on the stack that its object is gone. A running
// shadow is hidden without ShadowFinished, but the host must still be able to take ShadowHide.
TButtonCore::~TButtonCore()
{
    if (FAlive) *FAlive = false;
    if (Fading()) StopHover();
    if (Shadowing()) StopShadow(false);
}

TCoolGradient* TButtonCore::Gradient(EButtonState State) const
{
    std::shared_ptr<TCoolGradient>& gradient = FGradients[State];
    if (!gradient) {
        gradient = std::make_shared<TCoolGradient>();
        // Only the normal look's gradient asks for a repaint when it is changed in place.
        if (State == bsNormal) gradient->SetOnChange([this](TObject*) { FHost.RepaintButton(); });
    }
    return gradient.get();
}

TFont* TButtonCore::Font() const
{
    if (!FFont) FFont = std::make_shared<TFont>();
    return FFont.get();
}

TPicture* TButtonCore::Icon() const
{
    if (!FIcon) FIcon = std::make_unique<TPicture>();
    return FIcon.get();
}

// The flag outlives the core in the copies its methods take. Copy the pointer before a callback:
// the returned reference is to a member and dies with the object.
const std::shared_ptr<bool>& TButtonCore::Alive()
{
    if (!FAlive) FAlive = std::make_shared<bool>(true);
    return FAlive;
}

// Installs no change handler and asks for no repaint. After a null value, Gradient makes a fresh
// default on its next call.
void TButtonCore::SetGradient(EButtonState State, std::shared_ptr<TCoolGradient> Value)
{
    FGradients[State] = std::move(Value);
}

void TButtonCore::SetInnerIncrement(int32_t Value)
{
    FInnerIncrement = std::clamp(Value, 0, 255);
}

// States and input ------------------------------------------------------------------------------------------

void TButtonCore::SetState(EButtonState State)
{
    // A repeated state neither restarts a fade nor reaches the host.
    if (State == FState) return;
    const bool fade = State == bsHover && !ReducedMotion() && FHost.FadesIn();
    // The host is told while FState still holds the old state.
    if (fade) FHost.FadeStarting();
    const EButtonState from = FState;
    FState = State;
    // Must come before StartHover, which fills the same bitmaps, and before the repaint, since
    // PaintShown would go on showing the kept fade picture.
    if (Fading()) StopHover();
    if (fade) StartHover(from);
    else FHost.RepaintButton();
    FHost.StateChanged();
}

void TButtonCore::SetEnabled(bool Value)
{
    FFacts.Enabled = Value;
    SetState(Value ? bsNormal : bsDisabled);
}

void TButtonCore::Enter()
{
    if (FFacts.Enabled) SetState(bsHover);
}

void TButtonCore::Leave()
{
    if (FFacts.Enabled) SetState(FHost.ButtonFocused() ? bsFocused : bsNormal);
}

void TButtonCore::FocusIn()
{
    // Focus does not replace a hover or down look; Leave asks the host about focus once the
    // pointer has gone.
    if (FFacts.Enabled && FState == bsNormal) SetState(bsFocused);
}

void TButtonCore::FocusOut()
{
    if (FFacts.Enabled && (FState == bsFocused || FState == bsDown)) SetState(bsNormal);
}

void TButtonCore::Press()
{
    if (FFacts.Enabled) SetState(bsDown);
}

bool TButtonCore::Release(EButtonState after)
{
    if (!FFacts.Enabled || FState != bsDown) return false;
    SetState(after);
    return true;
}

// A shadow still running is ended first, with its event, so each click gets its own
// ShadowFinished. False means that a handler destroyed the core.
bool TButtonCore::Click()
{
    if (Shadowing() && !StopShadow(true)) return false;
    // Without motion the shadow ends where it would begin: code waiting for its end still hears of it.
    if (ReducedMotion()) {
        const std::shared_ptr<bool> alive = Alive();
        FHost.ShadowFinished();
        return *alive;
    }
    StartShadow();
    return true;
}

void TButtonCore::SetFacts(const TButtonFacts& Facts)
{
    // The state is worked out from the facts alone, so it overrides whatever Enter, Leave, FocusIn
    // or Press had set.
    FFacts = Facts;
    SetState(StateFor(Facts.Enabled, Facts.Down, Facts.Checked, Facts.Hovered, Facts.Focused));
}

bool TButtonCore::SetDown(bool Down)
{
    const std::shared_ptr<bool> alive = Alive();
    TButtonFacts facts = FFacts;
    facts.Down = Down;
    SetFacts(facts);
    // Reported even if the look stays the same, as when a checked button is pressed and remains
    // bsDown.
    FHost.DownChanged();
    return *alive;
}

// One source holds the press at a time: a key pressed while the pointer holds the button is
// ignored. The result says whether the core still exists, not whether the press was taken.
bool TButtonCore::BeginPress(EPressBy By)
{
    if (!FFacts.Enabled || FPressedBy != EPressBy::None || By == EPressBy::None) return true;
    FPressedBy = By;
    const std::shared_ptr<bool> alive = Alive();
    if (SetDown(true)) FHost.ButtonPressed();
    return *alive;
}

// Dragging off reports a release and dragging back a new press, while FPressedBy stays set until
// EndPress.
bool TButtonCore::MovePress(bool Inside)
{
    if (FPressedBy != EPressBy::Pointer || Inside == FFacts.Down) return true;
    const std::shared_ptr<bool> alive = Alive();
    if (SetDown(Inside)) Inside ? FHost.ButtonPressed() : FHost.ButtonReleased();
    return *alive;
}

bool TButtonCore::EndPress(EPressBy By, bool Click)
{
    if (FPressedBy != By || By == EPressBy::None) return true;
    // Cleared before the callbacks, so a handler can begin a new press.
    FPressedBy = EPressBy::None;
    if (!FFacts.Down) return true; // dragged off: its release was reported then
    const std::shared_ptr<bool> alive = Alive();
    if (SetDown(false)) FHost.ButtonReleased();
    if (!*alive || !Click) return *alive;
    FHost.ButtonClicked();
    // The parameter hides the method of the same name, hence the explicit this.
    return *alive && this->Click();
}

// The first match wins: a checked button under the pointer is bsDown, not bsHover.
EButtonState TButtonCore::StateFor(bool enabled, bool down, bool checked, bool hovered, bool focused)
{
    if (!enabled) return bsDisabled;
    if (down || checked) return bsDown;
    if (hovered) return bsHover;
    return focused ? bsFocused : bsNormal;
}

bool TButtonCore::EndAnimations()
{
    if (Fading()) {
        StopHover();
        // StopHover leaves the picture half blended, so the final look has to be asked for.
        FHost.RepaintButton();
    }
    return !Shadowing() || StopShadow(true);
}

// Animations --------------------------------------------------------------------------------------------------

void TButtonCore::Trace(const char* animation, const char* what) const
{
    if (!TraceEnabled()) return;
    const std::string name = FHost.TraceName();
    // Qualified because the member overloads hide the free function.
    lustrel::Trace(std::string(animation) + " " + (name.empty() ? "?" : name) + " " + what);
}

void TButtonCore::Trace(const char* animation, int32_t step) const
{
    if (TraceEnabled()) Trace(animation, std::to_string(step).c_str()); // no string per tick otherwise
}

// Paints the look to fade in once; the ticks only blend it. From is passed in because SetState has
// already moved FState on.
void TButtonCore::StartHover(EButtonState From)
{
    const int width = FHost.ButtonWidth(), height = FHost.ButtonHeight();
    const double ratio = FHost.DevicePixelRatio();
    FHoverBitmap = std::make_unique<TBitmap>();
    FHoverBitmap->SetDevicePixelRatio(ratio);
    FHoverBitmap->SetSize(width, height);
    FHoverBitmap->Canvas()->SetFont(Font());
    PaintCanvas(FHoverBitmap->Canvas(), width, height);
    if (!FHost.ShownCanvas()) {
        // The face keeps no picture: the fade blends onto the look it fades from, kept here.
        FFadeBitmap = std::make_unique<TBitmap>();
        FFadeBitmap->SetDevicePixelRatio(ratio);
        FFadeBitmap->SetSize(width, height);
        PaintLook(FFadeBitmap->Canvas(), width, height, From);
    }
    FHoverStep = 0;
    if (!FHoverTimer) FHoverTimer = MakeTimer(&TButtonCore::HoverTimerTimer);
    FHoverTimer->SetEnabled(true);
    Trace("hover", "start");
}

// Asks for no repaint itself. Once FFadeBitmap is gone, PaintShown paints FState again.
void TButtonCore::StopHover()
{
    if (FHoverTimer) FHoverTimer->SetEnabled(false);
    FHoverBitmap.reset();
    FFadeBitmap.reset();
}

// Each tick blends over the result of the one before, not over the original look. When the steps
// are used up, a further tick ends the fade with a full repaint.
void TButtonCore::HoverTimerTimer(TObject*)
{
    if (FHoverStep >= kHoverEndStep) {
        StopHover();
        FHost.RepaintButton();
        Trace("hover", "end");
        return;
    }
    const int width = FHost.ButtonWidth(), height = FHost.ButtonHeight();
    const THoverFrame frame = HoverFrame(FHoverStyle, FHoverStep, width, height);
    FHoverStep += kHoverStepSize;
    TCanvas* shown = FFadeBitmap ? FFadeBitmap->Canvas() : FHost.ShownCanvas();
    if (FFadeBitmap && (FFadeBitmap->Width() != width || FFadeBitmap->Height() != height))
        FFadeBitmap->SetSize(width, height); // resized mid-fade: the blend goes on over what is kept
    // The whole captured look is the source: after a resize it is scaled onto the new size, never read past.
    const TRect& to = frame.Destination;
    GdiAlphaBlend(shown->Handle(), to.Left, to.Top, to.Width(), to.Height(), FHoverBitmap->Canvas()->Handle(), 0, 0,
                  FHoverBitmap->Width(), FHoverBitmap->Height(), {AC_SRC_OVER, 0, frame.Opacity, 0});
    FHost.ShownChanged();
    // The step was already advanced, so the trace shows the one the next tick will draw.
    Trace("hover", FHoverStep);
}

// Shows no frame yet: the bitmap has no size until the first tick calls UpdateShadow.
void TButtonCore::StartShadow()
{
    FHost.ShadowShow();
    FShadowBitmap = std::make_unique<TBitmap>();
    FShadowBitmap->SetDevicePixelRatio(FHost.DevicePixelRatio());
    FShadowBitmap->Canvas()->SetFont(Font());
    FShadowStep = kShadowStartStep;
    if (!FShadowTimer) FShadowTimer = MakeTimer(&TButtonCore::ShadowTimerTimer);
    FShadowTimer->SetEnabled(true);
    Trace("shadow", "start");
}

// Everything is torn down before ShadowFinished, so its handler may click again or destroy the
// core.
bool TButtonCore::StopShadow(bool RaiseEvent)
{
    if (FShadowTimer) FShadowTimer->SetEnabled(false);
    FHost.ShadowHide();
    FShadowBitmap.reset();
    Trace("shadow", "end");
    if (!RaiseEvent) return true;
    const std::shared_ptr<bool> alive = Alive();
    FHost.ShadowFinished();
    return *alive;
}

// Counts down, and steps before drawing: kShadowStartStep itself is not drawn, and the last frame
// is the first step at or below kShadowLastStep. The tick after that ends the shadow, and no
// member may be used once StopShadow returns.
void TButtonCore::ShadowTimerTimer(TObject*)
{
    if (FShadowStep <= kShadowLastStep) {
        StopShadow(true);
        return;
    }
    FShadowStep -= kShadowStepSize;
    UpdateShadow(FShadowStep);
    Trace("shadow", FShadowStep);
}

void TButtonCore::UpdateShadow(int32_t a)
{
    const int width = FHost.ButtonWidth(), height = FHost.ButtonHeight();
    const TShadowFrame frame = ShadowFrame(FEffectStyle, a, width, height);
    // In the button's coordinates, grown on all sides: a 100x30 button with Dx 5 and Dy 3 gives
    // (-5, -3, 105, 33), a bitmap of 110x36.
    const TRect area = Rect(-frame.Dx, -frame.Dy, width + frame.Dx, height + frame.Dy);
    try {
        FShadowBitmap->SetSize(area.Width(), area.Height());
    } catch (const EOutOfResources&) {
        return; // too large to show: this tick shows nothing rather than a message every 10 ms
    }
    PaintCanvas(FShadowBitmap->Canvas(), area.Width(), area.Height());
    FHost.ShadowFrame(area, FShadowBitmap->Canvas()->Handle(), static_cast<uint8_t>(frame.Alpha));
}

// Painting and shape ------------------------------------------------------------------------------------------

void TButtonCore::PaintLook(TCanvas* Canvas, int Width, int Height, EButtonState State) const
{
    Canvas->SetFont(Font());
    PaintState(Canvas, Width, Height, State);
}

// During a fade without a host canvas this copies the blended picture, scaled if the button was
// resized since the last tick; otherwise it paints the current state.
void TButtonCore::PaintShown(TCanvas* Canvas) const
{
    const int width = FHost.ButtonWidth(), height = FHost.ButtonHeight();
    if (!FFadeBitmap) {
        PaintLook(Canvas, width, height, FState);
        return;
    }
    GdiAlphaBlend(Canvas->Handle(), 0, 0, width, height, FFadeBitmap->Canvas()->Handle(), 0, 0,
                  FFadeBitmap->Width(), FFadeBitmap->Height(), {AC_SRC_OVER, 0, 255, 0});
}

// The layers go from back to front, and each relies on those below. The font must already be set
// on the canvas, as PaintLook does.
void TButtonCore::PaintState(TCanvas* Canvas, int Width, int Height, EButtonState State) const
{
    const int w = Width, h = Height, faceTop = FShowRect ? 1 : 0;
    const TButtonLook look = Look(State);
    Canvas->Brush()->SetColor(look.Frame);
    Canvas->Pen()->SetColor(look.Frame);
    const HDC dc = Canvas->Handle();

    // With a frame, row 0 belongs to the frame and the gradient starts one row lower.
    look.Gradient->Draw(dc, 0, faceTop, w, h - faceTop);

    if (FShowRect) {
        // On a 10x6 button the top line covers x 1 to 8 and the right one y 1 to 4.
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
            // The outer frame is already drawn, so the brush can change colour here.
            Canvas->Brush()->SetColor(LightenColor(frame, FInnerIncrement));
            Canvas->FrameRect(Rect(1, 1, w - 1, h - 1));
        }
        // Comes last because it reads back the pixels it softens: the inner frame's if there is
        // one, else the gradient's. They move about 59 percent towards the frame colour.
        if (FRound)
            for (TPoint p : {Point(1, 1), Point(w - 2, 1), Point(1, h - 2), Point(w - 2, h - 2)})
                Canvas->SetPixels(p.X, p.Y, BlendColor(Canvas->Pixels(p.X, p.Y), frame, 150));
    }

    // The trailing room is kept free on the side opposite the icon, so the two never claim the
    // same edge.
    TRect area = Rect(0, 0, w, h);
    if (FIconRight) area.Left += FTrailingRoom;
    else area.Right -= FTrailingRoom;
    // Reads FIcon directly, since Icon() would create an empty picture just to paint nothing.
    if (const TGraphic* icon = FIcon ? FIcon->Graphic() : nullptr; icon && !icon->Empty()) {
        const int room = icon->Width() + kIconInset;
        Canvas->Draw(FIconRight ? w - room : kIconInset, (h - icon->Height()) / 2, icon);
        if (FIconRight) area.Right -= room;
        else area.Left = room;
    }

    SetBkMode(dc, TRANSPARENT);
    PaintCaption(dc, area);
}

namespace {

// Gives at least one line: an empty caption is one empty line, and "a\n" is "a" and an empty one.
// The views point into the caption, so it must outlive them unchanged.
std::vector<std::string_view> CaptionLines(const AnsiString& caption, bool lineBreaks)
{
    std::vector<std::string_view> lines;
    std::string_view rest = caption;
    for (size_t end; lineBreaks && (end = rest.find('\n')) != std::string_view::npos; rest.remove_prefix(end + 1))
        lines.push_back(rest.substr(0, end));
    lines.push_back(rest);
    return lines;
}

int LineHeight(HDC dc, std::string_view line)
{
    TRect box = Rect(0, 0, 0, 0);
    // An empty line is as high as any other.
    const std::string_view measured = line.empty() ? std::string_view(" ") : line;
    DrawTextA(dc, measured.data(), static_cast<int>(measured.size()), &box, DT_SINGLELINE | DT_CALCRECT);
    return box.Height();
}

} // namespace

void TButtonCore::PaintCaption(HDC dc, const TRect& area) const
{
    const std::vector<std::string_view> lines = CaptionLines(FCaption, FLineBreaks);
    if (lines.size() == 1) {
        TRect whole = area;
        DrawTextA(dc, FCaption.c_str(), static_cast<int>(FCaption.size()), &whole, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
        return;
    }
    std::vector<int> heights;
    int64_t total = 0;
    for (std::string_view line : lines) total += heights.emplace_back(LineHeight(dc, line));
    // Two lines of 10 in an area 25 high start 2 below its top. A block 40 high starts 7 above it,
    // so the excess is cut at both ends.
    int64_t top = area.Top + (int64_t{area.Height()} - total) / 2;
    for (size_t i = 0; i < lines.size(); ++i) {
        TRect row = Rect(area.Left, static_cast<int>(top), area.Right, static_cast<int>(top + heights[i]));
        DrawTextA(dc, lines[i].data(), static_cast<int>(lines[i].size()), &row, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
        top += heights[i];
    }
}

// Drops each '&' and keeps the character after it: "&Save" becomes "Save", "A && B" becomes "A &
// B", and a lone '&' at the end disappears.
AnsiString TButtonCore::SpokenCaption() const
{
    AnsiString spoken;
    for (size_t i = 0; i < FCaption.size(); ++i) {
        if (FCaption[i] == '&' && ++i == FCaption.size()) break;
        spoken += FCaption[i];
    }
    return spoken;
}

// Splits lines as PaintCaption does, so the size fits what will be drawn. Text 40x13 with a 16x16
// icon needs 56 + kIconInset by 16. Frame and trailing room are not included.
TPoint TButtonCore::ContentSize(const AnsiString& Caption, int IconWidth, int IconHeight) const
{
    TCanvas canvas;
    canvas.SetFont(Font());
    int64_t width = 0, height = 0;
    const std::vector<std::string_view> lines = CaptionLines(Caption, FLineBreaks);
    for (std::string_view line : lines) {
        TRect text = Rect(0, 0, 0, 0);
        DrawTextA(canvas.Handle(), line.data(), static_cast<int>(line.size()), &text, DT_SINGLELINE | DT_CALCRECT);
        width = std::max<int64_t>(width, text.Width());
        height += lines.size() == 1 ? text.Height() : LineHeight(canvas.Handle(), line);
    }
    const bool icon = IconWidth > 0 && IconHeight > 0;
    const int64_t w = (icon ? IconWidth + kIconInset : 0) + width;
    const int64_t h = std::max<int64_t>(height, icon ? IconHeight : 0);
    return Point(static_cast<int>(std::min<int64_t>(w, INT32_MAX)), static_cast<int>(std::min<int64_t>(h, INT32_MAX)));
}

// CreateRoundRectRgn covers one pixel less at the right and bottom than the plain rectangle, hence
// the + 1. The caller owns the region.
HRGN TButtonCore::Shape(int Width, int Height) const
{
    return FRound ? CreateRoundRectRgn(0, 0, Width + 1, Height + 1, 2, 2) : CreateRectRgn(0, 0, Width, Height);
}

} // namespace lustrel
