// Loads a Designer plugin file as Designer does and checks that it offers lustrel::Button: a widget of that class,
// a QPushButton, declared in <lustrel/Button.h>. With a second argument, the widget's library must have been
// loaded from that directory (the plugin finds it from its own place, not from a build tree).
//   lustrel-designer-load PLUGIN [LIBRARY_DIR]
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QPluginLoader>
#include <QPushButton>
#include <QtUiPlugin/QDesignerCustomWidgetCollectionInterface>
#include <QtUiPlugin/QDesignerCustomWidgetInterface>

#include <cstdio>
#include <memory>

namespace {

int Fail(const QString& message)
{
    std::fprintf(stderr, "designer_load: %s\n", qPrintable(message));
    return 1;
}

// Where the dynamic loader mapped the widget's library from.
QString MappedWidgetLibrary()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly)) return {};
    for (const QByteArray& line : maps.readAll().split('\n')) {
        const int at = line.indexOf('/');
        if (at >= 0 && line.contains("liblustrel_widgets.so")) return QString::fromLocal8Bit(line.mid(at));
    }
    return {};
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 2) return Fail(QStringLiteral("usage: designer_load PLUGIN [LIBRARY_DIR]"));
    QPluginLoader loader(QString::fromLocal8Bit(argv[1]));
    QObject* instance = loader.instance();
    if (!instance) return Fail(loader.errorString());

    QList<QDesignerCustomWidgetInterface*> widgets;
    if (auto* collection = qobject_cast<QDesignerCustomWidgetCollectionInterface*>(instance))
        widgets = collection->customWidgets();
    else if (auto* single = qobject_cast<QDesignerCustomWidgetInterface*>(instance))
        widgets = {single};
    else
        return Fail(QStringLiteral("the plugin is no custom widget interface"));

    QDesignerCustomWidgetInterface* button = nullptr;
    for (auto* widget : widgets)
        if (widget->name() == QLatin1String("lustrel::Button")) button = widget;
    if (!button) return Fail(QStringLiteral("no widget named lustrel::Button among %1").arg(widgets.size()));
    if (button->includeFile() != QLatin1String("lustrel/Button.h"))
        return Fail(QStringLiteral("include file %1").arg(button->includeFile()));

    QWidget form;
    std::unique_ptr<QWidget> widget(button->createWidget(&form));
    if (!widget) return Fail(QStringLiteral("createWidget gave nothing"));
    if (qstrcmp(widget->metaObject()->className(), "lustrel::Button") != 0 || !qobject_cast<QPushButton*>(widget.get()))
        return Fail(QStringLiteral("createWidget gave a %1").arg(QLatin1String(widget->metaObject()->className())));

    const QString library = MappedWidgetLibrary();
    if (argc > 2 && QFileInfo(library).canonicalPath() != QFileInfo(QString::fromLocal8Bit(argv[2])).canonicalFilePath())
        return Fail(QStringLiteral("the widget's library came from %1, not from %2")
                        .arg(library.isEmpty() ? QStringLiteral("nowhere") : library, QString::fromLocal8Bit(argv[2])));
    std::printf("designer_load: %s offers lustrel::Button (a QPushButton), its library from %s\n", argv[1],
                qPrintable(library));
    return 0;
}
