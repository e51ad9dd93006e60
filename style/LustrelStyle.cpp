#include "LustrelStyle.h"

#include "PushFace.h"

#include <lustrel/QtLooks.h>

#include <QFileInfo>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QStyleFactory>
#include <QStyleOption>

namespace lustrel {

// What the style adds to one push button, as a child of it: gone with the button, or when unpolished. It has no
// object name: a name costs a button about 200 bytes.
class StyledButton final : public QObject {
    Q_OBJECT
public:
    StyledButton(QPushButton& button, const std::optional<TButtonTheme>& theme)
        : QObject(&button), FFace(button), FSetHover(!button.testAttribute(Qt::WA_Hover))
    {
        if (theme) FFace.Looks().SetTheme(*theme, button.palette());
        if (FSetHover) button.setAttribute(Qt::WA_Hover);
        button.installEventFilter(this);
        // A plain QPushButton's clicks can be seen only here: every way Qt clicks one ends in clicked().
        connect(&button, &QAbstractButton::clicked, this, [this] { FFace.ClickDecided(); });
    }

    // For unpolish: the button lives on. Qt unpolishes while it walks the list of all widgets, and the effect's
    // window is one: the face goes, and ends its effect, once control is back in the event loop.
    void Release()
    {
        QPushButton& button = FFace.Widget();
        button.removeEventFilter(this);
        disconnect(&button, nullptr, this, nullptr);
        if (FSetHover) button.setAttribute(Qt::WA_Hover, false);
        if (FFace.Core().Fading()) FFace.Core().StopHover();
        FReleased = true;
        deleteLater();
        button.update();
    }
    bool Released() const { return FReleased; }

    PushFace& Face() { return FFace; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        return watched == parent() && FFace.FilterEvent(event);
    }

private:
    PushFace FFace;
    bool FSetHover;
    bool FReleased = false;
};

namespace {

StyledButton* StyledOf(const QWidget* widget)
{
    if (!widget) return nullptr;
    for (QObject* child : widget->children())
        if (auto* styled = qobject_cast<StyledButton*>(child); styled && !styled->Released()) return styled;
    return nullptr;
}

QStyle* BaseStyle(QStyle* given)
{
    if (given) return given;
    const QString named = qEnvironmentVariable("LUSTREL_BASE_STYLE");
    if (!named.isEmpty() && named.compare(QLatin1String("lustrel"), Qt::CaseInsensitive) != 0)
        if (QStyle* style = QStyleFactory::create(named)) return style;
    return QStyleFactory::create(QStringLiteral("Fusion"));
}

} // namespace

LustrelStyle::LustrelStyle(QStyle* base) : QProxyStyle(BaseStyle(base)), FTheme(FindTheme())
{
    setObjectName(QStringLiteral("lustrel"));
}

LustrelStyle::~LustrelStyle() = default;

std::optional<TButtonTheme> LustrelStyle::FindTheme()
{
    QString path = qEnvironmentVariable("LUSTREL_THEME");
    if (path.isEmpty()) {
        path = UserThemePath();
        if (path.isEmpty() || !QFileInfo::exists(path)) return std::nullopt;
    }
    QString error;
    std::optional<TButtonTheme> theme = ThemeFromFile(path, &error);
    if (!theme) qWarning("lustrel style: %s; the buttons follow the palette", qUtf8Printable(error));
    return theme;
}

PushFace* LustrelStyle::FaceOf(const QWidget* widget)
{
    StyledButton* styled = StyledOf(widget);
    return styled ? &styled->Face() : nullptr;
}

void LustrelStyle::polish(QWidget* widget)
{
    QProxyStyle::polish(widget);
    auto* button = qobject_cast<QPushButton*>(widget);
    if (!button || FaceOf(button) || button->inherits("lustrel::Button")) return;
    const QVariant optIn = button->property("lustrel");
    if ((optIn.isValid() && !optIn.toBool()) || !button->styleSheet().isEmpty()) return;
    new StyledButton(*button, FTheme);
}

void LustrelStyle::unpolish(QWidget* widget)
{
    if (StyledButton* styled = StyledOf(widget)) styled->Release();
    QProxyStyle::unpolish(widget);
}

void LustrelStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                               const QWidget* widget) const
{
    if (element == CE_PushButton) {
        if (PushFace* face = FaceOf(widget)) {
            face->Paint(*painter);
            return;
        }
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

QSize LustrelStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& contentsSize,
                                     const QWidget* widget) const
{
    if (type == CT_PushButton)
        if (PushFace* face = FaceOf(widget))
            return QProxyStyle::sizeFromContents(type, option, face->ContentSize(), widget);
    return QProxyStyle::sizeFromContents(type, option, contentsSize, widget);
}

} // namespace lustrel

#include "LustrelStyle.moc"
