// The widget example: buttons in a layout, a checkable group and a dialog with a button box.
//   lustrel-button-example [--dark] [--screenshot FILE]
// --dark gives the application a dark palette; --screenshot saves the window as a picture and quits.
#include "ButtonExample.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QStyleFactory>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCommandLineParser options;
    options.addHelpOption();
    options.addOption({QStringLiteral("dark"), QStringLiteral("Use a dark palette.")});
    options.addOption({QStringLiteral("screenshot"), QStringLiteral("Save the window to FILE and quit."),
                       QStringLiteral("FILE")});
    options.process(app);
    if (options.isSet(QStringLiteral("screenshot")))
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion"))); // the same picture everywhere
    if (options.isSet(QStringLiteral("dark"))) QApplication::setPalette(DarkPalette());
    const auto window = MakeButtonExample();
    window->show();
    if (options.isSet(QStringLiteral("screenshot"))) {
        QApplication::processEvents();
        return window->grab().save(options.value(QStringLiteral("screenshot")), "PNG") ? 0 : 1;
    }
    return app.exec();
}
