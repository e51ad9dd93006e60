#pragma once
// A combo box a screen reader announces by its purpose (its accessible name) with its choice as the value. Qt's
// own combo box on Linux gives its current text as its name, so "Vertical" is all one hears.

#include <QComboBox>

namespace studio {

class NamedComboBox : public QComboBox {
    Q_OBJECT

public:
    NamedComboBox(const QString& purpose, QWidget* parent = nullptr);
};

} // namespace studio
