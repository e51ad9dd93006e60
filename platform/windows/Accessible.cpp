#include "Window_p.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace lustrel {

namespace {

// A window as its control describes it. A window without a control left answers as a plain widget.
class TWindowAccessible : public QAccessibleWidget {
public:
    explicit TWindowAccessible(TWindow* window) : QAccessibleWidget(window, QAccessible::Client) {}

    // A top-level window is a frame named by its title, as screen readers announce windows.
    QAccessible::Role role() const override
    {
        const TWinControl* control = Control();
        if (control && control->AccessibleRole() == arButton) return QAccessible::Button;
        return widget()->isWindow() ? QAccessible::Window : QAccessible::Client;
    }

    QString text(QAccessible::Text kind) const override
    {
        const TWinControl* control = Control();
        if (kind != QAccessible::Name || !control || role() != QAccessible::Button) return QAccessibleWidget::text(kind);
        return QString::fromStdString(control->AccessibleName());
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        const TWinControl* control = Control();
        if (!control) return state;
        const TAccessibleStates own = control->AccessibleState();
        state.focused = (own & asFocused) != 0;
        // A disabled button keeps its window enabled and ignores input itself.
        state.disabled = (own & asUnavailable) != 0;
        state.pressed = (own & asPressed) != 0;
        state.hotTracked = (own & asHotTracked) != 0;
        return state;
    }

    QStringList actionNames() const override
    {
        QStringList names = QAccessibleWidget::actionNames();
        if (role() == QAccessible::Button) names.prepend(pressAction());
        return names;
    }

    void doAction(const QString& name) override
    {
        if (name != pressAction() || role() != QAccessible::Button) return QAccessibleWidget::doAction(name);
        // The press may free the control and its window: nothing of this object is touched afterwards.
        if (TWindow* window = Window()) window->AccessiblePress();
    }

private:
    TWindow* Window() const { return static_cast<TWindow*>(widget()); }
    TWinControl* Control() const { return Window() ? Window()->Control() : nullptr; }
};

QAccessibleInterface* WindowAccessibleFactory(const QString&, QObject* object)
{
    if (auto* window = dynamic_cast<TWindow*>(object)) return new TWindowAccessible(window);
    return nullptr;
}

} // namespace

void InstallWindowAccessibility()
{
    static const bool installed = (QAccessible::installFactory(&WindowAccessibleFactory), true);
    (void)installed;
}

} // namespace lustrel
