#pragma once
// Forms: top-level windows read from their stored description. The application object that runs them comes
// with them.

#include <lustrel/components/Application.h>
#include <lustrel/components/FormReader.h>
#include <lustrel/components/TypInfo.h>
#include <lustrel/graphics/Graphics.h>
#include <lustrel/windows/Controls.h>

#include <cstdint>
#include <memory>
#include <string_view>

namespace lustrel {

enum TBorderIcon : uint8_t { biSystemMenu = 1, biMinimize = 2, biMaximize = 4, biHelp = 8 };
using TBorderIcons = uint8_t; // a set of TBorderIcon bits

enum TFormBorderStyle : uint8_t { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };

enum TPosition : uint8_t {
    poDesigned, poDefault, poDefaultPosOnly, poDefaultSizeOnly, poScreenCenter, poDesktopCenter, poMainFormCenter,
    poOwnerFormCenter
};

class EResNotFound : public Exception {
public:
    using Exception::Exception;
};

// A top-level window. Its bounds are those of its client area; the window manager adds the frame.
class TForm : public TWinControl {
public:
    // Both make an empty, hidden form. A derived form class reads its description in its own constructor
    // (ReadFormResource), once its published members exist to be bound.
    explicit TForm(TComponent* AOwner);
    TForm(TComponent* AOwner, int Dummy);
    ~TForm() override;

    static const TClassInfo& PublishedProperties();

    const AnsiString& Caption() const { return FCaption; }
    void SetCaption(const AnsiString& caption);
    int ClientWidth() const { return Width(); }
    void SetClientWidth(int width) { SetWidth(width); }
    int ClientHeight() const { return Height(); }
    void SetClientHeight(int height) { SetHeight(height); }
    TBorderIcons BorderIcons() const { return FBorderIcons; }
    void SetBorderIcons(TBorderIcons icons);
    TFormBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TFormBorderStyle style);
    TColor Color() const { return FColor; }
    void SetColor(TColor color);
    TFont* Font() const { return FFont.get(); }
    void SetFont(const TFont* font) { FFont->Assign(font); }
    TPosition Position() const { return FPosition; }
    void SetPosition(TPosition position) { FPosition = position; }
    bool OldCreateOrder() const { return FOldCreateOrder; }
    void SetOldCreateOrder(bool value) { FOldCreateOrder = value; }
    int PixelsPerInch() const { return FPixelsPerInch; }
    void SetPixelsPerInch(int value) { FPixelsPerInch = value; }
    int TextHeight() const { return FTextHeight; }
    void SetTextHeight(int value) { FTextHeight = value; }

    void SetBounds(int left, int top, int width, int height) override;
    // Showing creates every control's window, places the form as Position says, and gives the focus to the
    // first enabled tab stop in tab order.
    void SetVisible(bool visible) override;
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    // As the user closing the window does; closing the main form ends Application->Run.
    void Close();
    bool Showing() const;

protected:
    // Reads the description stored as the resource named after `formClass` in capitals ("TFORM1" for TForm1)
    // into this form and binds `formClass`'s published members. Raises EResNotFound without one, EReadError
    // for a faulty one (ReadForm); the form is then as before.
    void ReadFormResource(const TClassInfo& formClass);
    std::unique_ptr<TWindow> CreateWindowWidget(QWidget* parentWidget) override;
    void WindowCreated() override;

private:
    friend class TFormWindow;
    void DoClose();
    void UpdateWindowFlags();
    void UpdateFixedSize();
    void PlaceOnScreen();
    void FocusFirstControl();

    AnsiString FCaption;
    TBorderIcons FBorderIcons = biSystemMenu | biMinimize | biMaximize;
    TFormBorderStyle FBorderStyle = bsSizeable;
    TColor FColor = clBtnFace;
    std::unique_ptr<TFont> FFont;
    TPosition FPosition = poDesigned;
    bool FOldCreateOrder = false;
    int FPixelsPerInch = 96;
    int FTextHeight = 13;
};

// A form of whatever class its description's outer object names, with a form's published properties, read at
// once: for the tools that open any description. The classes of its components must be registered first.
class TDescribedForm : public TForm {
public:
    explicit TDescribedForm(std::string_view description, const TReadObserver& observer = {},
                            TFormOutline* outline = nullptr);

private:
    TClassInfo FClass;
};

} // namespace lustrel
