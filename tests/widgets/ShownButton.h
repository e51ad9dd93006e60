#pragma once
// A top-level window holding one button, shown and active so that focus works.

#include <lustrel/Button.h>

#include <QApplication>
#include <QWidget>

using namespace lustrel;

struct ShownButton {
    QWidget window;
    lustrel::Button* button = new lustrel::Button(QStringLiteral("&Go"), &window);
    ShownButton()
    {
        button->setGeometry(10, 10, 80, 25);
        window.resize(100, 50);
        window.show();
        QApplication::setActiveWindow(&window);
    }
};
