#pragma once
// Forms (top-level windows read from their stored description), the application object that runs them, and the
// entry of a windowed program.

#include <lustrel/windows/Controls.h>
#include <lustrel/graphics/Graphics.h>
#include <lustrel/components/TypInfo.h>

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>

class QApplication;
class QEventLoop;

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

// How ShowException shows a message: a modal message box unless replaced (tests record instead).
using TMessageBoxFunction = std::function<void(const std::string& text, const std::string& caption)>;
// Returns the one it replaces; an empty function restores the message box.
TMessageBoxFunction SetMessageBoxFunction(TMessageBoxFunction function);

// Owns the forms and the window system's application; runs the main form.
class TApplication : public TComponent {
public:
    TApplication();
    // Qt receives these arguments (at least the program's name); they must outlive the object.
    TApplication(int& argc, char** argv);
    // Destroys the forms, then the window system's application if Initialize made it.
    ~TApplication() override;

    // Connects to the window system (unless the program already did), sends exceptions from the message loop
    // to ShowException and takes the window icon from the resource "MAINICON" where there is one.
    void Initialize();

    // A new form of class T owned by the application, stored in `reference`; the first becomes the main form.
    // An exception from T's constructor leaves `reference` unchanged.
    template <class T> void CreateForm(T*& reference)
    {
        T* form = new T(this);
        reference = form;
        if (!FMainForm) FMainForm = form;
    }

    // Shows the main form and serves it until it is closed (or Terminate).
    void Run();
    void Terminate();
    bool Terminated() const { return FTerminated; }

    // Shows the exception's message to the user.
    void ShowException(const std::exception& error);

    TForm* MainForm() const { return FMainForm; }
    std::string Title() const;

private:
    friend class TForm;
    void FormClosed(TForm* form);
    void FormDestroyed(TForm* form);

    int* FArgc;
    char** FArgv;
    std::unique_ptr<QApplication> FQtApplication;
    TForm* FMainForm = nullptr;
    QEventLoop* FLoop = nullptr;
    bool FTerminated = false;
};

// The application object; set while one exists.
extern TApplication* Application;

// The program's arguments after the window system has taken its own: ParamStr(0) is the program, then
// ParamStr(1) .. ParamStr(ParamCount()). Empty without a window system application.
int ParamCount();
AnsiString ParamStr(int index);

// The entry of a windowed program. The platform's main() (library lustrel_winmain) creates Application with the
// process's arguments, calls this once (its arguments are unused: see ParamStr) and returns its result.
struct TInstance;
using HINSTANCE = TInstance*;
using LPSTR = char*;
enum : int { SW_SHOWNORMAL = 1 };
int WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow);

} // namespace lustrel
