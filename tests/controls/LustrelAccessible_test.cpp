/*
 * Checks what a button and its top-level window expose through Qt's accessibility interface, and
 * what a listener is told when the button changes. Scene supplies a button whose click and key
 * handlers write to a log, and the tests read role, name, state and actions from the interface Qt
 * returns for the widget. Announcements go through RecordNotice into one vector shared by all
 * tests, which Listening empties and connects on construction, then disconnects and empties on
 * destruction. A test of announcements therefore needs its recorder in place before it acts on the
 * button.
 */
#include <lustrel/Lustrel.h>
#include "Controls_p.h"
#include "support/TestButton.h"
#include "support/TwoButtons.h"

#include <QAccessible>
#include <QApplication>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace lustrel;

namespace {

using Button = TestButton;

struct Scene : TwoButtons<> {
    Scene()
    {
        button->SetOnClick([this](TObject*) { log.push_back("click"); });
        button->SetOnKeyDown([this](TObject*) { log.push_back("keydown"); });
        button->SetOnKeyUp([this](TObject*) { log.push_back("keyup"); });
    }

    // Qt's cache owns the interface and drops it with the widget, so callers must neither delete
    // it nor use it once the button is gone.
    QAccessibleInterface* Accessible() const { return QAccessible::queryAccessibleInterface(button->Widget()); }
};

// Scene is a base so that test bodies can name form, button and log directly, yet it can still be
// built alone where a test needs a new button per row.
struct LustrelAccessible : ::testing::Test, Scene {};

// What an assistive technology would be told.
struct Notice {
    QAccessible::Event type;
    QObject* object;
    // Has no bits set unless type is StateChanged, the event that carries changed flags.
    QAccessible::State changed;
};
// Shared by all tests because Qt's update handler is a plain function, which cannot capture a
// place to write to.
std::vector<Notice> notices;

// Copies the values out, since the event belongs to whoever announces it and may not outlive the
// call.
void RecordNotice(QAccessibleEvent* event)
{
    QAccessible::State changed;
    // The cast is valid only for this event type, so the check must come first.
    if (event->type() == QAccessible::StateChanged)
        changed = static_cast<QAccessibleStateChangeEvent*>(event)->changedStates();
    notices.push_back({event->type(), event->object(), changed});
}

struct Listening {
    Listening()
    {
        notices.clear();
        SetAccessibilityListener(&RecordNotice);
    }
    ~Listening()
    {
        // A Listening lives in the test body, so this runs before the fixture is torn down and the
        // button's destruction is not recorded.
        SetAccessibilityListener(nullptr);
        notices.clear();
    }
    static std::vector<Notice> Of(QObject* object, QAccessible::Event type)
    {
        std::vector<Notice> found;
        for (const Notice& n : notices)
            if (n.object == object && n.type == type) found.push_back(n);
        return found;
    }
};

TEST_F(LustrelAccessible, TopLevelWindowIsAFrameNamedByItsTitle)
{
    form.Widget()->setWindowTitle(QStringLiteral("TLustrel Example"));
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(form.Widget());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->role(), QAccessible::Window);
    EXPECT_EQ(window->text(QAccessible::Name), QStringLiteral("TLustrel Example"));
}

// A single ampersand is dropped and a doubled one reads as one: in "&&&x" the first two give "&"
// and the third only marks the x, so the name is "&x".
TEST_F(LustrelAccessible, NamesTheButtonByItsCaptionAsRead)
{
    const struct {
        const char* caption;
        const char* name;
    } cases[] = {
        {"&Save", "Save"}, {"A && B", "A & B"}, {"Sa&ve", "Save"}, {"Plain", "Plain"},
        {"end&", "end"},   {"&&&x", "&x"},     {"\xC3\xA9t&\xC3\xA9", "\xC3\xA9t\xC3\xA9"}, {"", ""},
    };
    // Fetched once, before the captions change, so the name has to follow the current caption at
    // each request.
    QAccessibleInterface* accessible = Accessible();
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::Button);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        button->SetCaption(c.caption);
        EXPECT_EQ(accessible->text(QAccessible::Name), QString::fromUtf8(c.name));
    }
}

TEST_F(LustrelAccessible, ReportsEachButtonState)
{
    enum class Act { None, Hover, Press, Focus, Disable };
    const struct {
        Act act;
        TLustrel::EButtonState state;
        bool focused, disabled, pressed, hot;
    } cases[] = {
        {Act::None, TLustrel::bsNormal, false, false, false, false},
        {Act::Hover, TLustrel::bsHover, false, false, false, true},
        {Act::Press, TLustrel::bsDown, true, false, true, false},
        {Act::Focus, TLustrel::bsFocused, true, false, false, false},
        {Act::Disable, TLustrel::bsDisabled, false, true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.act));
        // States build on one another, so each row gets its own button instead of the fixture's.
        Scene fresh;
        switch (c.act) {
        case Act::None: break;
        case Act::Hover: fresh.button->Perform(CM_MOUSEENTER, 0, 0); break;
        case Act::Press: fresh.button->MouseDown(mbLeft, ssLeft, 5, 5); break;
        case Act::Focus: fresh.button->SetFocus(); break;
        case Act::Disable: fresh.button->SetEnabled(false); break;
        }
        // Checked first so that a wrong flag below points at the reported state and not at the
        // setup.
        ASSERT_EQ(fresh.button->Core().State(), c.state);
        const QAccessible::State state = fresh.Accessible()->state();
        EXPECT_EQ(bool(state.focused), c.focused);
        EXPECT_EQ(bool(state.disabled), c.disabled);
        EXPECT_EQ(bool(state.pressed), c.pressed);
        EXPECT_EQ(bool(state.hotTracked), c.hot);
    }
}

TEST_F(LustrelAccessible, PressActionClicksAsSpaceDoes)
{
    QAccessibleActionInterface* actions = Accessible()->actionInterface();
    ASSERT_NE(actions, nullptr);
    ASSERT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
    actions->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(log, (std::vector<std::string>{"keydown", "click", "keyup"}));
    EXPECT_EQ(button->Core().State(), TLustrel::bsFocused);
    EXPECT_TRUE(button->Focused());
    EXPECT_NE(button->ShadowWnd(), nullptr);

    // The interface obtained while the button was enabled is kept, and its action must now do
    // nothing.
    log.clear();
    button->SetEnabled(false);
    actions->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(log.empty());
}

TEST_F(LustrelAccessible, PressActionSurvivesAClickThatFreesTheButton)
{
    button->SetOnClick([this](TObject*) {
        delete button;
        button = nullptr;
    });
    Accessible()->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(button, nullptr);
    // Runs whatever the action left queued, so that anything still aimed at the freed button shows
    // up here.
    QApplication::processEvents();
}

TEST_F(LustrelAccessible, AnnouncesStateChangesOnce)
{
    Listening listening;
    button->Perform(CM_MOUSEENTER, 0, 0);
    std::vector<Notice> changes = Listening::Of(button->Widget(), QAccessible::StateChanged);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_TRUE(changes[0].changed.hotTracked);
    EXPECT_FALSE(changes[0].changed.pressed || changes[0].changed.focused || changes[0].changed.disabled);

    // Without this the hover notice would be found again among those of the press.
    notices.clear();
    button->MouseDown(mbLeft, ssLeft, 5, 5);
    changes = Listening::Of(button->Widget(), QAccessible::StateChanged);
    ASSERT_FALSE(changes.empty());
    EXPECT_TRUE(changes.back().changed.pressed);
    // These flags say what changed, not what is set: hotTracked is here because it goes off as
    // pressed comes on.
    EXPECT_TRUE(changes.back().changed.hotTracked);
}

TEST_F(LustrelAccessible, AnnouncesNameChangesOnly)
{
    Listening listening;
    button->SetCaption("&Open");
    EXPECT_EQ(Listening::Of(button->Widget(), QAccessible::NameChanged).size(), 1u);
    // The notices are kept, so a count still at one proves that setting an equal caption announced
    // nothing.
    button->SetCaption("&Open");
    EXPECT_EQ(Listening::Of(button->Widget(), QAccessible::NameChanged).size(), 1u);
}

TEST_F(LustrelAccessible, TellsNothingWhileNoneListens)
{
    // Qt's own hook hears everything announced while its bridge is on; headless, it is off.
    ASSERT_FALSE(QAccessible::isActive());
    // No Listening is made here, so Qt's handler is the only way a notice could be recorded.
    const QAccessible::UpdateHandler previous = QAccessible::installUpdateHandler(&RecordNotice);
    notices.clear();
    button->Perform(CM_MOUSEENTER, 0, 0);
    button->SetCaption("Other");
    QAccessible::installUpdateHandler(previous);
    EXPECT_TRUE(notices.empty());
}

} // namespace
