#pragma once
// The gradient button without a window: its looks and options, its state, the hover fade and the click shadow
// on the timer driver, and its paint onto any canvas. A face (the form control, the Qt widget, the Qt Quick item)
// owns one, feeds it input and shows what it paints; what goes out passes through TButtonHost.

#include <lustrel/ButtonState.h>
#include <lustrel/ButtonTheme.h>
#include <lustrel/CoolGradient.h>
#include <lustrel/LustrelFrames.h>
#include <lustrel/graphics/Graphics.h>
#include <lustrel/windows/ExtCtrls.h>
#include <lustrel/windows/Regions.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace lustrel {

// Moves each channel of `color` weight/255 of the way toward `target` (truncating toward zero).
TColor BlendColor(TColor color, TColor target, int32_t weight);
// Adds `increment` to each channel, clamped to 0..255.
TColor LightenColor(TColor color, int32_t increment);


// What a state looks like: its frame colour and its gradient.
struct TButtonLook {
    TColor Frame;
    const TCoolGradient* Gradient;
};

// What a face built on a toolkit's notion of a button knows of it; the core turns these into the state.
struct TButtonFacts {
    bool Enabled = true;
    bool Hovered = false;
    bool Down = false;
    bool Checked = false;
    bool Focused = false;
    bool operator==(const TButtonFacts&) const = default;
};

// Where a press that the core follows came from.
enum class EPressBy : uint8_t { None, Pointer, Key };

// What the core asks of the face that shows it. Calls that run user code may destroy the face, and the core
// with it: the core checks after each and touches nothing more.
class TButtonHost {
public:
    virtual ~TButtonHost() = default;

    // The button's size in logical pixels and its device pixels per logical pixel.
    virtual int ButtonWidth() const = 0;
    virtual int ButtonHeight() const = 0;
    virtual double DevicePixelRatio() const { return 1; }
    virtual bool ButtonFocused() const = 0;
    // Show the look of the current state: at once, or with the next paint.
    virtual void RepaintButton() = 0;
    // The canvas that holds what the button shows now, for the hover fade to blend onto; null when the face
    // keeps no picture between paints, and the core then keeps one while a fade runs (PaintShown).
    virtual TCanvas* ShownCanvas() { return nullptr; }
    // A fade tick changed what the button shows (within the button's rectangle).
    virtual void ShownChanged() {}
    virtual void StateChanged() {}
    // The button is about to fade into its hover look: a face that keeps a picture brings it up to date first, so
    // that the fade starts from the look that shows.
    virtual void FadeStarting() {}
    // False for a face with no look at rest to fade from (a flat Qt button): the hover look then shows at once.
    virtual bool FadesIn() const { return true; }

    // A press the core follows (BeginPress): down changed, pressed, released, and a click, which the face
    // completes (a checkable one toggles) before the shadow starts.
    virtual void DownChanged() {}
    virtual void ButtonPressed() {}
    virtual void ButtonReleased() {}
    virtual void ButtonClicked() {}

    // The click shadow: a window appears, shows frames, goes; then its end is reported. `area` is where the frame
    // lies relative to the button's top-left corner; `source` holds its pixels from (0, 0).
    virtual void ShadowShow() = 0;
    virtual void ShadowFrame(const TRect& area, HDC source, uint8_t opacity) = 0;
    virtual void ShadowHide() = 0;
    virtual void ShadowFinished() {}

    // The name the animations' trace lines carry ("" for none).
    virtual std::string TraceName() const { return {}; }
};

class TButtonCore {
public:
    // The timers belong to `timerOwner` as components, made at once, when one is given; otherwise each is made
    // when its animation first runs.
    explicit TButtonCore(TButtonHost& host, TComponent* timerOwner = nullptr);
    ~TButtonCore();
    TButtonCore(const TButtonCore&) = delete;
    TButtonCore& operator=(const TButtonCore&) = delete;

    // Looks and options. Setters only store: the face decides when to repaint.
    const AnsiString& Caption() const { return FCaption; }
    void SetCaption(const AnsiString& Value) { FCaption = Value; }
    // The font and icon, made at first use. A font may be shared between cores, as a gradient may.
    TFont* Font() const;
    void SetFont(std::shared_ptr<TFont> Value) { FFont = std::move(Value); }
    TPicture* Icon() const;
    EHoverStyle HoverStyle() const { return FHoverStyle; }
    void SetHoverStyle(EHoverStyle Value) { FHoverStyle = Value; }
    EEffectStyle EffectStyle() const { return FEffectStyle; }
    void SetEffectStyle(EEffectStyle Value) { FEffectStyle = Value; }
    // The gradient and frame colour of each state. A gradient may be shared between cores (buttons that follow
    // one palette share its looks): whoever shares one changes it no more. A state's gradient is black until
    // set, made at first use; only the normal gradient the core made itself reports its changes (as a repaint).
    TCoolGradient* Gradient(EButtonState State) const;
    bool HasGradient(EButtonState State) const { return FGradients[State] != nullptr; }
    void SetGradient(EButtonState State, std::shared_ptr<TCoolGradient> Value);
    TColor FrameColor(EButtonState State) const { return FFrames[State]; }
    void SetFrameColor(EButtonState State, TColor Value) { FFrames[State] = Value; }
    bool ShowRect() const { return FShowRect; }
    void SetShowRect(bool Value) { FShowRect = Value; }
    bool Round() const { return FRound; }
    void SetRound(bool Value) { FRound = Value; }
    int32_t InnerIncrement() const { return FInnerIncrement; }
    void SetInnerIncrement(int32_t Value); // clamped to 0..255
    bool ShowInner() const { return FShowInner; }
    void SetShowInner(bool Value) { FShowInner = Value; }
    // The icon kIconInset pixels in from the right edge and the caption centred left of it, for a right-to-left face;
    // off (the icon on the left) unless a face asks.
    bool IconRight() const { return FIconRight; }
    void SetIconRight(bool Value) { FIconRight = Value; }
    // The caption breaks into lines at '\n', each centred, the block centred too (a Qt face asks); off, it is
    // one line, as the form's control draws it.
    bool LineBreaks() const { return FLineBreaks; }
    void SetLineBreaks(bool Value) { FLineBreaks = Value; }
    // Room kept free of caption and icon at the trailing edge (the right, the left with IconRight), for a face's
    // own adornment there (a menu indicator).
    int32_t TrailingRoom() const { return FTrailingRoom; }
    void SetTrailingRoom(int32_t Value) { FTrailingRoom = Value < 0 ? 0 : Value; }

    // The button's state, from input. Every change goes through SetState, which fades into bsHover (unless the
    // user asked for less motion) and otherwise repaints.
    EButtonState State() const { return FState; }
    void SetState(EButtonState State);

    // A face built on a toolkit's button hands the core its facts, and the core decides the state (StateFor).
    const TButtonFacts& Facts() const { return FFacts; }
    void SetFacts(const TButtonFacts& Facts);
    // A face whose toolkit decides no clicks hands the core its presses: a left button or a click key going
    // down, the pointer leaving or re-entering the button while held (it comes up and goes down again), and the
    // end of the press, a click or not (dragged off, cancelled, the focus lost). Only the source that began a
    // press moves or ends it. False when a host call destroyed the core.
    bool BeginPress(EPressBy By);
    bool MovePress(bool Inside);
    bool EndPress(EPressBy By, bool Click);
    EPressBy PressedBy() const { return FPressedBy; }

    // The verbs of the form's control.
    bool Enabled() const { return FFacts.Enabled; }
    void SetEnabled(bool Value);     // to bsNormal or bsDisabled
    void Enter();                    // the pointer arrived
    void Leave();                    // the pointer left: focused or normal
    void FocusIn();                  // a normal button shows its focus
    void FocusOut();                 // a focused or pressed one goes back to normal
    void Press();                    // a mouse button or a click key went down
    // A press ends: true (a click) when the button was down, which then shows `after`.
    bool Release(EButtonState after);
    // A click's shadow: ends a running one (reporting its end), then starts anew; with less motion only its end
    // is reported. False when a handler destroyed the core.
    bool Click();
    // The state a Qt-style face shows for its own flags: a checked button looks pressed.
    static EButtonState StateFor(bool enabled, bool down, bool checked, bool hovered, bool focused);

    // Painting. PaintCanvas draws the current state's look on a canvas whose font the caller set; PaintLook any
    // state's, with the core's font. PaintShown draws what the button shows now: a running fade's blend where
    // the core keeps it, else the current look. Shape is the rounded window's region, or null for a rectangle.
    void PaintCanvas(TCanvas* Canvas, int Width, int Height) const { PaintState(Canvas, Width, Height, FState); }
    void PaintLook(TCanvas* Canvas, int Width, int Height, EButtonState State) const;
    void PaintShown(TCanvas* Canvas) const;
    HRGN Shape(int Width, int Height) const;
    TButtonLook Look(EButtonState State) const { return {FFrames[State], Gradient(State)}; }
    // The caption as read aloud: "&x" underlines x and "&&" shows one "&"; a marker at the very end shows nothing.
    AnsiString SpokenCaption() const;
    // The room a caption in the core's font and an icon of the given size take as the paint lays them out (the
    // icon kIconInset pixels in, the caption beside it), before any margin or trailing room a face adds.
    TPoint ContentSize(const AnsiString& Caption, int IconWidth, int IconHeight) const;
    static constexpr int kIconInset = 4;

    // Animations: the hover fade and the click shadow, each on a timer of its own (cadence in LustrelFrames.h).
    bool Fading() const { return FHoverTimer && FHoverTimer->Enabled(); }
    bool Shadowing() const { return FShadowTimer && FShadowTimer->Enabled(); }
    void StopHover();
    bool StopShadow(bool RaiseEvent); // false when the end's handler destroyed the core
    // Ends a fade at once (its full look shows) and a shadow (its end reported): for a face that goes away or
    // loses its window. False when a handler destroyed the core.
    bool EndAnimations();

    // The shadow's step (kShadowStartStep down by kShadowStepSize), for tools that show a shadow frame by frame.
    int32_t ShadowStep() const { return FShadowStep; }

private:
    friend struct TButtonCoreProbe; // the tests' reader of what runs inside (tests/support/ButtonCoreProbe.h)

    void PaintState(TCanvas* Canvas, int Width, int Height, EButtonState State) const;
    void PaintCaption(HDC dc, const TRect& area) const;
    // A followed press's down fact, reported; false when the report destroyed the core.
    bool SetDown(bool Down);
    std::unique_ptr<TTimer> MakeTimer(void (TButtonCore::*OnTimer)(TObject*));
    void StartHover(EButtonState From);
    void HoverTimerTimer(TObject* Sender);
    void StartShadow();
    void ShadowTimerTimer(TObject* Sender);
    void UpdateShadow(int32_t a);
    void Trace(const char* animation, const char* what) const;
    void Trace(const char* animation, int32_t step) const;

    TButtonHost& FHost;
    TComponent* FTimerOwner;
    TButtonFacts FFacts;
    EPressBy FPressedBy = EPressBy::None;
    bool FShowRect = kDefaultShowRect;
    bool FRound = kDefaultRound;
    bool FShowInner = kDefaultShowInner;
    bool FIconRight = false;
    bool FLineBreaks = false;
    int32_t FTrailingRoom = 0;
    EButtonState FState = bsNormal;
    EHoverStyle FHoverStyle = kDefaultHoverStyle;
    EEffectStyle FEffectStyle = kDefaultEffectStyle;
    int32_t FHoverStep = 0;
    int32_t FShadowStep = 0;
    int32_t FInnerIncrement = 100;
    AnsiString FCaption;
    mutable std::shared_ptr<TFont> FFont;
    mutable std::unique_ptr<TPicture> FIcon;
    mutable std::array<std::shared_ptr<TCoolGradient>, kButtonStateCount> FGradients;
    std::array<TColor, kButtonStateCount> FFrames{};
    std::unique_ptr<TTimer> FHoverTimer;
    std::unique_ptr<TTimer> FShadowTimer;
    std::unique_ptr<TBitmap> FHoverBitmap;
    std::unique_ptr<TBitmap> FFadeBitmap; // what the button shows during a fade, for a face that keeps nothing
    std::unique_ptr<TBitmap> FShadowBitmap;
    std::shared_ptr<bool> FAlive; // made when a host call first needs it
    const std::shared_ptr<bool>& Alive();
};

} // namespace lustrel
