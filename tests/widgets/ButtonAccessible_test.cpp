#include <lustrel/Button.h>
#include <lustrel/Lustrel.h>
#include "widgets/ShownButton.h"

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace lustrel;

using lustrel::Button;

namespace {

// The shown button with its accessible interface at hand.
struct Shown : ShownButton {
    QAccessibleInterface* Accessible() const { return QAccessible::queryAccessibleInterface(button); }
};

std::vector<QObject*> renamed;

void RecordRename(QAccessibleEvent* event)
{
    if (event->type() == QAccessible::NameChanged) renamed.push_back(event->object());
}

TEST(ButtonAccessible, IsOneButtonNamedByItsCaption)
{
    Shown shown;
    QAccessibleInterface* accessible = shown.Accessible();
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::Button);
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("Go"));
    EXPECT_EQ(accessible->childCount(), 0);

    // The window around it lists the button itself, not an empty node holding it.
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&shown.window);
    ASSERT_EQ(window->childCount(), 1);
    EXPECT_EQ(window->child(0)->object(), shown.button);

    shown.button->setText(QStringLiteral("A && B"));
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("A & B"));
}

TEST(ButtonAccessible, ReportsTheControlsStates)
{
    enum class Act { None, Focus, Press, Disable };
    const struct {
        Act act;
        bool focused, disabled, pressed;
    } cases[] = {
        {Act::None, false, false, false},
        {Act::Focus, true, false, false},
        {Act::Press, true, false, true},
        {Act::Disable, false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.act));
        Shown shown;
        QWidget* inner = shown.button->control()->Widget();
        switch (c.act) {
        case Act::None: shown.window.setFocus(); break;
        case Act::Focus: shown.button->setFocus(); break;
        case Act::Press: {
            shown.button->setFocus();
            QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
            QApplication::sendEvent(inner, &space);
            break;
        }
        case Act::Disable: shown.button->setEnabled(false); break;
        }
        const QAccessible::State state = shown.Accessible()->state();
        EXPECT_EQ(bool(state.focused), c.focused);
        EXPECT_EQ(bool(state.disabled), c.disabled);
        EXPECT_EQ(bool(state.pressed), c.pressed);
    }
}

TEST(ButtonAccessible, PressActionClicksOnceAndStartsTheShadow)
{
    Shown shown;
    QSignalSpy pressed(shown.button, &Button::pressed), clicked(shown.button, &Button::clicked),
        released(shown.button, &Button::released);
    QAccessibleActionInterface* actions = shown.Accessible()->actionInterface();
    ASSERT_NE(actions, nullptr);
    ASSERT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
    actions->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(pressed.count(), 1);
    EXPECT_EQ(clicked.count(), 1);
    EXPECT_EQ(released.count(), 1);
    EXPECT_NE(shown.button->control()->ShadowWnd(), nullptr);
    EXPECT_TRUE(shown.button->hasFocus());
}

TEST(ButtonAccessible, AnnouncesANewNameOnTheButton)
{
    Shown shown;
    renamed.clear();
    SetAccessibilityListener(&RecordRename);
    shown.button->setText(QStringLiteral("&Stop"));
    SetAccessibilityListener(nullptr);
    EXPECT_NE(std::find(renamed.begin(), renamed.end(), shown.button), renamed.end());
}

} // namespace
