#include "ButtonExample.h"

#include <lustrel/Button.h>

#include <QLabel>
#include <QVBoxLayout>

std::unique_ptr<QWidget> MakeButtonExample()
{
    auto window = std::make_unique<QWidget>();
    window->setWindowTitle(QStringLiteral("Button example"));
    auto* layout = new QVBoxLayout(window.get());
    auto* plain = new lustrel::Button(QStringLiteral("&Count"));
    auto* round = new lustrel::Button(QStringLiteral("Count, &round"));
    round->setRound(true);
    round->setEffectStyle(lustrel::Button::EffectStyle::Zoom);
    auto* label = new QLabel(QStringLiteral("No clicks yet"));
    layout->addWidget(plain);
    layout->addWidget(round);
    layout->addWidget(label);
    auto clicks = std::make_shared<int>(0); // one count for both buttons
    for (lustrel::Button* button : {plain, round})
        QObject::connect(button, &lustrel::Button::clicked, label, [label, clicks] {
            label->setText(QStringLiteral("Clicks: %1").arg(++*clicks));
        });
    return window;
}
