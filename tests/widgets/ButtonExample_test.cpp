#include <lustrel/Button.h>
#include "ButtonExample.h"
#include <lustrel/Lustrel.h>

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <gtest/gtest.h>

using namespace lustrel;

namespace {

void Click(QWidget* w)
{
    const QPointF at(w->width() / 2, w->height() / 2);
    QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, {});
    QApplication::sendEvent(w, &release);
}

TEST(ButtonExample, ClicksOnEitherButtonCountInTheLabel)
{
    const auto window = MakeButtonExample();
    window->show();
    QApplication::setActiveWindow(window.get());
    const auto buttons = window->findChildren<lustrel::Button*>();
    const auto labels = window->findChildren<QLabel*>();
    ASSERT_EQ(buttons.size(), 2);
    ASSERT_EQ(labels.size(), 1);
    for (lustrel::Button* button : buttons) EXPECT_GT(button->height(), 0);
    Click(buttons[0]->control()->Widget());
    EXPECT_EQ(labels[0]->text(), QStringLiteral("Clicks: 1"));
    Click(buttons[1]->control()->Widget());
    EXPECT_EQ(labels[0]->text(), QStringLiteral("Clicks: 2"));
}

} // namespace
