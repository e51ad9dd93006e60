// lustrel-render: a button of a form description as PNG images, without a display.

#include "Forms.h"
#include "Motion.h"
#include "Render.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    // Standard error carries this tool's own messages: the headless platform's notes would bury them.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (type == QtCriticalMsg || type == QtFatalMsg) std::fprintf(stderr, "%s\n", qPrintable(message));
    });
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt gets only the program's name: every argument is ours, and a file path is only ever a path.
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    TApplication application(qtArgc, qtArgv);
    application.Initialize();
    // The animations are what some renderings show: the desktop's preference does not apply here.
    SetReducedMotion(false);
    SetMessageBoxFunction([](const std::string& text, const std::string&) { std::fprintf(stderr, "%s\n", text.c_str()); });
    return render::Main(std::vector<std::string>(argv + 1, argv + argc));
}
