// A window with two buttons in a layout; clicking either counts in the label below.
#include "ButtonExample.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const auto window = MakeButtonExample();
    window->show();
    return app.exec();
}
