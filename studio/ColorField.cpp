/*
 * Turns typed text into a colour and keeps the field and swatch in step with the colour in use.
 * Return runs Apply and losing the focus runs Left. An accepted colour only goes out in
 * ColorEntered: FColor changes in SetColor alone, so the owner has to call that to adopt it. The
 * edit's modified flag marks typing not yet applied.
 */
#include "ColorField.h"
#include "Colors.h"

#include <QFocusEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPixmap>
#include <QToolButton>

namespace studio {

class ColorLineEdit : public QLineEdit {
public:
    ColorLineEdit(ColorField& field) : QLineEdit(&field), FField(field) {}

protected:
    void focusOutEvent(QFocusEvent* event) override
    {
        QLineEdit::focusOutEvent(event);
        // A popup (a menu, the completer) takes the focus for a moment: that is not leaving.
        if (event->reason() != Qt::PopupFocusReason) FField.Left();
    }

private:
    ColorField& FField;
};

ColorField::ColorField(const QString& purpose, QWidget* parent) : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    FEdit = new ColorLineEdit(*this);
    FEdit->setAccessibleName(purpose);
    FEdit->setToolTip(ColorTextRule());
    FSwatch = new QToolButton(this);
    FSwatch->setAccessibleName(tr("Pick the %1").arg(purpose.toLower()));
    FSwatch->setToolTip(tr("Pick the colour, seen live"));
    layout->addWidget(FEdit, 1);
    layout->addWidget(FSwatch);
    setFocusProxy(FEdit);
    connect(FEdit, &QLineEdit::returnPressed, this, &ColorField::Apply);
    // textEdited comes from the user's typing and not from setText, so only a real edit lifts the
    // mark.
    connect(FEdit, &QLineEdit::textEdited, this, [this] {
        if (FRefusing) ShowRefusal(false);
    });
    connect(FSwatch, &QToolButton::clicked, this, &ColorField::PickRequested);
}

QLineEdit* ColorField::Edit() const
{
    return FEdit;
}

void ColorField::SetColor(const QColor& color)
{
    FColor = color;
    QPixmap swatch(16, 16);
    swatch.fill(color);
    // The outline reaches one pixel past the given size, so 15 lands on the last of 16.
    QPainter(&swatch).drawRect(0, 0, 15, 15);
    FSwatch->setIcon(swatch);
    if (!FEdit->isModified() && !FRefusing) FEdit->setText(color.name(QColor::HexRgb).toUpper());
}

void ColorField::Apply()
{
    const std::optional<QColor> color = ParseColorText(FEdit->text());
    if (!color) {
        ShowRefusal(true);
        emit Refused(ColorTextRule());
        return;
    }
    ShowRefusal(false);
    // Cleared before the signal, so that a SetColor called from a slot may write the field.
    FEdit->setModified(false);
    emit ColorEntered(*color);
    // The colour in use, written as the others are (a name becomes #RRGGBB).
    FEdit->setText(FColor.name(QColor::HexRgb).toUpper());
}

void ColorField::Left()
{
    // Leaving drops such text without emitting Refused, which only Return does.
    if (FRefusing || !ParseColorText(FEdit->text())) {
        ShowRefusal(false);
        FEdit->setModified(false);
        FEdit->setText(FColor.name(QColor::HexRgb).toUpper());
        return;
    }
    // Return has already cleared the flag, so leaving afterwards does not send the same colour
    // twice.
    if (FEdit->isModified()) Apply();
    else FEdit->setText(FColor.name(QColor::HexRgb).toUpper());
}

void ColorField::ShowRefusal(bool refusing)
{
    if (FRefusing == refusing) return;
    FRefusing = refusing;
    FEdit->setStyleSheet(refusing ? QStringLiteral("QLineEdit { border: 2px solid #B00000; }") : QString());
    FEdit->setAccessibleDescription(refusing ? tr("Refused: %1").arg(ColorTextRule()) : QString());
}

} // namespace studio
