// The plain Qt peer of the demo's start-up: a window of the demo form's client size with seven QPushButtons at
// the demo buttons' places and sizes, measured as tools/startup_probe.cpp measures the demo (tools/FirstPaint.h).
// tools/measure_startup.sh runs both in turn.

#include "FirstPaint.h"

#include <QApplication>
#include <QPushButton>
#include <QWidget>

#include <string>

namespace {

struct Place {
    const char* caption;
    int left, top, width, height;
};

// The demo form's buttons (demo/Unit1.form).
const Place kButtons[] = {
    {"Perspective", 8, 8, 97, 25},   {"Revers", 8, 40, 97, 25},         {"Sine", 8, 72, 97, 25},
    {"Disabled", 8, 104, 97, 25},    {"Zoom", 8, 136, 97, 25},          {"Like Vista...", 160, 103, 132, 25},
    {"Lustrel with icon", 144, 16, 161, 49},
};

} // namespace

int main(int argc, char** argv)
{
    const int64_t start = startup::Start();
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Plain Qt Peer"));
    window.setFixedSize(321, 169);
    for (const Place& place : kButtons) {
        auto* button = new QPushButton(QString::fromUtf8(place.caption), &window);
        button->setGeometry(place.left, place.top, place.width, place.height);
        button->setEnabled(std::string(place.caption) != "Disabled");
    }
    startup::FirstPaint probe(start, [&window] { return &window; }, [&window] { window.close(); });
    window.installEventFilter(&probe);
    window.show();
    return application.exec();
}
