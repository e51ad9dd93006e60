// Qt Quick Test over QApplication: helper windows need it, as in a program that shows the shadow in them.
#include "TestHook.h"

#include <QApplication>
#include <QQmlEngine>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest/quicktest.h>

Q_IMPORT_QML_PLUGIN(LustrelPlugin)

class Setup : public QObject {
    Q_OBJECT
public slots:
    void qmlEngineAvailable(QQmlEngine*)
    {
        static const int registered = qmlRegisterSingletonInstance("LustrelTest", 1, 0, "Hook", &m_hook);
        (void)registered;
    }

private:
    TestHook m_hook;
};

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    Setup setup;
    return quick_test_main_with_setup(argc, argv, "lustrel_quick_tests", LUSTREL_QUICK_TEST_DIR, &setup);
}

#include "main.moc"
