// Resident memory that a thousand buttons in a grid add to a process: "lustrel", "qt", or "fusion" and "styled"
// (QPushButtons with the application's style Fusion, or the `lustrel` style over it) as the only argument.
// The window, at the grid's size, is shown and painted empty first, after a few buttons of the kind were shown
// and deleted, so that neither the backing store nor what the first button of a kind loads counts. Prints
// "kib-per-button K".

#include "WidgetGrid.h"

#include <lustrel/Button.h>

#include "LustrelStyle.h"

#include <QApplication>
#include <QCursor>
#include <QPushButton>
#include <QStyleFactory>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <unistd.h>

using namespace widgetbench;

namespace {

long ResidentKiB()
{
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

template <class Kind>
int Measure()
{
    {
        std::unique_ptr<QWidget> warm(MakeWindow());
        AddButtons<Kind>(warm.get(), kColumns);
        warm->show();
        Settle();
    }
    Settle();
    PaintCounter<Kind> counter;
    std::unique_ptr<QWidget> window(MakeWindow());
    window->show();
    Settle();
    const long before = ResidentKiB();
    AddButtons<Kind>(window.get(), kButtons);
    if (!ProcessUntil([&] { return counter.Counts.size() == kButtons; })) {
        std::fprintf(stderr, "widget_memory: not every button was painted\n");
        return 1;
    }
    Settle();
    const long after = ResidentKiB();
    std::printf("kib-per-button %.2f\n", double(after - before) / kButtons);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const auto is = [&](const char* kind) { return argc == 2 && std::strcmp(argv[1], kind) == 0; };
    if (!is("lustrel") && !is("qt") && !is("fusion") && !is("styled")) {
        std::fprintf(stderr, "usage: widget_memory lustrel|qt|fusion|styled\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    // The pointer stays off the grid: a hovered button would fade through the figures.
    QCursor::setPos(-50, -50);
    if (is("fusion")) QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    if (is("styled")) QApplication::setStyle(new lustrel::LustrelStyle(QStyleFactory::create(QStringLiteral("Fusion"))));
    return is("lustrel") ? Measure<lustrel::Button>() : Measure<QPushButton>();
}
