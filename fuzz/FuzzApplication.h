#pragma once
// The application object that a fuzz target's Qt code needs: headless, made once, kept for the whole run.

#include <QByteArray>

template <class Application>
void StartApplication(char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char* qtArgv[] = {(*argv)[0], nullptr};
    static Application application(argc, qtArgv);
}
