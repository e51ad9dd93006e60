// Qt's conventions for buttons: each case runs on lustrel::Button and on a QPushButton in the same way, and the
// two must agree; where the result is plain it is written down too.
#include <lustrel/Button.h>
#include <lustrel/ButtonCore.h>
#include <lustrel/windows/Motion.h>
#include "widgets/ShownButton.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <functional>
#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

using lustrel::Button;

namespace {

using Log = std::vector<std::string>;
using Make = std::function<QPushButton*(const QString& text, QWidget* parent)>;

// The order matters: tests that loop by index take 0 as lustrel::Button and 1 as Qt's. With a null
// parent the new button has no owner until something adopts it.
const std::pair<const char*, Make> kKinds[] = {
    {"lustrel::Button", [](const QString& text, QWidget* parent) { return new Button(text, parent); }},
    {"QPushButton", [](const QString& text, QWidget* parent) { return new QPushButton(text, parent); }},
};

// Records a button's signals in the order they come.
void Record(QAbstractButton* button, Log& log)
{
    const QString name = button->text();
    // The connections hold a reference to log, not a copy, so log must live as long as the button
    // can still send signals.
    QObject::connect(button, &QAbstractButton::pressed, [&log] { log.push_back("pressed"); });
    QObject::connect(button, &QAbstractButton::released, [&log] { log.push_back("released"); });
    QObject::connect(button, &QAbstractButton::clicked,
                     [&log](bool checked) { log.push_back(checked ? "clicked(true)" : "clicked(false)"); });
    QObject::connect(button, &QAbstractButton::toggled,
                     [&log](bool checked) { log.push_back(checked ? "toggled(true)" : "toggled(false)"); });
}

// A window holding one button of a kind, shown and active.
struct Shown {
    // Declared before button, whose initializer takes its address as the parent. The window owns
    // the button and deletes it.
    QWidget window;
    QPushButton* button;
    explicit Shown(const Make& make, const QString& text = QStringLiteral("&Go"))
        : button(make(text, &window))
    {
        button->setGeometry(10, 10, 80, 25);
        window.resize(100, 50);
        window.show();
        // Focus and shortcuts work only in the active window, so showing it is not enough.
        QApplication::setActiveWindow(&window);
    }
};

void SendMouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held)
{
    // The point is in the widget's own coordinates. As in Qt's own events, held is the state after
    // the event: a press includes its button, a release no longer does, and a move has NoButton as
    // its button.
    QMouseEvent event(type, QPointF(at), QPointF(w->mapToGlobal(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

TEST(ButtonConventions, SignalsComeInQtsOrderAndOnlyTheLeftButtonClicks)
{
    using Script = std::function<void(QPushButton*)>;
    const struct {
        const char* name;
        Script script;
        Log expected;
    } cases[] = {
        {"left click", [](QPushButton* b) { QTest::mouseClick(b, Qt::LeftButton); },
         {"pressed", "released", "clicked(false)"}},
        {"right click", [](QPushButton* b) { QTest::mouseClick(b, Qt::RightButton); }, {}},
        {"middle click", [](QPushButton* b) { QTest::mouseClick(b, Qt::MiddleButton); }, {}},
        {"dragged out before the release",
         [](QPushButton* b) {
             // The button is 80 by 25, so (5, 5) is inside and (200, 5) outside. The press logs
             // pressed, the move out lifts the button and logs released, and the release outside
             // adds nothing.
             SendMouse(b, QEvent::MouseButtonPress, {5, 5}, Qt::LeftButton, Qt::LeftButton);
             SendMouse(b, QEvent::MouseMove, {200, 5}, Qt::NoButton, Qt::LeftButton);
             SendMouse(b, QEvent::MouseButtonRelease, {200, 5}, Qt::LeftButton, Qt::NoButton);
         },
         {"pressed", "released"}},
        {"dragged out and back",
         [](QPushButton* b) {
             SendMouse(b, QEvent::MouseButtonPress, {5, 5}, Qt::LeftButton, Qt::LeftButton);
             SendMouse(b, QEvent::MouseMove, {200, 5}, Qt::NoButton, Qt::LeftButton);
             // Coming back inside with the left button held presses it again, which gives the
             // second pressed; the release at (6, 6) then gives released and clicked.
             SendMouse(b, QEvent::MouseMove, {6, 6}, Qt::NoButton, Qt::LeftButton);
             SendMouse(b, QEvent::MouseButtonRelease, {6, 6}, Qt::LeftButton, Qt::NoButton);
         },
         {"pressed", "released", "pressed", "released", "clicked(false)"}},
        {"space",
         [](QPushButton* b) {
             b->setFocus();
             QTest::keyClick(b, Qt::Key_Space);
         },
         {"pressed", "released", "clicked(false)"}},
        {"checkable click, twice",
         [](QPushButton* b) {
             // The check state changes before released is sent, so toggled stands between pressed
             // and released, and clicked carries the new state: true for the first click, false
             // for the second.
             b->setCheckable(true);
             QTest::mouseClick(b, Qt::LeftButton);
             QTest::mouseClick(b, Qt::LeftButton);
         },
         {"pressed", "toggled(true)", "released", "clicked(true)", "pressed", "toggled(false)", "released",
          "clicked(false)"}},
        {"double click", [](QPushButton* b) { QTest::mouseDClick(b, Qt::LeftButton); }, {}},
        {"setChecked and setDown by code",
         [](QPushButton* b) {
             b->setCheckable(true);
             b->setChecked(true);
             // setDown changes how the button stands without sending pressed or released, so
             // toggled from setChecked is all that is logged.
             b->setDown(true);
             b->setDown(false);
         },
         {"toggled(true)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Kept outside the inner loop so that both logs outlast their windows and can be compared.
        Log logs[2];
        for (int kind = 0; kind < 2; ++kind) {
            Shown shown(kKinds[kind].second);
            Record(shown.button, logs[kind]);
            c.script(shown.button);
        }
        EXPECT_EQ(logs[0], logs[1]) << "lustrel::Button and QPushButton differ";
        // For the double click the two kinds need only agree; the empty list in its entry is not
        // compared.
        if (std::string(c.name) != "double click") {
            EXPECT_EQ(logs[0], c.expected);
        }
    }
}

TEST(ButtonConventions, AnExclusiveGroupChecksOneAndShowsItDown)
{
    std::vector<bool> checked[2];
    for (int kind = 0; kind < 2; ++kind) {
        SCOPED_TRACE(kKinds[kind].first);
        QWidget window;
        QButtonGroup group;
        group.setExclusive(true);
        std::vector<QPushButton*> buttons;
        for (int i = 0; i < 3; ++i) {
            // No caption, so no text lies over the face whose look is checked below.
            QPushButton* b = kKinds[kind].second(QString(), &window);
            b->setGeometry(0, 30 * i, 60, 25);
            b->setCheckable(true);
            // Without this a click would also give the button the focus, and its look could be the
            // focused one.
            b->setFocusPolicy(Qt::NoFocus);
            // The cast gives null for a plain QPushButton, which has no such looks to paint.
            if (auto* ours = qobject_cast<Button*>(b)) looks::Paint(ours);
            group.addButton(b, i);
            buttons.push_back(b);
        }
        window.show();
        QTest::mouseClick(buttons[1], Qt::LeftButton);
        QTest::mouseClick(buttons[2], Qt::LeftButton);
        QTest::mouseClick(buttons[2], Qt::LeftButton); // the checked one stays checked
        for (QPushButton* b : buttons) checked[kind].push_back(b->isChecked());
        EXPECT_EQ(group.checkedId(), 2);
        if (kind == 0) {
            SetReducedMotion(true); // the last click's pointer is over it: no fade to wait for
            EXPECT_EQ(looks::Middle(buttons[1]), looks::kNormal);
            EXPECT_EQ(looks::Middle(buttons[2]), looks::kDown);
            SetReducedMotion(false);
        }
    }
    EXPECT_EQ(checked[0], checked[1]);
    // The clicks go to 1, 2 and 2 again: the second unchecks button 1, and the third leaves button
    // 2 checked, so false, false, true.
    EXPECT_EQ(checked[0], (std::vector<bool>{false, false, true}));
}

TEST(ButtonConventions, ADialogsButtonBoxTakesItAndReturnActivatesTheDefault)
{
    for (const auto& [kind, make] : kKinds) {
        SCOPED_TRACE(kind);
        QDialog dialog;
        auto* layout = new QVBoxLayout(&dialog);
        auto* edit = new QLineEdit(&dialog);
        auto* box = new QDialogButtonBox(&dialog);
        layout->addWidget(edit);
        layout->addWidget(box);
        // Made without a parent on purpose: addButton takes the button over, as the parentWidget
        // check below shows, and the dialog then deletes it with the box.
        QPushButton* ok = make(QStringLiteral("OK"), nullptr);
        QPushButton* discard = make(QStringLiteral("Discard"), nullptr);
        box->addButton(ok, QDialogButtonBox::AcceptRole);
        box->addButton(discard, QDialogButtonBox::DestructiveRole);
        box->addButton(QDialogButtonBox::Cancel);
        QObject::connect(box, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
        QObject::connect(box, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
        EXPECT_EQ(box->buttonRole(ok), QDialogButtonBox::AcceptRole);
        EXPECT_EQ(box->buttonRole(discard), QDialogButtonBox::DestructiveRole);
        EXPECT_EQ(ok->parentWidget(), box);

        QSignalSpy clicked(box, &QDialogButtonBox::clicked);
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        // Nothing set autoDefault here. A QPushButton works it out from having a QDialog above it,
        // which is true only since the box took it in.
        EXPECT_TRUE(ok->autoDefault());
        EXPECT_TRUE(ok->isDefault()); // the box makes its first accepting button the default
        edit->setFocus();
        // Return passes from the edit to the dialog, which clicks the default button; the box
        // sends clicked and accepted, and accept() sets the result.
        QTest::keyClick(edit, Qt::Key_Return);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        // An assertion, since the next line reads the first recorded signal and needs it to exist.
        ASSERT_EQ(clicked.count(), 1);
        EXPECT_EQ(clicked.at(0).at(0).value<QAbstractButton*>(), ok);
    }
}

// Qt's repeat and animated clicks run on Qt's own timers: the test waits for them to happen, never for a time.
TEST(ButtonConventions, AutoRepeatAndAnimateClickFollowQt)
{
    for (const auto& [kind, make] : kKinds) {
        SCOPED_TRACE(kind);
        Shown shown(make);
        Log log;
        Record(shown.button, log);
        shown.button->setAutoRepeat(true);
        // One millisecond for the delay and for the interval brings the repeats quickly.
        shown.button->setAutoRepeatDelay(1);
        shown.button->setAutoRepeatInterval(1);
        QTest::mousePress(shown.button, Qt::LeftButton);
        const auto clicks = [&log] { return std::count(log.begin(), log.end(), "clicked(false)"); };
        EXPECT_TRUE(QTest::qWaitFor([&] { return clicks() >= 3; }, 10000));
        QTest::mouseRelease(shown.button, Qt::LeftButton);
        // The slice below reads entries 1 to 3, so its end, begin() + 4, must lie within the log.
        ASSERT_GE(log.size(), 4u);
        EXPECT_EQ(log[0], "pressed");
        // Each repeat is a release and a click while the button stays down.
        EXPECT_EQ(Log(log.begin() + 1, log.begin() + 4), (Log{"released", "clicked(false)", "pressed"}));
        // Letting go of a button that is down adds a last released and clicked, whatever number of
        // repeats came before.
        EXPECT_EQ(log.back(), "clicked(false)");

        // With repeats off and the log empty, the whole log of the animated click can be compared
        // exactly.
        shown.button->setAutoRepeat(false);
        log.clear();
        if (auto* ours = qobject_cast<Button*>(shown.button)) looks::Paint(ours);
        shown.button->animateClick();
        // animateClick puts the button down at once and lifts it from a timer. This and the look
        // have to be checked before the wait below runs the event loop.
        EXPECT_TRUE(shown.button->isDown());
        if (auto* ours = qobject_cast<Button*>(shown.button)) {
            // isDown is Qt's; the look follows it.
            SetReducedMotion(true);
            EXPECT_EQ(looks::Middle(ours), looks::kDown);
            SetReducedMotion(false);
        }
        EXPECT_TRUE(QTest::qWaitFor([&] { return !log.empty() && log.back() == "clicked(false)"; }, 10000));
        EXPECT_EQ(log, (Log{"pressed", "released", "clicked(false)"}));
    }
}

TEST(ButtonConventions, ShortcutsAndMnemonicsClickAsQtsDo)
{
    for (const auto& [kind, make] : kKinds) {
        SCOPED_TRACE(kind);
        Shown shown(make, QStringLiteral("&Go"));
        Log log;
        Record(shown.button, log);
        const auto clickedOnce = [&log] { return std::count(log.begin(), log.end(), "clicked(false)") == 1; };

        // The key goes to the window, not to the button, so Qt's shortcut map has to find the
        // button by its mnemonic, G. The click that follows is an animated one, so the test waits
        // for it.
        QTest::keyClick(&shown.window, Qt::Key_G, Qt::AltModifier);
        EXPECT_TRUE(QTest::qWaitFor(clickedOnce, 10000));
        EXPECT_EQ(log, (Log{"pressed", "released", "clicked(false)"}));

        // Without this the first click would already satisfy clickedOnce, and the wait for Ctrl+K
        // would prove nothing.
        log.clear();
        shown.button->setShortcut(QKeySequence(QStringLiteral("Ctrl+K")));
        QTest::keyClick(&shown.window, Qt::Key_K, Qt::ControlModifier);
        EXPECT_TRUE(QTest::qWaitFor(clickedOnce, 10000));
    }
}

TEST(ButtonConventions, TwoButtonsWithOneMnemonicOnlyTakeTheFocus)
{
    std::vector<int> focusOrder[2];
    for (int kind = 0; kind < 2; ++kind) {
        SCOPED_TRACE(kKinds[kind].first);
        Shown shown(kKinds[kind].second, QStringLiteral("&Go"));
        // "&Go" and "&Gone" both claim Alt+G. Qt treats the key as ambiguous: it moves the focus
        // to one of them and clicks neither.
        QPushButton* other = kKinds[kind].second(QStringLiteral("&Gone"), &shown.window);
        other->setGeometry(10, 40, 80, 25);
        // A child added to a window that is already shown stays hidden until it is shown itself.
        other->show();
        Log log;
        Record(shown.button, log);
        Record(other, log);
        for (int i = 0; i < 3; ++i) {
            QTest::keyClick(&shown.window, Qt::Key_G, Qt::AltModifier);
            // 0 stands for the first button, 1 for the other, and -1 for the focus being anywhere
            // else, which fails the comparison below.
            focusOrder[kind].push_back(QApplication::focusWidget() == shown.button ? 0
                                       : QApplication::focusWidget() == other     ? 1
                                                                                  : -1);
        }
        QTest::qWait(150); // longer than an animated click
        // Both buttons write to this one log, so a signal from either would show here.
        EXPECT_TRUE(log.empty());
    }
    // Qt's shortcut map keeps its turn between the two across tests: the focus alternates from either start.
    for (const std::vector<int>& order : focusOrder) {
        // Either 1, 0, 1 or 0, 1, 0 passes; an order such as 0, 0, 1, where the focus stays put,
        // does not.
        EXPECT_TRUE(order == (std::vector<int>{1, 0, 1}) || order == (std::vector<int>{0, 1, 0}))
            << order[0] << order[1] << order[2];
    }
}

TEST(ButtonConventions, ADisabledParentDisablesIt)
{
    for (const auto& [kind, make] : kKinds) {
        SCOPED_TRACE(kind);
        Shown shown(make);
        Log log;
        Record(shown.button, log);
        // The window is disabled, not the button, which must take the state from its parent and
        // ignore mouse, animated click and key.
        shown.window.setEnabled(false);
        EXPECT_FALSE(shown.button->isEnabled());
        QTest::mouseClick(shown.button, Qt::LeftButton);
        shown.button->animateClick();
        QTest::keyClick(shown.button, Qt::Key_Space);
        EXPECT_TRUE(log.empty());
        if (auto* ours = qobject_cast<Button*>(shown.button)) {
            EXPECT_EQ(ours->core().State(), bsDisabled);
        }
        shown.window.setEnabled(true);
        QTest::mouseClick(shown.button, Qt::LeftButton);
        // Pressed, released and clicked from this one click. A larger number would mean that input
        // given while disabled had taken effect late.
        EXPECT_EQ(log.size(), 3u);
    }
}

TEST(ButtonConventions, FocusIsTheButtonItselfUnlessItTakesNone)
{
    for (const auto& [kind, make] : kKinds) {
        SCOPED_TRACE(kind);
        Shown shown(make);
        auto* edit = new QLineEdit(&shown.window);
        edit->setGeometry(0, 40, 50, 20);
        edit->show();
        edit->setFocus();
        QTest::mouseClick(shown.button, Qt::LeftButton);
        // The button itself must hold the focus, not a widget inside it.
        EXPECT_EQ(QApplication::focusWidget(), shown.button);

        // The focus goes back first: the button has it from the click before, and a new focus
        // policy alone would not take it away.
        edit->setFocus();
        shown.button->setFocusPolicy(Qt::NoFocus);
        QTest::mouseClick(shown.button, Qt::LeftButton);
        EXPECT_EQ(QApplication::focusWidget(), edit);
    }
}

} // namespace
