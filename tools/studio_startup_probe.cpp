// Measures the studio's start-up (tools/FirstPaint.h) as the demo's probe measures the demo's: the studio's own
// main with an event filter that quits once its window has been painted. Without arguments it opens the demo's
// first look, as the program does.

#include "FirstPaint.h"
#include "StudioProgram.h"

#include <QApplication>
#include <QMainWindow>

namespace {

QWidget* StudioWindow()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow*>(widget)) return widget;
    return nullptr;
}

} // namespace

int main(int argc, char** argv)
{
    static startup::FirstPaint probe(startup::Start(), StudioWindow, [] { QCoreApplication::quit(); });
    // Called from QApplication's constructor, inside the studio's main.
    qAddPreRoutine([] { QCoreApplication::instance()->installEventFilter(&probe); });
    return studio::StudioMain(argc, argv);
}
