// The button as assistive technology reads it: Qt's own interface for push buttons, the same as a QPushButton's.
#include <lustrel/Button.h>
#include <lustrel/ButtonCore.h>
#include "widgets/ShownButton.h"

#include <QAccessible>
#include <QApplication>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using lustrel::Button;

namespace {

// One of our buttons and one of Qt's, alike, side by side in a shown window.
struct Pair {
    // Declared before the two buttons because they take its address as their parent. As their
    // parent it also deletes them, so the raw pointers need no cleanup.
    QWidget window;
    // A single & marks the shortcut letter and && stands for a literal one, so the spoken name
    // should come out as "Save & close".
    Button* ours = new Button(QStringLiteral("&Save && close"), &window);
    QPushButton* theirs = new QPushButton(QStringLiteral("&Save && close"), &window);
    Pair()
    {
        ours->setGeometry(0, 0, 120, 25);
        theirs->setGeometry(0, 30, 120, 25);
        window.show();
        // Keyboard focus is only reported inside the active window, which the Focused case relies
        // on.
        QApplication::setActiveWindow(&window);
    }
};

// QAccessible caches and owns the interface it returns, so callers must not delete it.
QAccessibleInterface* Accessible(QObject* object)
{
    return QAccessible::queryAccessibleInterface(object);
}

TEST(ButtonAccessible, ReadsAsQtsPushButtonDoes)
{
    enum class Change { None, Checkable, Checked, Disabled, Focused, Named, Described, ToolTip };
    for (Change change : {Change::None, Change::Checkable, Change::Checked, Change::Disabled, Change::Focused,
                          Change::Named, Change::Described, Change::ToolTip}) {
        SCOPED_TRACE(int(change));
        // A new pair for each change, so that no property set in one round carries over to the
        // next.
        Pair pair;
        // Only one widget can hold focus at a time, so each button's state is saved right after
        // its own change: index 0 is ours, 1 is Qt's.
        QAccessible::State focused[2];
        int index = 0;
        for (QPushButton* b : {static_cast<QPushButton*>(pair.ours), pair.theirs}) {
            // Drops focus left by showing the window or by the previous button. Without it a case
            // other than Focused could report a focused button.
            if (QWidget* focus = QApplication::focusWidget()) focus->clearFocus();
            switch (change) {
            case Change::None: break;
            case Change::Checkable: b->setCheckable(true); break;
            case Change::Checked:
                b->setCheckable(true);
                b->setChecked(true);
                break;
            case Change::Disabled: b->setEnabled(false); break;
            case Change::Focused: b->setFocus(); break;
            case Change::Named: b->setAccessibleName(QStringLiteral("Store the file")); break;
            case Change::Described:
                // The tooltip is set as well, to show that an explicit description takes
                // precedence over it.
                b->setToolTip(QStringLiteral("tip"));
                b->setAccessibleDescription(QStringLiteral("Writes the file and closes it"));
                break;
            case Change::ToolTip: b->setToolTip(QStringLiteral("tip")); break;
            }
            focused[index++] = Accessible(b)->state();
        }
        QAccessibleInterface* ours = Accessible(pair.ours);
        QAccessibleInterface* theirs = Accessible(pair.theirs);
        ASSERT_NE(ours, nullptr);
        EXPECT_EQ(ours->role(), theirs->role());
        // Qt gives checkable buttons a different role, so for those two cases only the match with
        // QPushButton is tested.
        if (change != Change::Checkable && change != Change::Checked) {
            EXPECT_EQ(ours->role(), QAccessible::Button);
        }
        for (QAccessible::Text kind : {QAccessible::Name, QAccessible::Description, QAccessible::Help})
            EXPECT_EQ(ours->text(kind), theirs->text(kind)) << int(kind);
        // Read once both buttons are changed. In the Focused case ours has lost focus to Qt's by
        // now, hence the saved states for that comparison below.
        const QAccessible::State a = ours->state(), b = theirs->state();
        EXPECT_EQ(a.checkable, b.checkable);
        EXPECT_EQ(a.checked, b.checked);
        EXPECT_EQ(a.disabled, b.disabled);
        EXPECT_EQ(focused[0].focused, focused[1].focused);
        EXPECT_EQ(focused[0].focused, change == Change::Focused);
        EXPECT_EQ(a.focusable, b.focusable);
        EXPECT_EQ(ours->childCount(), 0);
        ASSERT_NE(ours->actionInterface(), nullptr);
        EXPECT_EQ(ours->actionInterface()->actionNames(), theirs->actionInterface()->actionNames());
        // Fixed expectations on top of the comparisons, which would also pass if both buttons were
        // wrong in the same way.
        switch (change) {
        case Change::None: EXPECT_EQ(ours->text(QAccessible::Name), QStringLiteral("Save & close")); break;
        case Change::Checked: EXPECT_TRUE(a.checked); break;
        case Change::Named: EXPECT_EQ(ours->text(QAccessible::Name), QStringLiteral("Store the file")); break;
        case Change::Described:
            EXPECT_EQ(ours->text(QAccessible::Description), QStringLiteral("Writes the file and closes it"));
            break;
        default: break;
        }
    }
}

TEST(ButtonAccessible, TheWindowListsTheButtonItself)
{
    Pair pair;
    QAccessibleInterface* window = Accessible(&pair.window);
    // Children are listed in creation order, so ours, made first in Pair, is child 0.
    ASSERT_EQ(window->childCount(), 2);
    EXPECT_EQ(window->child(0)->object(), pair.ours);
}

TEST(ButtonAccessible, PressActionClicksOnceAndCastsTheShadow)
{
    Pair pair;
    // Both spies connect before any press, so no click can be missed.
    QSignalSpy clicked(pair.ours, &Button::clicked), theirs(pair.theirs, &QPushButton::clicked);
    // The click signal arrives later from a timer, so the wait below runs the event loop until
    // each button has clicked once, for ten seconds at most.
    for (QObject* b : {static_cast<QObject*>(pair.ours), static_cast<QObject*>(pair.theirs)})
        Accessible(b)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // Qt's press action is an animated click.
    EXPECT_TRUE(QTest::qWaitFor([&] { return clicked.count() == 1 && theirs.count() == 1; }, 10000));
    EXPECT_TRUE(pair.ours->core().Shadowing());
}

} // namespace
