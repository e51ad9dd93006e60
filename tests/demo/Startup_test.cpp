/*
 * Runs the demo program's entry from start to end and checks its result and the messages it shows.
 * The fixture replaces the message box with a function that records the text, and a test may put
 * its own form description in place of the registered one. Both are put back in TearDown, since
 * they are shared by the whole process.
 */
#include <lustrel/components/Registry.h>
#include <lustrel/components/Resources.h>
#include "Unit1.h"

#include <QCoreApplication>
#include <QTimer>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using namespace lustrel;

namespace {

// Runs the program's entry with its own application object, as the process does, recording what
// ShowException shows instead of opening a modal box.
class StartupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        stored = *FindResource("TFORM1");
        previous = SetMessageBoxFunction([this](const std::string& text, const std::string&) { shown.push_back(text); });
    }
    void TearDown() override
    {
        SetMessageBoxFunction(previous);
        RegisterResource("TFORM1", stored);
    }

    int RunEntry()
    {
        TApplication application;
        const int result = WinMain(nullptr, nullptr, nullptr, SW_SHOWNORMAL);
        Form1 = nullptr; // ends with the application object
        return result;
    }

    void UseDescription(const std::string& text)
    {
        // RegisterResource is given a view of the bytes, so the text is kept in the fixture and is
        // still there when RunEntry reads it.
        description = text;
        RegisterResource("TFORM1", std::span(reinterpret_cast<const uint8_t*>(description.data()), description.size()));
    }

    std::span<const uint8_t> stored;
    std::string description;
    TMessageBoxFunction previous;
    std::vector<std::string> shown;
};

TEST_F(StartupTest, CleanRunEndsWithZeroOnceTheWindowIsClosed)
{
    bool wasShowing = false;
    std::function<void()> closeWhenShown = [&] {
        // Form1 is null until the entry has created it, so that is tested first. Until the form
        // shows, the function schedules itself again every 10 ms.
        if (!Form1 || !Form1->Showing()) return QTimer::singleShot(10, closeWhenShown);
        wasShowing = true;
        Form1->Close();
    };
    QTimer::singleShot(0, closeWhenShown);
    EXPECT_EQ(RunEntry(), 0);
    EXPECT_TRUE(wasShowing);
    EXPECT_TRUE(shown.empty());
}

TEST_F(StartupTest, ExceptionWhileCreatingTheFormIsShownOnceAndTheLoopNeverRuns)
{
    // The stored string breaks off early, so reading it fails. The message names the component,
    // the property and the line, counted from 1 at "object Form1".
    UseDescription("object Form1: TForm1\n"
                   "  Caption = 'TLustrel Example'\n"
                   "  object Lustrel3: TLustrel\n"
                   "    NormalGradient.StoredString = 'V'#8226'4'#8226'0'#8226'16577000'#8226\n"
                   "  end\n"
                   "end\n");
    bool loopRan = false;
    QTimer::singleShot(0, [&] { loopRan = true; });
    EXPECT_EQ(RunEntry(), 0);
    EXPECT_EQ(shown, (std::vector<std::string>{"Lustrel3.NormalGradient.StoredString, line 4: Range check error"}));
    EXPECT_FALSE(loopRan);
    // Delivered while loopRan is still in scope, because the callback holds a reference to it.
    QCoreApplication::processEvents(); // the timer belongs to no loop of the entry's
}

struct TThrowsOther : TComponent {
    // Throws while the form is being read, with a type that only the entry's general handler can
    // catch. Its text is not shown.
    explicit TThrowsOther(TComponent* owner) : TComponent(owner) { throw std::runtime_error("outside the hierarchy"); }
};

TEST_F(StartupTest, OtherExceptionsAreShownWithAnEmptyMessage)
{
    // The class must be registered before the entry reads a description that names it.
    RegisterClass({"TThrowsOther", [](TComponent* owner) -> TComponent* { return new TThrowsOther(owner); }});
    UseDescription("object Form1: TForm1\n  object X: TThrowsOther\n  end\nend\n");
    EXPECT_EQ(RunEntry(), 0);
    EXPECT_EQ(shown, (std::vector<std::string>{""}));
}

} // namespace
