// lustrel-render: a button of a form description as PNG images, without a display.

#include <lustrel/components/Forms.h>
#include <lustrel/windows/Motion.h>
#include "RenderCommand.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using namespace lustrel;

int main(int argc, char** argv)
{
    // Standard error carries this tool's own messages: the headless platform's notes would bury them.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (type == QtCriticalMsg || type == QtFatalMsg) std::fprintf(stderr, "%s\n", qPrintable(message));
    });
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The screen's ratio is --scale (checked again with the other arguments), never the environment's.
    QByteArray scale = "1";
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--scale") == 0 && render::ParseScale(argv[i + 1])) scale = argv[i + 1];
    qputenv("QT_SCALE_FACTOR", scale);
    qunsetenv("QT_SCREEN_SCALE_FACTORS");
    qunsetenv("QT_ENABLE_HIGHDPI_SCALING");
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
