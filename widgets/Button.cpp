/*
 * A QPushButton that leaves its looks, painting, size hints and hit test to a private Host, while
 * Qt keeps the click and check logic. Input passes through event(), which brackets Qt's own
 * handling between the host's BeginInput and EndInput; Qt's callbacks, such as nextCheckState,
 * report to the same host in between. Look setters go through Looks(), which returns the set of
 * changed properties, and announce() applies that set and turns it into signals. Look getters
 * mostly read the host's core, so they show the outcome of a setter rather than its argument.
 */
#include <lustrel/Button.h>

#include "PushFace.h"

#include <QButtonGroup>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QResizeEvent>

#include <string>

namespace lustrel {

// The push button's behaviour, and the one signal it gives out.
struct Button::Host final : PushFace {
    // Built in the constructors' initialiser lists, when the owner's QPushButton base is complete
    // but the constructor's body has not run yet.
    explicit Host(Button& owner) : PushFace(owner), button(owner) {}
    void ShadowFinished() override { emit button.shadowFinished(); }
    Button& button;
};

const TButtonCore& Button::core() const
{
    return m_host->Core();
}

Button::Button(QWidget* parent) : QPushButton(parent), m_host(std::make_unique<Host>(*this))
{
    init(QString());
}

Button::Button(const QString& text, QWidget* parent) : QPushButton(parent), m_host(std::make_unique<Host>(*this))
{
    init(text);
}

Button::Button(const QIcon& icon, const QString& text, QWidget* parent) : QPushButton(parent), m_host(std::make_unique<Host>(*this))
{
    init(text);
    setIcon(icon);
}

// Common end of the constructors. It calls the base setText because Button::setText returns early
// on an equal text: with an empty caption SyncCaption would never run.
void Button::init(const QString& text)
{
    // In a layout the button may grow wider than its size hint but not narrower, and its height
    // stays at the hint.
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    // Not Qt::WA_OpaquePaintEvent, although the core paints every pixel the shape shows: Qt takes each opaque
    // child out of its parent's background region, which in a window of many buttons costs more than painting
    // the background under them.
    QPushButton::setText(text);
    m_host->SyncCaption();
    m_host->Sync();
    m_constructed = true; // nobody listens before: the palette's first looks go unannounced
}

// The face ends the animations without telling anyone: the widget is going.
Button::~Button() = default;

// State --------------------------------------------------------------------------------------------------------

bool Button::event(QEvent* event)
{
    // The cases that break get the bracketed handling below, hover changes included, after the
    // host has learnt the new hover state. Everything else goes straight to Qt.
    switch (event->type()) {
    case QEvent::Enter:
    case QEvent::HoverEnter: m_host->SetHovered(true); break;
    case QEvent::Leave:
    case QEvent::HoverLeave: m_host->SetHovered(false); break;
    case QEvent::FocusIn:
    case QEvent::FocusOut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::Timer: // animateClick and autoRepeat
    case QEvent::EnabledChange: break;
    default: return QPushButton::event(event);
    }
    // Taken before Qt handles the event, which may change both.
    const bool wasDown = isDown(), wasChecked = isChecked();
    // A handler run from here (pressed, clicked...) may delete the button.
    const QPointer<Button> alive = this;
    m_host->BeginInput();
    const bool handled = QPushButton::event(event);
    // The host went with the button, so EndInput must not be reached.
    if (!alive) return handled;
    // True only for a click that nextCheckState did not see. A left release over the checked
    // button of an exclusive group gives down before, up after, checked before: true. Over an
    // unchecked one wasChecked is false, and nextCheckState has reported the click itself.
    m_host->EndInput(wasDown && !isDown() && wasChecked && clickedWithoutStateChange(event));
    return handled;
}

// Qt clicks the checked button of an exclusive group without asking nextCheckState: a release that lifts the
// button over it, a released Space or the end of animateClick.
bool Button::clickedWithoutStateChange(QEvent* event) const
{
    // A group's setting overrules autoExclusive, which counts only for a button without a group.
    const bool exclusive = group() ? group()->exclusive() : autoExclusive();
    if (!exclusive) return false;
    if (event->type() == QEvent::MouseButtonRelease) {
        // A release outside the shape also lifts the button, but clicks nothing.
        const auto* mouse = static_cast<QMouseEvent*>(event);
        return mouse->button() == Qt::LeftButton && hitButton(mouse->position().toPoint());
    }
    // The caller has already seen the button come up during this event, which rules out an
    // autoRepeat tick, where it stays down. Losing the focus or being disabled lifts it too,
    // without a click, and gives false here.
    return event->type() == QEvent::KeyRelease || event->type() == QEvent::Timer;
}

void Button::mouseMoveEvent(QMouseEvent* event)
{
    // Qt goes first: with the left button held it raises or lowers the button as the pointer
    // crosses the edge, and the host then sees the new state. Moves are not among the events
    // bracketed in event(), hence the Sync here.
    QPushButton::mouseMoveEvent(event);
    m_host->PointerMoved(*event);
    m_host->Sync();
}

void Button::checkStateSet()
{
    // Reached from setChecked, which a program may call at any time, outside BeginInput and
    // EndInput.
    QPushButton::checkStateSet();
    m_host->Sync();
}

// Qt calls this for every click it decides (but one: see clickedWithoutStateChange), before released() and
// clicked(); and on the checked button of an exclusive group when another one becomes checked, which is no click.
void Button::nextCheckState()
{
    // Asked before the base call, which toggles a checkable button and so changes the state the
    // answer is about.
    const bool byGroup = m_host->UncheckedByGroup();
    QPushButton::nextCheckState();
    if (byGroup) m_host->Sync();
    else m_host->ClickDecided();
}

bool Button::hitButton(const QPoint& pos) const
{
    // Qt asks this for presses, moves and releases, so the host's shape decides where a click
    // counts. clickedWithoutStateChange asks it too and so agrees with Qt.
    return m_host->HitButton(pos);
}

// Painting -----------------------------------------------------------------------------------------------------

void Button::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    m_host->Paint(painter);
}

void Button::resizeEvent(QResizeEvent* event)
{
    m_host->Resized();
    QPushButton::resizeEvent(event);
}

void Button::changeEvent(QEvent* event)
{
    // An event that alters no look yields an empty set, and announce() then emits nothing.
    announce(m_host->Changed(event->type()));
    QPushButton::changeEvent(event);
}

static_assert(std::is_same_v<TLookChanges, std::bitset<16>>, "Button.h declares announce() without the kit");
// The header states the limit separately; the build stops if the two drift apart.
static_assert(Button::kMaxIconSide == kMaxIconSide);

// Repaints what changed and tells whoever listens, once constructed: nobody listens before.
void Button::announce(TLookChanges changes)
{
    // Applied before the early return, so changes made during construction still reach the host.
    m_host->Apply(changes);
    if (!m_constructed || changes.none()) return;
    using GradientSignal = void (Button::*)(const QString&);
    using FrameSignal = void (Button::*)(const QColor&);
    // Both tables are indexed by EButtonState, so their entries must keep the order of its values.
    static constexpr GradientSignal kGradientSignals[] = {
        &Button::normalGradientChanged, &Button::hoverGradientChanged, &Button::downGradientChanged,
        &Button::disabledGradientChanged, &Button::focusedGradientChanged};
    static constexpr FrameSignal kFrameSignals[] = {&Button::normalFrameColorChanged, &Button::hoverFrameColorChanged,
                                                    &Button::downFrameColorChanged, &Button::disabledFrameColorChanged,
                                                    &Button::focusedFrameColorChanged};
    // A handler may delete the button.
    const QPointer<Button> alive = this;
    // Tests `alive` anew before each signal, so the rest are skipped once a handler has deleted
    // the button. `changes` is this function's own copy and outlives it. Values are read at the
    // moment of emitting: if one handler sets another property, a later signal carries the newer
    // value.
    const auto changed = [&](ELookProperty property) { return alive && changes[size_t(property)]; };
    for (EButtonState state : kButtonStates) {
        if (changed(GradientProperty(state))) emit(this->*kGradientSignals[state])(gradient(state));
        if (changed(FrameProperty(state))) emit(this->*kFrameSignals[state])(frame(state));
    }
    if (changed(ELookProperty::InnerIncrement)) emit innerIncrementChanged(innerIncrement());
    if (changed(ELookProperty::ShowRect)) emit showRectChanged(showRect());
    if (changed(ELookProperty::Round)) emit roundChanged(round());
    if (changed(ELookProperty::ShowInner)) emit showInnerChanged(showInner());
    if (changed(ELookProperty::HoverStyle)) emit hoverStyleChanged(hoverStyle());
    if (changed(ELookProperty::EffectStyle)) emit effectStyleChanged(effectStyle());
}

QSize Button::sizeHint() const
{
    // The style and font must be settled before anything is measured.
    ensurePolished();
    return m_host->SizeHint();
}

QSize Button::minimumSizeHint() const
{
    ensurePolished();
    return m_host->MinimumSizeHint();
}

// Caption and icon ---------------------------------------------------------------------------------------------

void Button::setText(const QString& text)
{
    // A null and an empty string compare equal, so exchanging them is no change.
    if (text == this->text()) return;
    QPushButton::setText(text);
    // Before the signal, so that a handler finds the caption already taken over.
    m_host->SyncCaption();
    emit textChanged(text);
}

void Button::setIcon(const QIcon& icon)
{
    // Compares identity, not pixels: a copy of the current icon counts as unchanged, while the
    // same picture loaded again is announced. Read before the base call replaces the old icon.
    const bool changed = icon.cacheKey() != this->icon().cacheKey();
    QPushButton::setIcon(icon);
    if (changed) emit iconChanged(icon);
}

bool Button::setIcon(const QPixmap& pixmap)
{
    // Measured in logical pixels: a 128 by 128 pixmap with a device pixel ratio of 2 counts as 64
    // by 64. One that is too large is refused before anything is touched. A null pixmap passes,
    // clears the icon and leaves the icon size alone.
    const QSize size = pixmap.deviceIndependentSize().toSize();
    if (size.width() > kMaxIconSide || size.height() > kMaxIconSide) return false;
    if (!pixmap.isNull()) setIconSize(size);
    setIcon(pixmap.isNull() ? QIcon() : QIcon(pixmap));
    return true;
}

// Properties ---------------------------------------------------------------------------------------------------

Button::HoverStyle Button::hoverStyle() const
{
    // Converted by value here and in the setter, so both enums must number their styles alike; the
    // effect styles work the same way.
    return HoverStyle(m_host->Core().HoverStyle());
}

void Button::setHoverStyle(HoverStyle style)
{
    announce(m_host->Looks().SetHoverStyle(EHoverStyle(style)));
}

Button::EffectStyle Button::effectStyle() const
{
    return EffectStyle(m_host->Core().EffectStyle());
}

void Button::setEffectStyle(EffectStyle style)
{
    announce(m_host->Looks().SetEffectStyle(EEffectStyle(style)));
}

QString Button::gradientError(const QString& text)
{
    return GradientError(text);
}

QString Button::gradient(EButtonState state) const
{
    return QString::fromStdString(m_host->Core().Gradient(state)->StoredString());
}

bool Button::setGradient(EButtonState state, const QString& text)
{
    QString error;
    announce(m_host->Looks().SetGradient(state, text, palette(), &error));
    // The error text alone tells refusal from success; an empty change set would not, as a valid
    // gradient may equal the current one.
    return error.isEmpty();
}

QGradientStops Button::stops(EButtonState state) const
{
    return StopsOf(*m_host->Core().Gradient(state));
}

bool Button::setStops(EButtonState state, const QGradientStops& stops)
{
    QString error;
    announce(m_host->Looks().SetStops(state, stops, palette(), &error));
    return error.isEmpty();
}

QColor Button::frame(EButtonState state) const
{
    return ToQColor(m_host->Core().FrameColor(state));
}

void Button::setFrame(EButtonState state, const QColor& color)
{
    announce(m_host->Looks().SetFrame(state, color, palette()));
}

QByteArray Button::theme() const
{
    return QByteArray::fromStdString(WriteTheme(m_host->Looks().Theme()));
}

bool Button::setTheme(const QByteArray& json, QString* error)
{
    QString fault;
    // The fault is collected locally because the caller may pass no `error`.
    return takeTheme(ThemeFromJson(json, &fault), fault, error);
}

bool Button::loadTheme(const QString& path, QString* error)
{
    QString fault;
    return takeTheme(ThemeFromFile(path, &fault), fault, error);
}

bool Button::takeTheme(const std::optional<TButtonTheme>& theme, const QString& fault, QString* error)
{
    // Without a theme the looks stay as they are and nothing is announced. `error` is written only
    // then, so after a success it keeps its old content.
    if (theme) announce(m_host->Looks().SetTheme(*theme, palette()));
    else if (error) *error = fault;
    return theme.has_value();
}

// The accessors by name only fix the state; the work is done in the versions that take one.
QString Button::normalGradient() const { return gradient(bsNormal); }
bool Button::setNormalGradient(const QString& text) { return setGradient(bsNormal, text); }
QString Button::hoverGradient() const { return gradient(bsHover); }
bool Button::setHoverGradient(const QString& text) { return setGradient(bsHover, text); }
QString Button::downGradient() const { return gradient(bsDown); }
bool Button::setDownGradient(const QString& text) { return setGradient(bsDown, text); }
QString Button::disabledGradient() const { return gradient(bsDisabled); }
bool Button::setDisabledGradient(const QString& text) { return setGradient(bsDisabled, text); }
QString Button::focusedGradient() const { return gradient(bsFocused); }
bool Button::setFocusedGradient(const QString& text) { return setGradient(bsFocused, text); }

// Stops are another view of the same gradients and have no signal of their own: announce() reports
// a changed gradient as text.
QGradientStops Button::normalStops() const { return stops(bsNormal); }
bool Button::setNormalStops(const QGradientStops& stops) { return setStops(bsNormal, stops); }
QGradientStops Button::hoverStops() const { return stops(bsHover); }
bool Button::setHoverStops(const QGradientStops& stops) { return setStops(bsHover, stops); }
QGradientStops Button::downStops() const { return stops(bsDown); }
bool Button::setDownStops(const QGradientStops& stops) { return setStops(bsDown, stops); }
QGradientStops Button::disabledStops() const { return stops(bsDisabled); }
bool Button::setDisabledStops(const QGradientStops& stops) { return setStops(bsDisabled, stops); }
QGradientStops Button::focusedStops() const { return stops(bsFocused); }
bool Button::setFocusedStops(const QGradientStops& stops) { return setStops(bsFocused, stops); }

QColor Button::normalFrameColor() const { return frame(bsNormal); }
void Button::setNormalFrameColor(const QColor& color) { setFrame(bsNormal, color); }
QColor Button::hoverFrameColor() const { return frame(bsHover); }
void Button::setHoverFrameColor(const QColor& color) { setFrame(bsHover, color); }
QColor Button::downFrameColor() const { return frame(bsDown); }
void Button::setDownFrameColor(const QColor& color) { setFrame(bsDown, color); }
QColor Button::disabledFrameColor() const { return frame(bsDisabled); }
void Button::setDisabledFrameColor(const QColor& color) { setFrame(bsDisabled, color); }
QColor Button::focusedFrameColor() const { return frame(bsFocused); }
void Button::setFocusedFrameColor(const QColor& color) { setFrame(bsFocused, color); }

bool Button::showRect() const
{
    return m_host->Core().ShowRect();
}

void Button::setShowRect(bool show)
{
    // No comparison with the old value here: whether a signal goes out depends on the set that
    // Looks() returns, as for the setters below.
    announce(m_host->Looks().SetShowRect(show));
}

bool Button::round() const
{
    return m_host->Core().Round();
}

void Button::setRound(bool round)
{
    announce(m_host->Looks().SetRound(round));
}

int Button::innerIncrement() const
{
    return m_host->Core().InnerIncrement();
}

void Button::setInnerIncrement(int increment)
{
    // The signal carries what innerIncrement() then reads from the core, not this argument.
    announce(m_host->Looks().SetInnerIncrement(increment));
}

bool Button::showInner() const
{
    return m_host->Core().ShowInner();
}

void Button::setShowInner(bool show)
{
    announce(m_host->Looks().SetShowInner(show));
}

} // namespace lustrel
