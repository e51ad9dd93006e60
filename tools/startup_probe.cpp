// Measures the demo's start-up (tools/FirstPaint.h): the demo's own WinMain with an event filter that closes
// the form once it has been painted. tools/measure_startup.sh runs it beside its plain Qt peer.

#include "FirstPaint.h"
#include "Unit1.h"

#include <lustrel/components/Forms.h>

#include <QApplication>

using namespace lustrel;

int main(int, char** argv)
{
    static startup::FirstPaint probe(
        startup::Start(), [] { return Form1 ? Form1->Widget() : nullptr; }, [] { Form1->Close(); });
    // Called from QApplication's constructor, which Application->Initialize runs inside WinMain.
    qAddPreRoutine([] { QCoreApplication::instance()->installEventFilter(&probe); });
    int argc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    TApplication application(argc, qtArgv);
    return WinMain(nullptr, nullptr, nullptr, SW_SHOWNORMAL);
}
