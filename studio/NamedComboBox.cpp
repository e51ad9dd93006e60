/*
 * Gives the combo box an accessible interface of its own, whose name is the purpose passed to the
 * constructor and whose value is the current choice. The constructor installs the factory that
 * makes these interfaces and reports a changed choice to assistive tools.
 */
#include "NamedComboBox.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace studio {

namespace {

class AccessibleNamedComboBox : public QAccessibleWidget {
public:
    explicit AccessibleNamedComboBox(QComboBox* combo) : QAccessibleWidget(combo, QAccessible::ComboBox) {}

    QString text(QAccessible::Text kind) const override
    {
        const auto* combo = static_cast<const QComboBox*>(widget());
        if (kind == QAccessible::Name) return combo->accessibleName();
        if (kind == QAccessible::Value) return combo->currentText();
        return QAccessibleWidget::text(kind);
    }

    QStringList actionNames() const override { return QAccessibleWidget::actionNames() << showMenuAction(); }

    void doAction(const QString& action) override
    {
        if (action == showMenuAction()) static_cast<QComboBox*>(widget())->showPopup();
        else QAccessibleWidget::doAction(action);
    }
};

QAccessibleInterface* NamedComboBoxFactory(const QString& className, QObject* object)
{
    // Qt asks with the class names up the object's hierarchy. Taking only NamedComboBox makes the
    // cast below hold, and null leaves other widgets to other factories.
    if (className == QLatin1String(NamedComboBox::staticMetaObject.className()) && object->isWidgetType())
        return new AccessibleNamedComboBox(static_cast<NamedComboBox*>(object));
    return nullptr;
}

} // namespace

NamedComboBox::NamedComboBox(const QString& purpose, QWidget* parent) : QComboBox(parent)
{
    // The static's initialiser runs once, so the factory is registered a single time however many
    // boxes are made.
    static const bool installed = [] {
        QAccessible::installFactory(NamedComboBoxFactory);
        return true;
    }();
    (void)installed;
    setAccessibleName(purpose);
    connect(this, &QComboBox::currentIndexChanged, this, [this] {
        QAccessibleValueChangeEvent event(this, currentText());
        QAccessible::updateAccessibility(&event);
    });
}

} // namespace studio
