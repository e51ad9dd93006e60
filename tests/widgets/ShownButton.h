#pragma once
// A top-level window holding one button, shown and active so that focus works; and what the tests read back.

#include <lustrel/Button.h>

#include <QApplication>
#include <QImage>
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

// What a widget shows, painted now, in 0xFFRRGGBB pixels.
inline QImage Shot(QWidget* widget)
{
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// One flat colour per state and no caption: the colour in the middle says which look shows.
namespace looks {
inline const QColor kNormal{200, 0, 0}, kHover{0, 200, 0}, kDown{0, 0, 200}, kDisabled{90, 90, 90},
    kFocused{200, 200, 0};

inline QString Flat(const QColor& color)
{
    const int bgr = color.red() | color.green() << 8 | color.blue() << 16;
    return QStringLiteral("V\u20222\u20220\u2022%1\u20221000\u2022%1\u2022").arg(bgr);
}

inline void Paint(lustrel::Button* button)
{
    button->setText(QString());
    button->setNormalGradient(Flat(kNormal));
    button->setHoverGradient(Flat(kHover));
    button->setDownGradient(Flat(kDown));
    button->setDisabledGradient(Flat(kDisabled));
    button->setFocusedGradient(Flat(kFocused));
}

inline QColor Middle(QWidget* button)
{
    return Shot(button).pixelColor(button->width() / 2, button->height() / 2);
}
} // namespace looks
