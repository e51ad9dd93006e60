#include "Forms.h"
#include "Unit1.h"

int WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    try {
        Application->Initialize();
        Application->CreateForm(Form1);
        Application->Run();
    } catch (const Exception& E) {
        Application->ShowException(E);
    } catch (...) {
        // Anything outside the exception classes is shown as an Exception without a message.
        try {
            throw Exception("");
        } catch (const Exception& E) {
            Application->ShowException(E);
        }
    }
    return 0;
}
