// Which buttons cast the click effect, beside which buttons QPushButton reports clicked, for every way Qt clicks.
#include <lustrel/Button.h>
#include <lustrel/windows/Motion.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QButtonGroup>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <functional>

using lustrel::Button;

namespace {

// A dialog with a line edit and two checkable buttons of an exclusive group, the second checked; the first is
// the dialog's default button.
template <typename B>
struct Row {
    // The dialog comes first because the edit and the buttons take it as parent; it owns and
    // deletes them. The group is declared after it and so is destroyed while the buttons still
    // exist.
    QDialog dialog;
    QLineEdit* edit = new QLineEdit(&dialog);
    B* one = new B(QStringLiteral("&One"), &dialog);
    B* two = new B(QStringLiteral("&Two"), &dialog);
    QButtonGroup group;
    // Index 0 counts for one and index 1 for two: effects finished in a Row<Button>, clicks
    // reported in a Row<QPushButton>.
    int counts[2] = {0, 0};

    Row()
    {
        auto* layout = new QVBoxLayout(&dialog);
        for (QWidget* w : std::initializer_list<QWidget*>{edit, one, two}) layout->addWidget(w);
        for (B* b : {one, two}) {
            b->setCheckable(true);
            group.addButton(b);
        }
        // This comes before the test connects its counters, so the setup adds nothing to them.
        two->setChecked(true);
        one->setDefault(true);
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        // With the edit focused, Return has to reach the first button as the dialog's default, not
        // as the focused widget.
        edit->setFocus();
    }
};

// The buttons are passed as QPushButton, so the same act runs on both kinds. It must return only
// after its click is over, because the counts are read straight afterwards.
struct Way {
    const char* name;
    std::function<void(QDialog&, QPushButton* one, QPushButton* two)> act;
    int one, two; // how often each plays the effect
};

void WaitUntilUp(QPushButton* b)
{
    EXPECT_TRUE(QTest::qWaitFor([b] { return !b->isDown(); }, 5000));
}

void Act(QPushButton* b, const QString& action)
{
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(b);
    // A failed assertion leaves Act alone, not the test that called it; the counts are still
    // compared.
    ASSERT_TRUE(accessible && accessible->actionInterface());
    accessible->actionInterface()->doAction(action);
    WaitUntilUp(b);
}

} // namespace

TEST(ButtonClicks, TheEffectPlaysOnceOnTheClickedButtonOnly)
{
    const Way ways[] = {
        {"mouse", [](QDialog&, QPushButton* b, QPushButton*) { QTest::mouseClick(b, Qt::LeftButton); }, 1, 0},
        {"space", [](QDialog&, QPushButton* b, QPushButton*) {
             b->setFocus();
             QTest::keyClick(b, Qt::Key_Space);
         }, 1, 0},
        {"return as default", [](QDialog& d, QPushButton*, QPushButton*) {
             // The focused line edit gets the key and lets Return rise to the dialog, which clicks
             // its default button.
             QTest::keyClick(d.focusWidget(), Qt::Key_Return);
         }, 1, 0},
        {"click()", [](QDialog&, QPushButton* b, QPushButton*) { b->click(); }, 1, 0},
        {"animateClick()", [](QDialog&, QPushButton* b, QPushButton*) {
             b->animateClick();
             WaitUntilUp(b);
         }, 1, 0},
        {"shortcut", [](QDialog& d, QPushButton* b, QPushButton*) {
             b->setShortcut(Qt::Key_F5); // in place of the mnemonic
             // Two dialogs are open and the QPushButton row's was activated last. Qt matches a
             // shortcut in the active window, so the dialog under test is made active first.
             QApplication::setActiveWindow(&d);
             QTest::keyClick(&d, Qt::Key_F5);
             WaitUntilUp(b);
         }, 1, 0},
        {"mnemonic", [](QDialog& d, QPushButton* b, QPushButton*) {
             QApplication::setActiveWindow(&d);
             QTest::keyClick(&d, Qt::Key_O, Qt::AltModifier);
             WaitUntilUp(b);
         }, 1, 0},
        {"accessible press", [](QDialog&, QPushButton* b, QPushButton*) {
             Act(b, QAccessibleActionInterface::pressAction());
         }, 1, 0},
        // Qt's toggle action is toggle(), as a program sets the state: QPushButton reports no click either.
        {"accessible toggle", [](QDialog&, QPushButton* b, QPushButton*) {
             Act(b, QAccessibleActionInterface::toggleAction());
         }, 0, 0},
        {"the checked one clicked again", [](QDialog&, QPushButton*, QPushButton* b) {
             // Here b is the second button. An exclusive group keeps its checked button checked,
             // yet the click still counts, hence 0 and 1.
             QTest::mouseClick(b, Qt::LeftButton);
         }, 0, 1},
        {"the checked one by code", [](QDialog&, QPushButton*, QPushButton* b) { b->click(); }, 0, 1},
        {"checked by code", [](QDialog&, QPushButton* b, QPushButton*) { b->setChecked(true); }, 0, 0},
    };
    lustrel::SetReducedMotion(true); // each effect ends at once: one shadowFinished per effect
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        // New rows for each way, so that no focus, shortcut or check state carries over to the
        // next.
        Row<Button> row;
        Row<QPushButton> beside;
        QObject::connect(row.one, &Button::shadowFinished, [&row] { ++row.counts[0]; });
        QObject::connect(row.two, &Button::shadowFinished, [&row] { ++row.counts[1]; });
        QObject::connect(beside.one, &QPushButton::clicked, [&beside] { ++beside.counts[0]; });
        QObject::connect(beside.two, &QPushButton::clicked, [&beside] { ++beside.counts[1]; });
        way.act(row.dialog, row.one, row.two);
        way.act(beside.dialog, beside.one, beside.two);
        EXPECT_EQ(row.counts[0], way.one);
        EXPECT_EQ(row.counts[1], way.two);
        EXPECT_EQ(beside.counts[0], way.one);
        EXPECT_EQ(beside.counts[1], way.two);
        // Equal counts could hide a different check state, so that is compared as well.
        EXPECT_EQ(row.one->isChecked(), beside.one->isChecked());
    }
    lustrel::SetReducedMotion(false);
}
