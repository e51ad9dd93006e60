#pragma once
// TLustrel: a push button whose face is a multi-stop gradient per visual state, with a lighter inner frame,
// softened rounded corners, an icon and a caption.

#include <lustrel/windows/Controls.h>
#include <lustrel/CoolGradient.h>
#include <lustrel/windows/ExtCtrls.h>
#include <lustrel/graphics/Graphics.h>
#include <lustrel/windows/HelperWindows.h>
#include <lustrel/LustrelFrames.h>
#include <lustrel/components/Registry.h>

#include <cstdint>
#include <memory>

namespace lustrel {

// Moves each channel of `color` weight/255 of the way toward `target` (truncating toward zero).
TColor BlendColor(TColor color, TColor target, int32_t weight);
// Adds `increment` to each channel, clamped to 0..255.
TColor LightenColor(TColor color, int32_t increment);

class TLustrel : public TCustomControl {
public:
    enum EButtonState : uint8_t { bsNormal = 0, bsHover = 1, bsDown = 2, bsDisabled = 3, bsFocused = 4 };

    explicit TLustrel(TComponent* AOwner);
    ~TLustrel() override;

    static TComponentClass ComponentClass();
    static const TClassInfo& PublishedProperties(); // what a form description may set, in declared order

    // Published properties, in their declared order.
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value) override;
    const AnsiString& Caption() const { return FCaption; }
    void SetCaption(const AnsiString& Value);
    TFont* Font() const { return FFont.get(); }
    void SetFont(const TFont* Value);
    const TNotifyEvent& OnClick() const { return FOnClick; }
    void SetOnClick(TNotifyEvent Value) { FOnClick = std::move(Value); }
    EHoverStyle HoverStyle() const { return FHoverStyle; }
    void SetHoverStyle(EHoverStyle Value) { FHoverStyle = Value; }
    const TNotifyEvent& OnMouseEnter() const { return FOnMouseEnter; }
    void SetOnMouseEnter(TNotifyEvent Value) { FOnMouseEnter = std::move(Value); }
    const TNotifyEvent& OnMouseLeave() const { return FOnMouseLeave; }
    void SetOnMouseLeave(TNotifyEvent Value) { FOnMouseLeave = std::move(Value); }
    const TNotifyEvent& OnMouseDown() const { return FOnMouseDown; }
    void SetOnMouseDown(TNotifyEvent Value) { FOnMouseDown = std::move(Value); }
    const TNotifyEvent& OnMouseUp() const { return FOnMouseUp; }
    void SetOnMouseUp(TNotifyEvent Value) { FOnMouseUp = std::move(Value); }
    const TNotifyEvent& OnKeyDown() const { return FOnKeyDown; }
    void SetOnKeyDown(TNotifyEvent Value) { FOnKeyDown = std::move(Value); }
    const TNotifyEvent& OnKeyUp() const { return FOnKeyUp; }
    void SetOnKeyUp(TNotifyEvent Value) { FOnKeyUp = std::move(Value); }
    const TNotifyEvent& OnStopShadow() const { return FOnStopShadow; }
    void SetOnStopShadow(TNotifyEvent Value) { FOnStopShadow = std::move(Value); }
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value) override;
    EEffectStyle EffectStyle() const { return FEffectStyle; }
    void SetEffectStyle(EEffectStyle Value) { FEffectStyle = Value; }
    TPicture* Icon() const { return FIcon.get(); }
    void SetIcon(const TPicture* Value);
    // The gradient properties replace the button's own object; the button owns the new one and releases the old.
    // Only the gradient the button made itself reports changes of NormalGradient to it.
    TCoolGradient* NormalGradient() const { return FNormalGradient.get(); }
    void SetNormalGradient(std::unique_ptr<TCoolGradient> Value) { FNormalGradient = std::move(Value); }
    TCoolGradient* HoverGradient() const { return FHoverGradient.get(); }
    void SetHoverGradient(std::unique_ptr<TCoolGradient> Value) { FHoverGradient = std::move(Value); }
    TCoolGradient* DownGradient() const { return FDownGradient.get(); }
    void SetDownGradient(std::unique_ptr<TCoolGradient> Value) { FDownGradient = std::move(Value); }
    TCoolGradient* DisabledGradient() const { return FDisabledGradient.get(); }
    void SetDisabledGradient(std::unique_ptr<TCoolGradient> Value) { FDisabledGradient = std::move(Value); }
    TCoolGradient* FocusedGradient() const { return FFocusedGradient.get(); }
    void SetFocusedGradient(std::unique_ptr<TCoolGradient> Value) { FFocusedGradient = std::move(Value); }
    TColor NormalRect() const { return FNormalRect; }
    void SetNormalRect(TColor Value);
    TColor HoverRect() const { return FHoverRect; }
    void SetHoverRect(TColor Value) { FHoverRect = Value; }
    TColor DownRect() const { return FDownRect; }
    void SetDownRect(TColor Value) { FDownRect = Value; }
    TColor DisabledRect() const { return FDisabledRect; }
    void SetDisabledRect(TColor Value) { FDisabledRect = Value; }
    TColor FocusedRect() const { return FFocusedRect; }
    void SetFocusedRect(TColor Value) { FFocusedRect = Value; }
    bool ShowRect() const { return FShowRect; }
    void SetShowRect(bool Value);
    bool Round() const { return FRound; }
    void SetRound(bool Value);
    int32_t InnerIncrement() const { return FInnerIncrement; }
    void SetInnerIncrement(int32_t Value);
    bool ShowInner() const { return FShowInner; }
    void SetShowInner(bool Value);

    // Draws the look of the current state on any canvas at any size; the caller sets the canvas font.
    void PaintCanvas(TCanvas* Canvas, int Width, int Height) const;

    // A button named by its caption as read aloud, without the mnemonic markers.
    TAccessibleRole AccessibleRole() const override { return arButton; }
    AnsiString AccessibleName() const override;
    TAccessibleStates AccessibleState() const override;
    // Focuses the button, then clicks it as Space does: the same states, events and shadow.
    bool AccessiblePress() override;

    // For tests and tools.
    EButtonState State() const { return FState; }
    int32_t HoverStep() const { return FHoverStep; }
    int32_t ShadowStep() const { return FShadowStep; }
    const TTimer* HoverTimer() const { return FHoverTimer; }
    const TTimer* ShadowTimer() const { return FShadowTimer; }
    const TBitmap* HoverBitmap() const { return FHoverBitmap.get(); }
    const TBitmap* ShadowBitmap() const { return FShadowBitmap.get(); }
    HWND ShadowWnd() const { return FShadowWnd; }

protected:
    void Dispatch(TMessage& Message) override;
    void Paint() override;
    void Resize() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void KeyDown(uint16_t& Key, TShiftState Shift) override;
    void KeyUp(uint16_t& Key, TShiftState Shift) override;

private:
    // What a state looks like: its frame colour and its gradient.
    struct TLook {
        TColor Frame;
        const TCoolGradient* Gradient;
    };
    TLook Look() const; // of the current state

    void ButtonCreate();
    void OnChangeGradient(TObject* Sender);
    void SetState(EButtonState State);
    void SetRegion();
    bool Reading() const { return ComponentState().Contains(csReading); }
    // Raises an event; false when the handler destroyed the button, which must then not be touched.
    bool Raise(const TNotifyEvent& Event);

    void MouseEnter();
    void MouseLeave();
    void FocusEnter();
    void FocusLeave();
    bool RestartShadow(); // false when an event handler destroyed the button

    void StartHover();
    void StopHover();
    void HoverTimerTimer(TObject* Sender);
    void StartShadow();
    bool StopShadow(bool RaiseEvent); // false when an event handler destroyed the button
    void ShadowTimerTimer(TObject* Sender);
    void UpdateSWnd(int32_t a);
    void TraceAnimation(const char* animation, const char* what) const;
    void TraceAnimation(const char* animation, int32_t step) const;

    bool FEnabled = true;
    bool FVisible = true;
    bool FShowRect = true;
    bool FRound = false;
    bool FShowInner = true;
    int32_t FHoverStep = 0;
    int32_t FShadowStep = 0;
    int32_t FInnerIncrement = 100;
    HWND FShadowWnd = nullptr;
    std::unique_ptr<TPicture> FIcon = std::make_unique<TPicture>();
    std::unique_ptr<TBitmap> FHoverBitmap;
    std::unique_ptr<TBitmap> FShadowBitmap;
    std::unique_ptr<TCoolGradient> FNormalGradient = std::make_unique<TCoolGradient>();
    std::unique_ptr<TCoolGradient> FHoverGradient = std::make_unique<TCoolGradient>();
    std::unique_ptr<TCoolGradient> FDownGradient = std::make_unique<TCoolGradient>();
    std::unique_ptr<TCoolGradient> FDisabledGradient = std::make_unique<TCoolGradient>();
    std::unique_ptr<TCoolGradient> FFocusedGradient = std::make_unique<TCoolGradient>();
    EButtonState FState = bsNormal;
    AnsiString FCaption;
    std::unique_ptr<TFont> FFont = std::make_unique<TFont>();
    TTimer* FHoverTimer = new TTimer(this);  // owned as a component; idle until the window configures it
    TTimer* FShadowTimer = new TTimer(this); // owned as a component; idle until the window configures it
    TNotifyEvent FOnClick;
    TNotifyEvent FOnMouseEnter;
    TNotifyEvent FOnMouseLeave;
    TNotifyEvent FOnMouseDown;
    TNotifyEvent FOnMouseUp;
    TNotifyEvent FOnKeyDown;
    TNotifyEvent FOnKeyUp;
    TNotifyEvent FOnStopShadow;
    EHoverStyle FHoverStyle = hsBlend;
    EEffectStyle FEffectStyle = esPerspective;
    TColor FNormalRect = 0;
    TColor FHoverRect = 0;
    TColor FDownRect = 0;
    TColor FDisabledRect = 0;
    TColor FFocusedRect = 0;
    std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};

// Puts TLustrel on the "Samples" page of a design tool's palette.
void Register();

// The shadow window: its class, registered once per process (later registrations fail harmlessly), its
// procedure, and a new window of it, shown without activation and empty until its first update.
ATOM RegisterShadowClass();
LRESULT ShadowWndProc(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam);
HWND CreateShadowWindow();

} // namespace lustrel
