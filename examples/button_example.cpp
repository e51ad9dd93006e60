// A window with two buttons in a layout; clicking either counts in the label below.
#include "Button.h"

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Button example"));
    auto* layout = new QVBoxLayout(&window);
    auto* plain = new lustrel::Button(QStringLiteral("&Count"));
    auto* round = new lustrel::Button(QStringLiteral("Count, &round"));
    round->setRound(true);
    round->setEffectStyle(lustrel::Button::EffectStyle::Zoom);
    auto* label = new QLabel(QStringLiteral("No clicks yet"));
    layout->addWidget(plain);
    layout->addWidget(round);
    layout->addWidget(label);

    int clicks = 0;
    for (lustrel::Button* button : {plain, round})
        QObject::connect(button, &lustrel::Button::clicked, label,
                         [&clicks, label] { label->setText(QStringLiteral("Clicks: %1").arg(++clicks)); });
    window.show();
    return app.exec();
}
