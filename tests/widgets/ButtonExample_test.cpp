/*
 * Drives the window from MakeButtonExample with mouse and keys and checks what its labels, groups
 * and dialog then show. Each test builds its own Example, which shows and activates the window, so
 * counts and checks start afresh. Widgets are found by caption or object name, so those strings in
 * the example are part of what the tests rely on.
 */
#include <lustrel/Button.h>
#include <lustrel/ButtonCore.h>
#include "ButtonExample.h"
#include "widgets/ShownButton.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

lustrel::Button* ButtonNamed(QWidget* window, const QString& text)
{
    // The search goes through all levels of children and compares the whole caption, ampersand
    // included. Without a match the result is null.
    for (auto* button : window->findChildren<lustrel::Button*>())
        if (button->text() == text) return button;
    return nullptr;
}

struct Example {
    // Owns the window, so labels and buttons found in it are valid only while the Example lives.
    std::unique_ptr<QWidget> window = MakeButtonExample();
    Example()
    {
        window->show();
        QApplication::setActiveWindow(window.get());
    }
    QLabel* Label(const char* name) const { return window->findChild<QLabel*>(QString::fromLatin1(name)); }
};

TEST(ButtonExample, ClicksOnEitherButtonCountInTheLabel)
{
    Example example;
    QLabel* label = example.Label("clicks");
    ASSERT_NE(label, nullptr);
    for (auto* button : example.window->findChildren<lustrel::Button*>()) EXPECT_GT(button->height(), 0);
    QTest::mouseClick(ButtonNamed(example.window.get(), QStringLiteral("&Count")), Qt::LeftButton);
    EXPECT_EQ(label->text(), QStringLiteral("Clicks: 1"));
    QTest::mouseClick(ButtonNamed(example.window.get(), QStringLiteral("Count, &round")), Qt::LeftButton);
    // Both buttons add to one count, so the round one takes it from 1 to 2.
    EXPECT_EQ(label->text(), QStringLiteral("Clicks: 2"));
}

TEST(ButtonExample, TheSpeedGroupChecksOneAtATime)
{
    Example example;
    auto* group = example.window->findChild<QButtonGroup*>(QStringLiteral("speed"));
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->buttons().size(), 3);
    EXPECT_EQ(group->checkedButton()->text(), QStringLiteral("&Medium"));
    QTest::mouseClick(group->buttons().at(2), Qt::LeftButton);
    EXPECT_EQ(group->checkedButton(), group->buttons().at(2));
    EXPECT_FALSE(group->buttons().at(1)->isChecked());
    // A button's drawn state must be down exactly when it is checked. The cast relies on the group
    // holding only lustrel buttons.
    for (QAbstractButton* b : group->buttons())
        EXPECT_EQ(static_cast<lustrel::Button*>(b)->core().State() == bsDown, b->isChecked());
}

TEST(ButtonExample, TheDialogTakesANameAndReturnAccepts)
{
    Example example;
    QTest::mouseClick(ButtonNamed(example.window.get(), QStringLiteral("&Name\u2026")), Qt::LeftButton);
    // The dialog is looked up right after the click, so opening it must not block.
    auto* dialog = example.window->findChild<QDialog*>(QStringLiteral("nameDialog"));
    ASSERT_NE(dialog, nullptr);
    QApplication::setActiveWindow(dialog);
    auto* box = dialog->findChild<QDialogButtonBox*>();
    ASSERT_NE(box, nullptr);
    const auto ours = box->findChildren<lustrel::Button*>();
    ASSERT_EQ(ours.size(), 2);
    EXPECT_EQ(box->buttonRole(ours[0]), QDialogButtonBox::AcceptRole);
    EXPECT_EQ(box->buttonRole(ours[1]), QDialogButtonBox::RejectRole);
    auto* edit = dialog->findChild<QLineEdit*>();
    edit->setFocus();
    QTest::keyClicks(edit, QStringLiteral("Ada"));
    // Return in the edit must reach the accepting button, and the greeting is then made from the
    // typed name.
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(example.Label("greeting")->text(), QStringLiteral("Hello, Ada"));
}

} // namespace
