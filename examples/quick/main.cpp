// Shows Main.qml. With --grab FILE it saves the window's first frame as a picture and quits.
#include <QApplication>
#include <QCommandLineParser>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <cstdio>

Q_IMPORT_QML_PLUGIN(LustrelPlugin)

int main(int argc, char** argv)
{
    // QApplication rather than QGuiApplication: the click shadow then goes to a helper window where the session
    // has them.
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption grab(QStringLiteral("grab"), QStringLiteral("Save the first frame to FILE and quit."),
                                  QStringLiteral("FILE"));
    parser.addOption(grab);
    parser.process(app);

    QQmlApplicationEngine engine;
    engine.load(QUrl(QStringLiteral("qrc:/Main.qml")));
    if (engine.rootObjects().isEmpty()) return 1;
    auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().constFirst());
    if (!window) return 1;
    if (parser.isSet(grab)) {
        QObject::connect(window, &QQuickWindow::frameSwapped, &app, [&] {
            QTimer::singleShot(0, &app, [&] {
                const bool saved = window->grabWindow().save(parser.value(grab));
                if (!saved) std::fprintf(stderr, "cannot write %s\n", qPrintable(parser.value(grab)));
                app.exit(saved ? 0 : 1);
            });
        }, Qt::SingleShotConnection);
    }
    return app.exec();
}
