#pragma once
// One colour input: a swatch that opens the picker and a field that takes the forms ParseColorText takes. Return
// or leaving the field applies what it holds; text it refuses stays marked in place with the rule beside it
// until the field is left, and then the field shows the colour in use again.

#include <QColor>
#include <QLineEdit>
#include <QWidget>

class QToolButton;

namespace studio {

class ColorLineEdit;

class ColorField : public QWidget {
    Q_OBJECT

public:
    // `purpose` names the field and the swatch to a screen reader: "Hover frame colour".
    ColorField(const QString& purpose, QWidget* parent = nullptr);

    QLineEdit* Edit() const;
    QToolButton* Swatch() const { return FSwatch; }
    QColor Color() const { return FColor; }
    // The colour in use: the field shows it unless it holds typing not yet applied.
    void SetColor(const QColor& color);
    bool Refusing() const { return FRefusing; }

signals:
    // Return or leaving the field with a colour it takes (maybe the one in use).
    void ColorEntered(const QColor& color);
    // Return with text it does not take.
    void Refused(const QString& message);
    void PickRequested();

private:
    friend class ColorLineEdit;
    void Apply();
    void Left();
    void ShowRefusal(bool refusing);

    QColor FColor;
    bool FRefusing = false;
    ColorLineEdit* FEdit = nullptr;
    QToolButton* FSwatch = nullptr;
};

} // namespace studio
