/*
 * Builds a window of lustrel buttons and a dark palette, and leaves it to the caller to show the
 * one and apply the other. After MakeButtonExample returns the hidden window, the work happens in
 * signal connections: two buttons raise one shared count, and the name button calls
 * OpenNameDialog, whose accepted dialog writes into the greeting label. The widgets come from
 * plain new and pass to the window through its layouts, so the returned pointer keeps them alive.
 * A QApplication must exist before the window is made.
 */
#include "ButtonExample.h"

#include <lustrel/Button.h>

#include <QButtonGroup>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QVBoxLayout>

namespace {

// A dialog with a line edit; Return there accepts it through the box's default button, which is ours.
void OpenNameDialog(QWidget* parent, QLabel* report)
{
    auto* dialog = new QDialog(parent);
    dialog->setObjectName(QStringLiteral("nameDialog"));
    dialog->setWindowTitle(QStringLiteral("Name"));
    // Each call makes a new dialog, and this deletes it once closed. Otherwise closed dialogs
    // would stay as hidden children of the window for as long as it lives.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(dialog);
    auto* edit = new QLineEdit(dialog);
    auto* box = new QDialogButtonBox(dialog);
    box->addButton(new lustrel::Button(QStringLiteral("OK")), QDialogButtonBox::AcceptRole);
    auto* cancel = new lustrel::Button(QStringLiteral("Cancel"));
    cancel->setEffectStyle(lustrel::Button::Reverse);
    box->addButton(cancel, QDialogButtonBox::RejectRole);
    layout->addWidget(new QLabel(QStringLiteral("Your name:"), dialog));
    layout->addWidget(edit);
    layout->addWidget(box);
    QObject::connect(box, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(box, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    // Only acceptance writes to the label, so Cancel leaves the old greeting. The line edit can
    // still be read here because the deletion on close waits for the event loop.
    QObject::connect(dialog, &QDialog::accepted, report,
                     [report, edit] { report->setText(QStringLiteral("Hello, %1").arg(edit->text())); });
    // Returns at once, so the dialog must live on the heap and its answer has to come by signal.
    dialog->open();
}

} // namespace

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
    label->setObjectName(QStringLiteral("clicks"));
    layout->addWidget(plain);
    layout->addWidget(round);
    layout->addWidget(label);
    auto clicks = std::make_shared<int>(0); // one count for both buttons
    // Each lambda holds a copy of the shared pointer, so the count outlives this function. One
    // click on each button gives "Clicks: 2".
    for (lustrel::Button* button : {plain, round})
        QObject::connect(button, &lustrel::Button::clicked, label, [label, clicks] {
            label->setText(QStringLiteral("Clicks: %1").arg(++*clicks));
        });

    // Checkable buttons in an exclusive group: the checked one shows its down look.
    auto* speeds = new QGroupBox(QStringLiteral("Speed"));
    auto* row = new QHBoxLayout(speeds);
    auto* group = new QButtonGroup(speeds);
    group->setObjectName(QStringLiteral("speed"));
    for (const QString& speed : {QStringLiteral("&Slow"), QStringLiteral("&Medium"), QStringLiteral("&Fast")}) {
        auto* button = new lustrel::Button(speed);
        button->setCheckable(true);
        group->addButton(button);
        row->addWidget(button);
    }
    // The group lists its buttons in the order they were added, so index 1 is Medium. Without this
    // line the group would start with none checked.
    group->buttons().at(1)->setChecked(true);
    layout->addWidget(speeds);

    auto* ask = new lustrel::Button(QStringLiteral("&Name\u2026"));
    auto* greeting = new QLabel(QStringLiteral("Nobody named yet"));
    greeting->setObjectName(QStringLiteral("greeting"));
    QObject::connect(ask, &lustrel::Button::clicked, window.get(),
                     [parent = window.get(), greeting] { OpenNameDialog(parent, greeting); });
    layout->addWidget(ask);
    layout->addWidget(greeting);

    // What QPushButton offers beside: a default button, a flat one, and one that opens a menu.
    auto* extras = new QHBoxLayout;
    auto* apply = new lustrel::Button(QStringLiteral("&Apply"));
    // Qt lets Return trigger a default button only inside a QDialog; in this plain window the
    // setting affects the look alone.
    apply->setDefault(true);
    auto* flat = new lustrel::Button(QStringLiteral("F&lat"));
    flat->setFlat(true);
    auto* more = new lustrel::Button(QStringLiteral("M&ore"));
    // QPushButton::setMenu() takes no ownership, so the menu is deleted through its parent, the
    // button.
    auto* menu = new QMenu(more);
    menu->addAction(QStringLiteral("First"));
    menu->addAction(QStringLiteral("Second"));
    more->setMenu(menu);
    for (QWidget* w : std::initializer_list<QWidget*>{apply, flat, more}) extras->addWidget(w);
    // The row was made without a parent; adding it here hands it and its three buttons to the
    // window.
    layout->addLayout(extras);
    return window;
}

QPalette DarkPalette()
{
    // The button colour comes first, the window colour second; Qt derives from them the roles that
    // are not set below.
    QPalette palette(QColor(53, 53, 58), QColor(45, 45, 48));
    palette.setColor(QPalette::WindowText, QColor(230, 230, 230));
    palette.setColor(QPalette::Text, QColor(230, 230, 230));
    palette.setColor(QPalette::ButtonText, QColor(235, 235, 235));
    palette.setColor(QPalette::Base, QColor(30, 30, 32));
    palette.setColor(QPalette::Highlight, QColor(64, 128, 210));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    // Setting a role without a group writes it for active, inactive and disabled alike, so the
    // disabled colours must come last: ButtonText is first 235 in every group, then 120 for
    // disabled alone.
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(120, 120, 120));
    palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(120, 120, 120));
    return palette;
}
