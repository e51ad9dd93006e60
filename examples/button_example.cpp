// The widget example: buttons in a layout, a checkable group and a dialog with a button box.
//   lustrel-button-example [--dark] [--screenshot FILE]
// --dark gives the application a dark palette; --screenshot saves the window as a picture and quits.
#include "ButtonExample.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QCursor>
#include <QElapsedTimer>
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
    if (options.isSet(QStringLiteral("screenshot"))) QCursor::setPos(-50, -50); // no button under the pointer
    window->show();
    if (options.isSet(QStringLiteral("screenshot"))) {
        // The focused button shows its look once the window is active, which a loaded machine delays.
        QElapsedTimer waited;
        waited.start();
        while (!window->isActiveWindow() && waited.elapsed() < 5000)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        QApplication::processEvents();
        return window->grab().save(options.value(QStringLiteral("screenshot")), "PNG") ? 0 : 1;
    }
    return app.exec();
}
