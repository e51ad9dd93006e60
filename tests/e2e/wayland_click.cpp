// The demo's form on a Wayland compositor (tests/e2e/wayland_e2e.sh starts one): a click on every enabled button,
// sent as mouse events to its window since Wayland has no input injection, shows the click shadow as an overlay
// inside the form's window, ends with OnStopShadow on the real timers, and leaves nothing behind.
// Exit code 0 when every check passed; the failures go to standard error.

#include <lustrel/components/Forms.h>
#include <lustrel/windows/HelperWindows.h>
#include "HelperWindows_p.h"
#include "InProcessChecks.h"
#include "Unit1.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <functional>
#include <set>
#include <string>
#include <vector>

using namespace lustrel;

using namespace e2e;

namespace {


// Only direct children are gathered, and children() also lists objects that are not widgets, which
// are left out. The set is taken before a click and compared after the shadow's end; its pointers
// are compared but never followed, so one to a deleted widget does no harm.
std::set<QObject*> ChildWidgets()
{
    std::set<QObject*> children;
    for (QObject* child : Form1->Widget()->children())
        if (child->isWidgetType()) children.insert(child);
    return children;
}

void Click(TLustrel* button)
{
    QWidget* widget = button->Widget();
    // The middle of the widget in its own coordinates; the division is between integers, so a
    // width of 75 gives 37.
    const QPointF local(widget->width() / 2, widget->height() / 2);
    e2e::Click(widget, local, widget->mapToGlobal(local));
}

// One button: clicks it, checks its shadow while it runs and after its end, then goes on with the rest.
void CheckShadow(std::vector<TLustrel*> buttons, size_t index)
{
    if (index == buttons.size()) return Form1->Close();
    TLustrel* button = buttons[index];
    const std::string name = button->Name();
    // Holds copies of the list and the index, since it runs from a callback after this call has
    // returned.
    const auto next = [buttons, index] { CheckShadow(buttons, index + 1); };
    // Taken before the click: afterwards the overlay would already count as one of the form's own
    // children.
    const std::set<QObject*> before = ChildWidgets();
    // One counter shared by the handler and the waits below, which each copy the pointer and not
    // the number. The handler is set before the click so that no end of the shadow is missed.
    auto stopped = std::make_shared<int>(0);
    button->SetOnStopShadow([stopped](TObject*) { ++*stopped; });

    Click(button);
    if (!button->ShadowWnd()) {
        Fail(name + ": no shadow window after the click");
        return next();
    }
    if (HelperWindowCount() != 1) Fail(name + ": " + std::to_string(HelperWindowCount()) + " helper windows");
    const HWND shadow = button->ShadowWnd();
    // The first wait fills the QPointer and later steps read it through the shared pointer. It
    // turns null by itself when the overlay is deleted, which is how the last step knows that the
    // overlay is gone.
    auto overlaySeen = std::make_shared<QPointer<QWidget>>();
    WaitFor(
        name + " shadow's overlay",
        [=] {
            // Also ends the wait when the shadow has stopped or another has taken its place, as no
            // overlay can come for this handle any more. The pointer then stays null and the next
            // step reports it.
            if (*stopped || button->ShadowWnd() != shadow) return true;
            QWidget* overlay = HelperWindowHostWidget(shadow);
            if (!overlay) return false;
            *overlaySeen = overlay;
            return true;
        },
        [=] {
            QWidget* overlay = overlaySeen->data();
            if (!overlay) {
                Fail(name + ": the shadow ended without an overlay being shown");
            } else {
                if (overlay->isWindow() || overlay->parentWidget() != Form1->Widget())
                    Fail(name + ": the shadow is not drawn inside the form's window");
                if (!overlay->testAttribute(Qt::WA_TransparentForMouseEvents))
                    Fail(name + ": the overlay takes mouse events");
                // pos() and geometry() are each relative to the parent, so the rectangles share
                // coordinates as long as the button lies directly on the form's widget.
                const QRect face(button->Widget()->pos(), button->Widget()->size());
                if (!overlay->geometry().intersects(face))
                    Fail(name + ": the overlay does not cover the button");
            }
            WaitFor(
                name + " OnStopShadow", [=] { return *stopped > 0; },
                [=] {
                    // The wait ends at one or more, so a second raise that came before this check
                    // shows as a count of 2.
                    if (*stopped != 1) Fail(name + ": OnStopShadow raised " + std::to_string(*stopped) + " times");
                    if (button->ShadowWnd()) Fail(name + ": the shadow window is still set after its end");
                    if (HelperWindowCount() != 0)
                        Fail(name + ": " + std::to_string(HelperWindowCount()) + " helper windows left");
                    // The pointer tells of the overlay itself, the set of any other child added or
                    // removed meanwhile.
                    if (*overlaySeen || ChildWidgets() != before)
                        Fail(name + ": a widget is left inside the form's window");
                    button->SetOnStopShadow(nullptr);
                    std::fprintf(stderr, "ok %s\n", name.c_str());
                    next();
                });
        });
}

void Start()
{
    WaitFor("shown form", [] { return Form1 && Form1->Showing(); },
            [] {
                if (QGuiApplication::platformName() != QLatin1String("wayland")) {
                    Fail("the platform is " + QGuiApplication::platformName().toStdString() + ", not wayland");
                    return Form1->Close();
                }
                if (HelperWindowHost() != THelperWindowHost::Overlay) {
                    Fail("helper windows are not overlays on Wayland");
                    return Form1->Close();
                }
                // With no enabled button the list is empty, and CheckShadow closes the form at
                // once because index 0 equals its size.
                std::vector<TLustrel*> buttons;
                for (TLustrel* b : {Form1->Lustrel1, Form1->Lustrel2, Form1->Lustrel3, Form1->Lustrel4,
                                    Form1->Lustrel5, Form1->Lustrel6, Form1->Lustrel8})
                    if (b->Enabled()) buttons.push_back(b);
                CheckShadow(buttons, 0);
            });
}

} // namespace

void e2e::GiveUp()
{
    Form1->Close();
}

int main(int argc, char** argv)
{
    // An exception's message is counted as a failure instead of opening a box that would wait for
    // someone to close it.
    SetMessageBoxFunction([](const std::string& text, const std::string&) { Fail("exception shown: " + text); });
    {
        TApplication application(argc, argv);
        Application->Initialize();
        Application->CreateForm(Form1);
        // Queued now, run once the event loop turns inside Run.
        QTimer::singleShot(0, Start);
        Application->Run();
        Form1 = nullptr; // ends with the application object
    }
    // Read after the block has destroyed the application, so failures noted during its teardown
    // count too.
    if (Failures) return 1;
    std::fprintf(stderr, "PASS: the click shadow of every enabled button as an overlay on Wayland\n");
    return 0;
}
