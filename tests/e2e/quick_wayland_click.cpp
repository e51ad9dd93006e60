// The QML example's document on a Wayland compositor (tests/e2e/quick_wayland_e2e.sh starts one): a click on each
// effect style's button, sent as mouse events to its window since Wayland has no input injection, shows the click
// shadow in the scene above the button (no window of its own), which goes when shadowFinished comes; then the
// window closes and the program ends. Exit code 0 when every check passed; the failures go to standard error.

#include "QuickButton.h"
#include "SceneShadow.h"

#include <lustrel/windows/HelperWindows.h>
#include "HelperWindows_p.h"
#include "InProcessChecks.h"

#include <QApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

Q_IMPORT_QML_PLUGIN(LustrelPlugin)

using namespace lustrel;
using lustrel::quick::QuickButton;
using lustrel::quick::SceneShadow;

using namespace e2e;

namespace {

QQuickWindow* Window = nullptr;

SceneShadow* ShadowItem()
{
    for (QQuickItem* child : Window->contentItem()->childItems())
        if (auto* shadow = dynamic_cast<SceneShadow*>(child)) return shadow;
    return nullptr;
}

void Click(QuickButton* button)
{
    const QPointF local = button->mapToScene(QPointF(button->width() / 2, button->height() / 2));
    e2e::Click(Window, local, Window->mapToGlobal(local));
}

// One button: clicks it, checks its shadow while it runs and after its end, then goes on with the rest.
void CheckShadow(std::vector<QuickButton*> buttons, size_t index)
{
    if (index == buttons.size()) return (void)Window->close();
    QuickButton* button = buttons[index];
    const std::string name = button->objectName().toStdString();
    const auto next = [buttons, index] { CheckShadow(buttons, index + 1); };
    auto finished = std::make_shared<int>(0);
    auto connection = std::make_shared<QMetaObject::Connection>(
        QObject::connect(button, &QuickButton::shadowFinished, [finished] { ++*finished; }));

    Click(button);
    if (!button->core().Shadowing()) {
        Fail(name + ": no shadow after the click");
        QObject::disconnect(*connection);
        return next();
    }
    auto seen = std::make_shared<bool>(false);
    WaitFor(
        name + " shadow in the scene",
        [=] {
            if (*finished) return true;
            if (!button->sceneShadowShown()) return false;
            *seen = true;
            const SceneShadow* shadow = ShadowItem();
            if (!shadow) {
                Fail(name + ": the shadow is not an item of the window's content");
                return true;
            }
            if (shadow->acceptedMouseButtons() != Qt::NoButton || shadow->isEnabled())
                Fail(name + ": the shadow takes input");
            for (const QQuickItem* sibling : Window->contentItem()->childItems())
                if (sibling != shadow && sibling->z() >= shadow->z()) Fail(name + ": an item lies above the shadow");
            const QRectF face = button->mapRectToScene(QRectF(0, 0, button->width(), button->height()));
            if (!shadow->mapRectToScene(QRectF(0, 0, shadow->width(), shadow->height())).intersects(face))
                Fail(name + ": the shadow does not cover the button");
            if (button->shadowWindow() || HelperWindowCount() != 0)
                Fail(name + ": the shadow has a helper window");
            if (QGuiApplication::topLevelWindows().size() != 1)
                Fail(name + ": " + std::to_string(QGuiApplication::topLevelWindows().size()) + " top-level windows");
            return true;
        },
        [=] {
            if (!*seen) Fail(name + ": the shadow ended without being shown in the scene");
            WaitFor(
                name + " shadowFinished", [=] { return *finished > 0; },
                [=] {
                    QObject::disconnect(*connection);
                    if (*finished != 1) Fail(name + ": shadowFinished came " + std::to_string(*finished) + " times");
                    if (ShadowItem() || button->sceneShadowShown()) Fail(name + ": the shadow is left in the scene");
                    std::fprintf(stderr, "ok %s\n", name.c_str());
                    next();
                });
        });
}

void Start()
{
    WaitFor("exposed window", [] { return Window->isExposed(); },
            [] {
                if (QGuiApplication::platformName() != QLatin1String("wayland")) {
                    Fail("the platform is " + QGuiApplication::platformName().toStdString() + ", not wayland");
                    return (void)Window->close();
                }
                std::vector<QuickButton*> buttons;
                for (const char* name : {"Perspective", "Reverse", "Zoom", "Sine"}) {
                    auto* button = Window->findChild<QuickButton*>(QLatin1String(name));
                    if (button) buttons.push_back(button);
                    else Fail(std::string("no button named ") + name);
                }
                CheckShadow(buttons, 0);
            });
}

} // namespace

void e2e::GiveUp()
{
    Window->close();
}

int main(int argc, char** argv)
{
    QApplication app(argc, argv); // as the example: a helper window would be used where the session had them
    QQmlApplicationEngine engine;
    engine.load(QUrl::fromLocalFile(QStringLiteral(LUSTREL_QUICK_EXAMPLE_QML)));
    if (engine.rootObjects().isEmpty()) return 2;
    Window = qobject_cast<QQuickWindow*>(engine.rootObjects().constFirst());
    if (!Window) return 2;
    QTimer::singleShot(0, Start);
    const int code = app.exec();
    if (code != 0) Fail("the event loop ended with " + std::to_string(code));
    if (Failures) return 1;
    std::fprintf(stderr, "PASS: the click shadow of every effect style in the scene on Wayland\n");
    return 0;
}
