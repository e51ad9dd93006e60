#pragma once
// The application object that owns and runs the forms, the program's arguments, and the entry of a windowed
// program.

#include <lustrel/system/Classes.h>
#include <lustrel/system/SysUtils.h>

#include <exception>
#include <functional>
#include <memory>
#include <string>

class QApplication;
class QEventLoop;

namespace lustrel {

class TForm;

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
