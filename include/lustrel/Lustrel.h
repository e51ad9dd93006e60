#pragma once
// TLustrel: a push button whose face is a multi-stop gradient per visual state, with a lighter inner frame,
// softened rounded corners, an icon and a caption.

#include <lustrel/ButtonCore.h>
#include <lustrel/ShadowWindow.h>
#include <lustrel/components/Registry.h>
#include <lustrel/windows/Controls.h>

#include <cstdint>
#include <memory>

namespace lustrel {

// The button as a form's control: the published properties, events and messages over the button core.
class TLustrel : public TCustomControl, private TButtonHost {
public:
    using EButtonState = lustrel::EButtonState;
    using enum lustrel::EButtonState;

    explicit TLustrel(TComponent* AOwner);
    ~TLustrel() override;

    static TComponentClass ComponentClass();
    static const TClassInfo& PublishedProperties(); // what a form description may set, in declared order

    // Published properties, in their declared order.
    bool Enabled() const { return FCore.Enabled(); }
    void SetEnabled(bool Value) override;
    const AnsiString& Caption() const { return FCore.Caption(); }
    void SetCaption(const AnsiString& Value);
    TFont* Font() const { return FCore.Font(); }
    void SetFont(const TFont* Value);
    const TNotifyEvent& OnClick() const { return FOnClick; }
    void SetOnClick(TNotifyEvent Value) { FOnClick = std::move(Value); }
    EHoverStyle HoverStyle() const { return FCore.HoverStyle(); }
    void SetHoverStyle(EHoverStyle Value) { FCore.SetHoverStyle(Value); }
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
    EEffectStyle EffectStyle() const { return FCore.EffectStyle(); }
    void SetEffectStyle(EEffectStyle Value) { FCore.SetEffectStyle(Value); }
    TPicture* Icon() const { return FCore.Icon(); }
    void SetIcon(const TPicture* Value);
    // The gradient properties replace the button's own object; the button owns the new one and releases the old.
    // Only the gradient the button made itself reports changes of NormalGradient to it.
    TCoolGradient* NormalGradient() const { return FCore.Gradient(bsNormal); }
    void SetNormalGradient(std::unique_ptr<TCoolGradient> Value) { FCore.SetGradient(bsNormal, std::move(Value)); }
    TCoolGradient* HoverGradient() const { return FCore.Gradient(bsHover); }
    void SetHoverGradient(std::unique_ptr<TCoolGradient> Value) { FCore.SetGradient(bsHover, std::move(Value)); }
    TCoolGradient* DownGradient() const { return FCore.Gradient(bsDown); }
    void SetDownGradient(std::unique_ptr<TCoolGradient> Value) { FCore.SetGradient(bsDown, std::move(Value)); }
    TCoolGradient* DisabledGradient() const { return FCore.Gradient(bsDisabled); }
    void SetDisabledGradient(std::unique_ptr<TCoolGradient> Value) { FCore.SetGradient(bsDisabled, std::move(Value)); }
    TCoolGradient* FocusedGradient() const { return FCore.Gradient(bsFocused); }
    void SetFocusedGradient(std::unique_ptr<TCoolGradient> Value) { FCore.SetGradient(bsFocused, std::move(Value)); }
    TColor NormalRect() const { return FCore.FrameColor(bsNormal); }
    void SetNormalRect(TColor Value);
    TColor HoverRect() const { return FCore.FrameColor(bsHover); }
    void SetHoverRect(TColor Value) { FCore.SetFrameColor(bsHover, Value); }
    TColor DownRect() const { return FCore.FrameColor(bsDown); }
    void SetDownRect(TColor Value) { FCore.SetFrameColor(bsDown, Value); }
    TColor DisabledRect() const { return FCore.FrameColor(bsDisabled); }
    void SetDisabledRect(TColor Value) { FCore.SetFrameColor(bsDisabled, Value); }
    TColor FocusedRect() const { return FCore.FrameColor(bsFocused); }
    void SetFocusedRect(TColor Value) { FCore.SetFrameColor(bsFocused, Value); }
    bool ShowRect() const { return FCore.ShowRect(); }
    void SetShowRect(bool Value);
    bool Round() const { return FCore.Round(); }
    void SetRound(bool Value);
    int32_t InnerIncrement() const { return FCore.InnerIncrement(); }
    void SetInnerIncrement(int32_t Value);
    bool ShowInner() const { return FCore.ShowInner(); }
    void SetShowInner(bool Value);

    // Draws the look of the current state on any canvas at any size; the caller sets the canvas font.
    void PaintCanvas(TCanvas* Canvas, int Width, int Height) const { FCore.PaintCanvas(Canvas, Width, Height); }

    // A button named by its caption as read aloud, without the mnemonic markers.
    TAccessibleRole AccessibleRole() const override { return arButton; }
    AnsiString AccessibleName() const override;
    TAccessibleStates AccessibleState() const override;
    // Focuses the button, then clicks it as Space does: the same states, events and shadow.
    bool AccessiblePress() override;

    // The looks, state and animations behind the button, and the click shadow's window while one shows: for
    // tests and tools.
    const TButtonCore& Core() const { return FCore; }
    HWND ShadowWnd() const { return FShadow.Handle(); }

protected:
    void Dispatch(TMessage& Message) override;
    void Paint() override;
    void Resize() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void KeyDown(uint16_t& Key, TShiftState Shift) override;
    void KeyUp(uint16_t& Key, TShiftState Shift) override;

private:
    // The host of the core: the control's window shows what the core paints.
    int ButtonWidth() const override { return Width(); }
    int ButtonHeight() const override { return Height(); }
    double DevicePixelRatio() const override;
    bool ButtonFocused() const override { return Focused(); }
    void RepaintButton() override { Paint(); }
    TCanvas* ShownCanvas() override { return Canvas(); }
    void StateChanged() override { AccessibleChanged(acState); }
    void ShadowShow() override { FShadow.Show(); }
    void ShadowFrame(const TRect& area, HDC source, uint8_t opacity) override;
    void ShadowHide() override { FShadow.Hide(); }
    void ShadowFinished() override { Raise(FOnStopShadow); }
    std::string TraceName() const override { return Name(); }

    void ButtonCreate();
    void SetRegion();
    bool Reading() const { return ComponentState().Contains(csReading); }
    // Raises an event; false when the handler destroyed the button, which must then not be touched.
    bool Raise(const TNotifyEvent& Event);

    void MouseEnter();
    void MouseLeave();

    bool FVisible = true;
    TShadowWindow FShadow;          // before the core, which may end a shadow as it goes
    TButtonCore FCore{*this, this}; // its timers are the button's components
    TNotifyEvent FOnClick;
    TNotifyEvent FOnMouseEnter;
    TNotifyEvent FOnMouseLeave;
    TNotifyEvent FOnMouseDown;
    TNotifyEvent FOnMouseUp;
    TNotifyEvent FOnKeyDown;
    TNotifyEvent FOnKeyUp;
    TNotifyEvent FOnStopShadow;
    std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};

// Puts TLustrel on the "Samples" page of a design tool's palette.
void Register();

} // namespace lustrel
