#include <lustrel/Button.h>

#include <lustrel/Lustrel.h>

#include <QAccessible>
#include <QAccessibleWidget>
#include <QBuffer>
#include <QByteArray>
#include <QCoreApplication>
#include <QEvent>
#include <QFontInfo>
#include <QImage>
#include <QPointer>
#include <QKeyEvent>
#include <QKeySequence>
#include <QResizeEvent>
#include <QShortcut>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace lustrel {

namespace {

// Room around the caption and icon: the hint, and the least a layout may give.
constexpr int kMarginX = 10, kMarginY = 5;
constexpr int kMinimumMarginX = 4, kMinimumMarginY = 2;

TColor ToTColor(const QColor& color)
{
    return RGB(color.red(), color.green(), color.blue());
}

QColor ToQColor(TColor color)
{
    const auto rgb = static_cast<uint32_t>(ColorToRGB(color));
    return QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
}

// A gradient's stored text: top to bottom, from `top` to `bottom`.
QString VerticalGradient(const QColor& top, const QColor& bottom)
{
    return QStringLiteral("V\u20222\u20220\u2022%1\u20221000\u2022%2\u2022").arg(ToTColor(top)).arg(ToTColor(bottom));
}

TCoolGradient* GradientOf(const TLustrel& control, Button::Look look)
{
    switch (look) {
    case Button::Look::NormalGradient: return control.NormalGradient();
    case Button::Look::HoverGradient: return control.HoverGradient();
    case Button::Look::DownGradient: return control.DownGradient();
    case Button::Look::DisabledGradient: return control.DisabledGradient();
    default: return control.FocusedGradient();
    }
}

// The button as one node: it answers as its control's window does and leaves that window out, so a screen
// reader finds no empty container around the button.
class ButtonAccessible : public QAccessibleWidget {
public:
    explicit ButtonAccessible(Button* button) : QAccessibleWidget(button, QAccessible::Button) {}

    QAccessible::Role role() const override { return Inner() ? Inner()->role() : QAccessible::Button; }
    QString text(QAccessible::Text kind) const override
    {
        QAccessibleInterface* inner = Inner();
        return kind == QAccessible::Name && inner ? inner->text(kind) : QAccessibleWidget::text(kind);
    }
    QAccessible::State state() const override { return Inner() ? Inner()->state() : QAccessibleWidget::state(); }
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QStringList actionNames() const override
    {
        QAccessibleInterface* inner = Inner();
        return inner && inner->actionInterface() ? inner->actionInterface()->actionNames() : QStringList();
    }
    void doAction(const QString& name) override
    {
        QAccessibleInterface* inner = Inner();
        if (inner && inner->actionInterface()) inner->actionInterface()->doAction(name);
    }

private:
    QAccessibleInterface* Inner() const
    {
        QWidget* window = static_cast<Button*>(widget())->control()->Widget();
        return window ? QAccessible::queryAccessibleInterface(window) : nullptr;
    }
};

QAccessibleInterface* ButtonAccessibleFactory(const QString&, QObject* object)
{
    if (auto* button = qobject_cast<Button*>(object)) return new ButtonAccessible(button);
    return nullptr;
}

} // namespace

// Stands in a control event: runs what was set there before, then tells the widget, if both still exist.
struct Button::Hook {
    QPointer<Button> widget;
    Signal signal;
    TNotifyEvent previous;

    void operator()(TObject* sender) const
    {
        const QPointer<Button> alive = widget;
        if (previous) previous(sender);
        if (alive) alive->onControlEvent(signal);
    }
};

Button::Button(QWidget* parent) : Button(QString(), parent) {}

Button::Button(const QString& text, QWidget* parent) : QWidget(parent), m_control(std::make_unique<TLustrel>(nullptr))
{
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    static const bool accessible = (QAccessible::installFactory(&ButtonAccessibleFactory), true);
    (void)accessible;
    m_control->SetParentWidget(this);
    m_control->SetAccessibleProxy(this);
    QWidget* window = m_control->Widget();
    window->installEventFilter(this);
    setFocusProxy(window);
    m_control->SetCaption(text.toStdString());
    updateMnemonic();
    if (!isEnabled()) m_control->SetEnabled(false);
    applyFont();
    applyPalette();
    adoptHandlers();
    m_control->SetBounds(0, 0, width(), height());
}

// The control goes before QWidget's destructor deletes its window.
Button::~Button() = default;

void Button::adoptHandlers()
{
    using Getter = const TNotifyEvent& (TLustrel::*)() const;
    using Setter = void (TLustrel::*)(TNotifyEvent);
    static constexpr struct {
        Getter get;
        Setter set;
        Signal signal;
    } kEvents[] = {
        {&TLustrel::OnMouseDown, &TLustrel::SetOnMouseDown, Signal::Press},
        {&TLustrel::OnKeyDown, &TLustrel::SetOnKeyDown, Signal::Press},
        {&TLustrel::OnClick, &TLustrel::SetOnClick, Signal::Click},
        {&TLustrel::OnMouseUp, &TLustrel::SetOnMouseUp, Signal::Release},
        {&TLustrel::OnKeyUp, &TLustrel::SetOnKeyUp, Signal::Release},
        {&TLustrel::OnStopShadow, &TLustrel::SetOnStopShadow, Signal::ShadowEnd},
    };
    TLustrel& control = *m_control;
    for (const auto& event : kEvents) {
        const TNotifyEvent& current = (control.*event.get)();
        if (current.target<Hook>()) continue;
        (control.*event.set)(Hook{this, event.signal, current});
    }
}

// Key and mouse events fire several control events: only a change into or out of the pressed state counts.
void Button::onControlEvent(Signal signal)
{
    const bool down = m_control->State() == TLustrel::bsDown;
    switch (signal) {
    case Signal::Press:
        if (down && !m_down) {
            m_down = true;
            emit pressed();
        }
        break;
    case Signal::Release:
        if (m_down && !down) {
            m_down = false;
            emit released();
        }
        break;
    case Signal::Click: emit clicked(); break;
    case Signal::ShadowEnd: emit shadowFinished(); break;
    }
}

bool Button::eventFilter(QObject* watched, QEvent* event)
{
    // A handler set on the control since the last input is wrapped before this input can raise it.
    if (watched == m_control->Widget()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseButtonRelease:
        case QEvent::KeyPress:
        case QEvent::KeyRelease: adoptHandlers(); break;
        default: break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void Button::resizeEvent(QResizeEvent* event)
{
    m_control->SetBounds(0, 0, event->size().width(), event->size().height());
    m_control->Repaint();
}

void Button::changeEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::EnabledChange:
        m_control->SetEnabled(isEnabled());
        applyFont();
        break;
    case QEvent::FontChange:
        applyFont();
        updateGeometry();
        break;
    case QEvent::PaletteChange:
        applyPalette();
        applyFont();
        break;
    default: break;
    }
    QWidget::changeEvent(event);
}

void Button::applyFont()
{
    const QFont& qfont = font();
    TFont tfont;
    tfont.SetName(qfont.family().toStdString());
    tfont.SetHeight(-QFontInfo(qfont).pixelSize());
    tfont.SetStyle(TFontStyles((qfont.bold() ? fsBold : 0) | (qfont.italic() ? fsItalic : 0) |
                               (qfont.underline() ? fsUnderline : 0) | (qfont.strikeOut() ? fsStrikeOut : 0)));
    const QPalette::ColorGroup group = isEnabled() ? QPalette::Active : QPalette::Disabled;
    tfont.SetColor(ToTColor(palette().color(group, QPalette::ButtonText)));
    m_control->SetFont(&tfont);
}

// A look from the palette for everything not set through a property.
void Button::applyPalette()
{
    const QPalette& p = palette();
    const QColor face = p.color(QPalette::Active, QPalette::Button);
    const QColor disabledFace = p.color(QPalette::Disabled, QPalette::Button);
    const QString looks[] = {
        VerticalGradient(face.lighter(110), face.darker(104)),
        VerticalGradient(face.lighter(120), face),
        VerticalGradient(face.darker(115), face.darker(105)),
        VerticalGradient(disabledFace, disabledFace),
        VerticalGradient(face.lighter(110), face.darker(104)),
    };
    const QColor frames[] = {p.color(QPalette::Active, QPalette::Dark), p.color(QPalette::Active, QPalette::Dark),
                             p.color(QPalette::Active, QPalette::Shadow), p.color(QPalette::Disabled, QPalette::Mid),
                             p.color(QPalette::Active, QPalette::Highlight)};
    for (int i = 0; i < 5; ++i) {
        const auto gradientLook = Look(int(Look::NormalGradient) + i), frameLook = Look(int(Look::NormalFrame) + i);
        if (!m_userLooks[size_t(gradientLook)]) setGradient(gradientLook, looks[i]);
        if (!m_userLooks[size_t(frameLook)]) setFrame(frameLook, frames[i]);
    }
}

QSize Button::contentSize() const
{
    TCanvas canvas;
    canvas.SetFont(m_control->Font());
    const AnsiString& caption = m_control->Caption();
    TRect text = Rect(0, 0, 0, 0);
    DrawTextA(canvas.Handle(), caption.c_str(), static_cast<int>(caption.size()), &text, DT_SINGLELINE | DT_CALCRECT);
    const TGraphic* icon = m_control->Icon()->Graphic();
    const bool hasIcon = icon && !icon->Empty();
    // The control draws the icon 4 pixels in and centres the caption in what is left.
    const int iconWidth = hasIcon ? icon->Width() + 4 : 0, iconHeight = hasIcon ? icon->Height() : 0;
    return {iconWidth + text.Width(), std::max(text.Height(), iconHeight)};
}

QSize Button::sizeHint() const
{
    ensurePolished();
    const QSize content = contentSize();
    return {content.width() + 2 * kMarginX, content.height() + 2 * kMarginY};
}

QSize Button::minimumSizeHint() const
{
    ensurePolished();
    const QSize content = contentSize();
    return {content.width() + 2 * kMinimumMarginX, content.height() + 2 * kMinimumMarginY};
}

// Properties ----------------------------------------------------------------------------------------------------

QString Button::text() const
{
    return QString::fromStdString(m_control->Caption());
}

void Button::setText(const QString& text)
{
    m_control->SetCaption(text.toStdString());
    updateMnemonic();
    updateGeometry();
}

void Button::updateMnemonic()
{
    const QKeySequence keys = QKeySequence::mnemonic(text());
    if (keys.isEmpty()) {
        delete m_mnemonic;
        m_mnemonic = nullptr;
        return;
    }
    if (!m_mnemonic) {
        m_mnemonic = new QShortcut(this);
        connect(m_mnemonic, &QShortcut::activated, this, &Button::clickByMnemonic);
        connect(m_mnemonic, &QShortcut::activatedAmbiguously, this, [this] { setFocus(Qt::ShortcutFocusReason); });
    }
    m_mnemonic->setKey(keys);
}

// The same press and release as Space, so that states, events and the shadow are those of a key click.
void Button::clickByMnemonic()
{
    if (!isEnabled()) return;
    const QPointer<Button> alive = this;
    setFocus(Qt::ShortcutFocusReason);
    QWidget* window = m_control->Widget();
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QCoreApplication::sendEvent(window, &down);
    if (!alive) return;
    QKeyEvent up(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QCoreApplication::sendEvent(m_control->Widget(), &up);
}

QPixmap Button::icon() const
{
    const auto* icon = dynamic_cast<const TIcon*>(m_control->Icon()->Graphic());
    if (!icon || icon->Empty()) return {};
    const QImage image(reinterpret_cast<const uchar*>(icon->Pixels().data()), icon->Width(), icon->Height(),
                       icon->Width() * 4, QImage::Format_ARGB32_Premultiplied);
    return QPixmap::fromImage(image.copy());
}

bool Button::setIcon(const QPixmap& pixmap)
{
    TPicture picture;
    if (!pixmap.isNull()) {
        // The control takes icons as ICO data; Qt writes that format.
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        if (!pixmap.toImage().convertToFormat(QImage::Format_ARGB32).save(&buffer, "ICO")) return false;
        auto icon = std::make_unique<TIcon>();
        try {
            icon->LoadFromData(std::vector<uint8_t>(bytes.begin(), bytes.end()));
        } catch (const EInvalidGraphic&) {
            return false;
        }
        picture.SetGraphic(std::move(icon));
    }
    m_control->SetIcon(&picture);
    updateGeometry();
    return true;
}

Button::HoverStyle Button::hoverStyle() const
{
    return HoverStyle(m_control->HoverStyle());
}

void Button::setHoverStyle(HoverStyle style)
{
    m_control->SetHoverStyle(EHoverStyle(style));
}

Button::EffectStyle Button::effectStyle() const
{
    return EffectStyle(m_control->EffectStyle());
}

void Button::setEffectStyle(EffectStyle style)
{
    m_control->SetEffectStyle(EEffectStyle(style));
}

QString Button::gradientError(const QString& text)
{
    TCoolGradient probe;
    try {
        probe.SetStoredString(text.toStdString());
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    }
    return {};
}

QString Button::gradient(Look look) const
{
    return QString::fromStdString(GradientOf(*m_control, look)->StoredString());
}

// The text is tried on a scratch gradient first: a malformed one would leave the real one half parsed.
bool Button::setGradient(Look look, const QString& text)
{
    if (!gradientError(text).isEmpty()) return false;
    GradientOf(*m_control, look)->SetStoredString(text.toStdString());
    m_control->Repaint();
    return true;
}

bool Button::setUserGradient(Look look, const QString& text)
{
    if (!setGradient(look, text)) return false;
    m_userLooks.set(size_t(look));
    return true;
}

QGradientStops Button::stops(Look look) const
{
    const TCoolGradient& gradient = *GradientOf(*m_control, look);
    const size_t count = std::min({static_cast<size_t>(std::max(gradient.Count(), 0)), gradient.Positions().size(),
                                   gradient.Colors().size()});
    QGradientStops out;
    for (size_t i = 0; i < count; ++i)
        out.append({gradient.Positions()[i] / 1000.0, ToQColor(gradient.Colors()[i])});
    return out;
}

bool Button::setUserStops(Look look, const QGradientStops& stops)
{
    const std::string bullet = "\xE2\x80\xA2";
    std::string text = (GradientOf(*m_control, look)->Horizontal() ? "H" : "V") + bullet +
                       std::to_string(stops.size()) + bullet;
    for (const QGradientStop& stop : stops) {
        if (!(stop.first >= 0 && stop.first <= 1)) return false;
        text += std::to_string(std::lround(stop.first * 1000)) + bullet + std::to_string(ToTColor(stop.second)) +
                bullet;
    }
    return setUserGradient(look, QString::fromStdString(text));
}

QColor Button::frame(Look look) const
{
    const TLustrel& c = *m_control;
    switch (look) {
    case Look::NormalFrame: return ToQColor(c.NormalRect());
    case Look::HoverFrame: return ToQColor(c.HoverRect());
    case Look::DownFrame: return ToQColor(c.DownRect());
    case Look::DisabledFrame: return ToQColor(c.DisabledRect());
    default: return ToQColor(c.FocusedRect());
    }
}

void Button::setFrame(Look look, const QColor& color)
{
    TLustrel& c = *m_control;
    const TColor value = ToTColor(color);
    switch (look) {
    case Look::NormalFrame: c.SetNormalRect(value); break;
    case Look::HoverFrame: c.SetHoverRect(value); break;
    case Look::DownFrame: c.SetDownRect(value); break;
    case Look::DisabledFrame: c.SetDisabledRect(value); break;
    default: c.SetFocusedRect(value); break;
    }
    m_control->Repaint();
}

void Button::setUserFrame(Look look, const QColor& color)
{
    setFrame(look, color);
    m_userLooks.set(size_t(look));
}

QGradientStops Button::normalStops() const { return stops(Look::NormalGradient); }
bool Button::setNormalStops(const QGradientStops& stops) { return setUserStops(Look::NormalGradient, stops); }
QGradientStops Button::hoverStops() const { return stops(Look::HoverGradient); }
bool Button::setHoverStops(const QGradientStops& stops) { return setUserStops(Look::HoverGradient, stops); }
QGradientStops Button::downStops() const { return stops(Look::DownGradient); }
bool Button::setDownStops(const QGradientStops& stops) { return setUserStops(Look::DownGradient, stops); }
QGradientStops Button::disabledStops() const { return stops(Look::DisabledGradient); }
bool Button::setDisabledStops(const QGradientStops& stops) { return setUserStops(Look::DisabledGradient, stops); }
QGradientStops Button::focusedStops() const { return stops(Look::FocusedGradient); }
bool Button::setFocusedStops(const QGradientStops& stops) { return setUserStops(Look::FocusedGradient, stops); }
QString Button::normalGradient() const { return gradient(Look::NormalGradient); }
bool Button::setNormalGradient(const QString& text) { return setUserGradient(Look::NormalGradient, text); }
QString Button::hoverGradient() const { return gradient(Look::HoverGradient); }
bool Button::setHoverGradient(const QString& text) { return setUserGradient(Look::HoverGradient, text); }
QString Button::downGradient() const { return gradient(Look::DownGradient); }
bool Button::setDownGradient(const QString& text) { return setUserGradient(Look::DownGradient, text); }
QString Button::disabledGradient() const { return gradient(Look::DisabledGradient); }
bool Button::setDisabledGradient(const QString& text) { return setUserGradient(Look::DisabledGradient, text); }
QString Button::focusedGradient() const { return gradient(Look::FocusedGradient); }
bool Button::setFocusedGradient(const QString& text) { return setUserGradient(Look::FocusedGradient, text); }

QColor Button::normalFrameColor() const { return frame(Look::NormalFrame); }
void Button::setNormalFrameColor(const QColor& color) { setUserFrame(Look::NormalFrame, color); }
QColor Button::hoverFrameColor() const { return frame(Look::HoverFrame); }
void Button::setHoverFrameColor(const QColor& color) { setUserFrame(Look::HoverFrame, color); }
QColor Button::downFrameColor() const { return frame(Look::DownFrame); }
void Button::setDownFrameColor(const QColor& color) { setUserFrame(Look::DownFrame, color); }
QColor Button::disabledFrameColor() const { return frame(Look::DisabledFrame); }
void Button::setDisabledFrameColor(const QColor& color) { setUserFrame(Look::DisabledFrame, color); }
QColor Button::focusedFrameColor() const { return frame(Look::FocusedFrame); }
void Button::setFocusedFrameColor(const QColor& color) { setUserFrame(Look::FocusedFrame, color); }

bool Button::showRect() const { return m_control->ShowRect(); }
void Button::setShowRect(bool show) { m_control->SetShowRect(show); }
bool Button::round() const { return m_control->Round(); }
void Button::setRound(bool round) { m_control->SetRound(round); }
int Button::innerIncrement() const { return m_control->InnerIncrement(); }
void Button::setInnerIncrement(int increment) { m_control->SetInnerIncrement(increment); }
bool Button::showInner() const { return m_control->ShowInner(); }
void Button::setShowInner(bool show) { m_control->SetShowInner(show); }

} // namespace lustrel
