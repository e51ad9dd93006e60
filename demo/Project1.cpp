#include <lustrel/components/Forms.h>
#include <lustrel/components/Resources.h>
#include "Unit1.h"

#include <QByteArray>
#include <QtGlobal>

#include <cstdio>
#include <string>

using namespace lustrel;

namespace {

// "--form FILE" puts the description in that file in place of the stored one.
void ReadArguments()
{
    for (int i = 1; i <= ParamCount(); ++i) {
        if (ParamStr(i) == "--form" && i < ParamCount()) {
            RegisterResourceFile("TFORM1", ParamStr(++i));
            continue;
        }
        throw Exception("Unknown argument \"" + ParamStr(i) + "\"; usage: " + ParamStr(0) + " [--form FILE]");
    }
}

// A start-up failure is also printed, for whoever started the program from a terminal or a script.
void ShowStartupException(const Exception& E)
{
    std::fprintf(stderr, "%s\n", E.Message().c_str());
    std::fflush(stderr);
    Application->ShowException(E);
}

} // namespace

int lustrel::WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    // The demo's windows are small and repaint a button every 10 ms while it animates: X shared-memory images
    // save nothing at that size and cost a blocking round trip before each repaint. A user's setting wins.
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM")) qputenv("QT_XCB_NO_MITSHM", QByteArray("1"));
    try {
        Application->Initialize();
        ReadArguments();
        Application->CreateForm(Form1);
        Application->Run();
    } catch (const Exception& E) {
        ShowStartupException(E);
    } catch (...) {
        // Anything outside the exception classes is shown as an Exception without a message.
        ShowStartupException(Exception(""));
    }
    return 0;
}
