/*
 * Checks how a form's properties show up in its Qt window and how the application object creates,
 * runs and frees its forms. Constructing a TApplication sets the global Application and destroying
 * it clears it again, so each test keeps one on its stack. Forms made by CreateForm belong to it,
 * and the first becomes the main form that Run shows. Error texts go to a message recorder in the
 * fixture, where the tests compare them.
 */
#include <lustrel/components/Forms.h>
#include <lustrel/components/Registry.h>
#include <lustrel/components/Resources.h>
#include "support/MessageRecorder.h"

#include <QApplication>
#include <QImage>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using namespace lustrel;

namespace {

// A control that can take the focus, as a button can.
class TFocusable : public TWinControl {
public:
    // The parent is also the owner and frees the control. Creation order gives the initial tab
    // order.
    explicit TFocusable(TWinControl* parent, bool tabStop) : TWinControl(parent)
    {
        SetParent(parent);
        SetBounds(0, 0, 10, 10);
        SetTabStop(tabStop);
    }
};

TEST(FormTest, WindowFollowsTheFormsProperties)
{
    TForm form(nullptr);
    form.SetCaption("T\xC3\xADtulo");
    form.SetBorderIcons(biSystemMenu | biMinimize);
    form.SetBorderStyle(bsSingle);
    form.SetClientWidth(321);
    form.SetClientHeight(169);
    form.HandleNeeded();
    QWidget* w = form.Widget();
    EXPECT_TRUE(w->isWindow());
    EXPECT_EQ(w->windowTitle(), QString::fromUtf8("T\xC3\xADtulo"));
    // With a fixed frame, equal minimum and maximum sizes are what keep the user from resizing the
    // window.
    EXPECT_EQ(w->minimumSize(), QSize(321, 169));
    EXPECT_EQ(w->maximumSize(), QSize(321, 169));
    EXPECT_TRUE(w->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(w->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(w->windowFlags() & Qt::WindowCloseButtonHint);

    // A fixed size follows later changes of the client size; a sizeable frame has none.
    form.SetClientWidth(400);
    EXPECT_EQ(w->minimumSize(), QSize(400, 169));
    EXPECT_EQ(w->maximumSize(), QSize(400, 169));
    // From here on the widget is fetched from the form again, so the checks hold even if a change
    // of style replaces the window.
    form.SetBorderStyle(bsSizeable);
    form.SetBorderIcons(biSystemMenu | biMinimize | biMaximize);
    EXPECT_EQ(form.Widget()->minimumSize(), QSize(0, 0));
    EXPECT_TRUE(form.Widget()->windowFlags() & Qt::WindowMaximizeButtonHint);
    form.SetBorderIcons(biMinimize | biMaximize); // without the system menu, no buttons at all
    EXPECT_FALSE(form.Widget()->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
                                                 Qt::WindowCloseButtonHint));
}

TEST(FormTest, FillsItsSurfaceWithItsColour)
{
    TForm form(nullptr);
    form.SetBounds(0, 0, 40, 30);
    const TColor face = ColorToRGB(clBtnFace);
    // The second pass changes the colour of a window that already exists, so it also shows that
    // the new colour takes effect there.
    for (TColor color : {clBtnFace, RGB(10, 200, 30)}) {
        form.SetColor(color);
        form.HandleNeeded();
        const QImage image = form.Widget()->grab().toImage();
        const TColor rgb = ColorToRGB(color);
        EXPECT_EQ(image.pixelColor(0, 0), QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb)));
        // The far corner of the 40 by 30 surface, to catch a fill that stops short.
        EXPECT_EQ(image.pixelColor(39, 29), QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb)));
    }
    // If the two colours were equal, the second pass would prove nothing.
    EXPECT_NE(face, RGB(10, 200, 30));
}

TEST(FormTest, OpensCentredWithTheFocusOnTheFirstEnabledTabStop)
{
    TForm form(nullptr);
    form.SetBounds(224, 110, 321, 169);
    form.SetPosition(poScreenCenter);
    auto* notStop = new TFocusable(&form, false);
    auto* disabled = new TFocusable(&form, true);
    disabled->SetEnabled(false);
    auto* second = new TFocusable(&form, true);
    auto* first = new TFocusable(&form, true);
    // Moves the control created last to the front. The order is now first, notStop, disabled,
    // second.
    first->SetTabOrder(0);
    ASSERT_EQ(form.Controls(0), first);

    form.Show();
    QApplication::processEvents();
    EXPECT_TRUE(form.Showing());
    EXPECT_TRUE(first->HandleAllocated() && second->HandleAllocated() && notStop->HandleAllocated());
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Centring replaces the stored position 224, 110 but leaves the size alone. It uses the
    // available area, which excludes panels and may not start at 0.
    EXPECT_EQ(form.Left(), screen.x() + (screen.width() - 321) / 2);
    EXPECT_EQ(form.Top(), screen.y() + (screen.height() - 169) / 2);
    EXPECT_EQ(form.Widget()->geometry(), QRect(form.Left(), form.Top(), 321, 169));
    EXPECT_EQ(form.Widget()->focusWidget(), first->Widget());

    // Without the first one, the next enabled tab stop gets it.
    form.Hide();
    // The search now passes over first and notStop, which are no tab stops, and over disabled, and
    // ends at second.
    first->SetTabStop(false);
    form.Show();
    QApplication::processEvents();
    EXPECT_EQ(form.Widget()->focusWidget(), second->Widget());
}

class ApplicationTest : public ::testing::Test {
protected:
    MessageRecorder messages;
};

// Counts living forms, to tell a closed form from a destroyed one.
struct TCountedForm : TForm {
    explicit TCountedForm(TComponent* owner) : TForm(owner) { ++alive; }
    ~TCountedForm() override { --alive; }
    static inline int alive = 0;
};

// Throws after the TForm part is complete, so C++ runs ~TForm, which must take the form off its
// owner's list.
struct TFailingForm : TForm {
    explicit TFailingForm(TComponent* owner) : TForm(owner) { throw Exception("cannot"); }
};

TEST_F(ApplicationTest, FirstFormIsTheMainFormAndClosingItEndsRun)
{
    {
        TApplication app;
        ASSERT_EQ(Application, &app);
        app.Initialize();
        TCountedForm* first = nullptr;
        TCountedForm* second = nullptr;
        app.CreateForm(first);
        app.CreateForm(second);
        ASSERT_TRUE(first && second);
        EXPECT_EQ(app.MainForm(), first);
        EXPECT_EQ(first->Owner(), &app);

        // Fires only once Run processes events, so its checks see the state while the application
        // is running.
        QTimer::singleShot(0, [&] {
            EXPECT_TRUE(first->Showing());
            EXPECT_FALSE(second->Showing());
            first->Close();
        });
        app.Run();
        EXPECT_FALSE(first->Showing());
        // An ended application serves no more: Run returns at once. Should it serve, the guard ends it.
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [&] {
            ADD_FAILURE() << "Run served the closed main form again";
            first->Close();
        });
        guard.start(0);
        app.Run();
        EXPECT_FALSE(first->Showing());
        // Closing merely hides the main form; both objects live until the application object goes.
        EXPECT_EQ(TCountedForm::alive, 2);
    }
    // The application object takes its forms with it.
    EXPECT_EQ(TCountedForm::alive, 0);
    EXPECT_EQ(Application, nullptr);
    EXPECT_TRUE(messages.shown.empty());
}

// A form that failed must not remain as main form either, or Run would try to serve it and not
// return.
TEST_F(ApplicationTest, FailedCreationLeavesTheReferenceAndNoForm)
{
    TApplication app;
    app.Initialize();
    TFailingForm* form = nullptr;
    EXPECT_THROW(app.CreateForm(form), Exception);
    EXPECT_EQ(form, nullptr);
    EXPECT_EQ(app.ComponentCount(), 0);
    EXPECT_EQ(app.MainForm(), nullptr);
    app.Run(); // nothing to run
}

TEST_F(ApplicationTest, ShowsExceptionsRaisedInTheMessageLoop)
{
    TApplication app;
    app.Initialize();
    app.ShowException(ERangeError());
    try {
        throw std::runtime_error("from a timer");
    } catch (...) {
        // Has to be called inside a catch block, because it works on the exception being handled.
        HandleCurrentException();
    }
    try {
        // A thrown int carries no text, so an empty message is shown for it.
        throw 42;
    } catch (...) {
        HandleCurrentException();
    }
    EXPECT_EQ(messages.shown, (std::vector<std::string>{"Range check error", "from a timer", ""}));
}

TEST_F(ApplicationTest, VisibleFormShowsOnceItsDescriptionIsRead)
{
    // Starts as true so that the test also fails if the factory below is never called. It is
    // static because the registered function captures nothing and stays registered after the test.
    static bool showingWhileRead = true;
    RegisterClass({"TShowingProbe", [](TComponent* owner) -> TComponent* {
                       // The owner passed in is the form being read, as components of a
                       // description belong to their form.
                       showingWhileRead = static_cast<TForm*>(owner)->Showing();
                       return new TComponent(owner);
                   }});
    static const char text[] = "object F: TVisibleForm\n  Visible = True\n  object P: TShowingProbe\n  end\nend\n";
    // The resource name is the class name in capitals. The subtraction leaves out the terminating
    // null, which is not part of the description.
    RegisterResource("TVISIBLEFORM", std::span(reinterpret_cast<const uint8_t*>(text), sizeof text - 1));
    struct TVisibleForm : TForm {
        explicit TVisibleForm(TComponent* owner) : TForm(owner)
        {
            static const TClassInfo info{"TVisibleForm", &TForm::PublishedProperties(), {}, {}};
            ReadFormResource(info);
        }
    };
    TApplication app;
    app.Initialize();
    TVisibleForm* form = nullptr;
    app.CreateForm(form);
    EXPECT_FALSE(showingWhileRead);
    // Visible = True takes effect without Run, but only after the last component has been read.
    EXPECT_TRUE(form->Showing());
}

TEST_F(ApplicationTest, MissingDescriptionIsReported)
{
    struct TUnstored : TForm {
        explicit TUnstored(TComponent* owner) : TForm(owner)
        {
            // The lookup uses the name given here and not that of the C++ type, hence
            // TUNSTOREDFORM in the message.
            static const TClassInfo info{"TUnstoredForm", &TForm::PublishedProperties(), {}, {}};
            ReadFormResource(info);
        }
    };
    TApplication app;
    TUnstored* form = nullptr;
    try {
        app.CreateForm(form);
        ADD_FAILURE() << "no exception";
    } catch (const EResNotFound& e) {
        EXPECT_EQ(e.Message(), "Resource TUNSTOREDFORM not found");
    }
}

} // namespace
