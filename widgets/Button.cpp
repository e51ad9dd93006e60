#include <lustrel/Button.h>

#include <lustrel/ButtonCore.h>
#include <lustrel/QtLooks.h>
#include <lustrel/ShadowWindow.h>
#include <lustrel/system/SysUtils.h>
#include <lustrel/windows/Regions.h>

#include <QButtonGroup>
#include <QEvent>
#include <QImage>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPainter>
#include <QPointer>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

namespace lustrel {

namespace {

// The least room around the caption and icon a layout may give.
constexpr int kMinimumMarginX = 4, kMinimumMarginY = 2;

// QAbstractButton's icon as a graphic the core draws: picked at the device pixel ratio of the surface it goes
// on, in the mode and state Qt would draw it in.
class TButtonIcon final : public TGraphic {
public:
    TButtonIcon(QIcon icon, QSize size, QIcon::Mode mode, QIcon::State state)
        : FIcon(std::move(icon)), FSize(size), FMode(mode), FState(state)
    {
    }

    bool Empty() const override { return FIcon.isNull() || FSize.isEmpty(); }
    int Width() const override { return FSize.width(); }
    int Height() const override { return FSize.height(); }
    std::unique_ptr<TGraphic> Clone() const override
    {
        return std::make_unique<TButtonIcon>(FIcon, FSize, FMode, FState);
    }

    void Draw(TCanvas* canvas, int x, int y) const override
    {
        if (!canvas || Empty()) return;
        const HDC dc = canvas->Handle();
        TSurface* surface = dc->Surface;
        if (!surface || surface->Width() == 0 || surface->Height() == 0) return;
        const double ratio = surface->Ratio();
        QImage target(reinterpret_cast<uchar*>(surface->Row(0)), surface->Width(), surface->Height(),
                      qsizetype{surface->Stride()} * 4, QImage::Format_RGB32);
        const TRect device = DeviceRect(*surface, x, y, int64_t{x} + FSize.width(), int64_t{y} + FSize.height());
        const TRect changed = device.Intersect(DrawableRect(dc));
        if (changed.IsEmpty()) return;
        QPainter painter(&target);
        painter.setClipRect(QRect(changed.Left, changed.Top, changed.Width(), changed.Height()));
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawPixmap(QRect(device.Left, device.Top, device.Width(), device.Height()),
                           FIcon.pixmap(FSize, ratio, FMode, FState));
        painter.end();
        NotifyChanged(dc, changed);
    }

private:
    QIcon FIcon;
    QSize FSize;
    QIcon::Mode FMode;
    QIcon::State FState;
};

// One surface for every button's paint: the widget keeps no pixels between paints.
TBitmap& Scratch()
{
    thread_local TBitmap bitmap;
    return bitmap;
}

// The button's rectangle of the image `painter` paints on, as a canvas, when the button may paint straight into
// it: a 32-bit image at one device pixel per logical pixel, holding the whole button, that may be written
// everywhere under it. That saves copying a picture of the button in, which costs as much as painting it.
// Null otherwise.
TCanvas* DirectCanvas(QPainter& painter, const QWidget& widget)
{
    QPaintEngine* engine = painter.paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster || widget.devicePixelRatioF() != 1) return nullptr;
    QPaintDevice* device = engine->paintDevice();
    if (!device || device->devType() != QInternal::Image) return nullptr;
    auto* image = static_cast<QImage*>(device);
    const QImage::Format format = image->format();
    if ((format != QImage::Format_ARGB32_Premultiplied && format != QImage::Format_RGB32 &&
         format != QImage::Format_ARGB32) ||
        image->devicePixelRatio() != 1 || !image->isDetached()) // shared, its pixels would be copied first
        return nullptr;
    const QTransform transform = painter.deviceTransform();
    if (transform.type() > QTransform::TxTranslate || transform.dx() != std::floor(transform.dx()) ||
        transform.dy() != std::floor(transform.dy()))
        return nullptr;
    const QRect target(QPoint(static_cast<int>(transform.dx()), static_cast<int>(transform.dy())), widget.size());
    if (!image->rect().contains(target)) return nullptr;
    // What Qt lets this paint reach: all of the button, or the copy would have been clipped.
    if (const QRegion clip = engine->systemClip(); !clip.isEmpty() && !(QRegion(target) - clip).isEmpty())
        return nullptr;

    struct Direct {
        TSurface Surface;
        TCanvas Canvas{&Surface};
    };
    thread_local Direct direct;
    const qsizetype stride = image->bytesPerLine() / 4;
    try {
        direct.Surface = TSurface::View(reinterpret_cast<uint32_t*>(image->bits()) + target.y() * stride + target.x(),
                                        target.width(), target.height(), stride);
    } catch (const EOutOfResources&) {
        return nullptr;
    }
    return &direct.Canvas;
}

} // namespace

// Construction -----------------------------------------------------------------------------------------------

// What the core asks of the widget.
struct Button::Host final : TButtonHost {
    explicit Host(Button& owner) : button(owner) {}

    int ButtonWidth() const override { return button.width(); }
    int ButtonHeight() const override { return button.height(); }
    double DevicePixelRatio() const override { return button.devicePixelRatioF(); }
    bool ButtonFocused() const override { return button.hasFocus(); }
    void RepaintButton() override { button.RepaintButton(); }
    void ShownChanged() override { button.update(); }
    void ShadowShow() override { shadow.Show(); }
    // The shadow's window lies over the button wherever the button is on the screen.
    void ShadowFrame(const TRect& area, HDC source, uint8_t opacity) override
    {
        const QPoint origin = button.mapToGlobal(QPoint(0, 0));
        shadow.Update(Point(origin.x(), origin.y()), area, source, opacity);
    }
    void ShadowHide() override { shadow.Hide(); }
    void ShadowFinished() override { emit button.shadowFinished(); }
    std::string TraceName() const override { return button.objectName().toStdString(); }

    Button& button;
    TShadowWindow shadow; // before the core, which may end a shadow as it goes
    TButtonCore core{*this};
    TFaceLooks looks{core};
};

const TButtonCore& Button::core() const
{
    return m_host->core;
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

void Button::init(const QString& text)
{
    static const bool registered = (RegisterShadowClass(), true);
    (void)registered;
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    // Not Qt::WA_OpaquePaintEvent, although the core paints every pixel the shape shows: Qt takes each opaque
    // child out of its parent's background region, which in a window of many buttons costs more than painting
    // the background under them.
    QPushButton::setText(text);
    syncCaption();
    applyFont();
    applyPalette();
    syncState();
    m_constructed = true; // nobody listens before: the palette's first looks go unannounced
}

// Ends the animations without telling anyone: the widget is going.
Button::~Button()
{
    if (m_host->core.Fading()) m_host->core.StopHover();
    if (m_host->core.Shadowing()) m_host->core.StopShadow(false);
}

// State --------------------------------------------------------------------------------------------------------

// QAbstractButton decides down, checked and clicks; the core, from these facts, the state.
void Button::syncState()
{
    syncState(m_host->core.Facts().Hovered);
}

void Button::syncState(bool hovered)
{
    m_host->core.SetFacts({isEnabled(), hovered, isDown(), isChecked(), hasFocus()});
}

void Button::RepaintButton()
{
    if (!m_painting) update();
}

bool Button::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::Enter:
    case QEvent::HoverEnter: syncState(true); break;
    case QEvent::Leave:
    case QEvent::HoverLeave: syncState(false); break;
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
    const bool wasDown = isDown(), wasChecked = isChecked();
    // A handler run from here (pressed, clicked...) may delete the button.
    const QPointer<Button> alive = this;
    ++m_inputDepth;
    const bool handled = QPushButton::event(event);
    if (!alive) return handled;
    --m_inputDepth;
    syncState();
    if (!m_clickPending && wasDown && !isDown() && wasChecked && clickedWithoutStateChange(event))
        m_clickPending = true;
    if (m_clickPending && m_inputDepth == 0) {
        m_clickPending = false;
        m_host->core.Click(); // false when shadowFinished's handler deleted the button: nothing more is touched
    }
    return handled;
}

// Qt clicks the checked button of an exclusive group without asking nextCheckState: a release that lifts the
// button over it, a released Space or the end of animateClick.
bool Button::clickedWithoutStateChange(QEvent* event) const
{
    const bool exclusive = group() ? group()->exclusive() : autoExclusive();
    if (!exclusive) return false;
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        return mouse->button() == Qt::LeftButton && hitButton(mouse->position().toPoint());
    }
    return event->type() == QEvent::KeyRelease || event->type() == QEvent::Timer;
}

void Button::mouseMoveEvent(QMouseEvent* event)
{
    // Qt sends no Leave while a button is held: the pointer's place decides the hover look meanwhile.
    const bool hovered = event->buttons() != Qt::NoButton ? rect().contains(event->position().toPoint())
                                                          : m_host->core.Facts().Hovered;
    QPushButton::mouseMoveEvent(event);
    syncState(hovered);
}

void Button::checkStateSet()
{
    QPushButton::checkStateSet();
    syncState();
}

// Qt calls this for every click it decides (but one: see clickedWithoutStateChange), before released() and
// clicked(). Input's clicks cast their shadow after those signals, once the event is handled; a click by code
// (click()) casts it here.
void Button::nextCheckState()
{
    QPushButton::nextCheckState();
    syncState();
    if (m_inputDepth > 0) m_clickPending = true;
    else m_host->core.Click();
}

bool Button::hitButton(const QPoint& pos) const
{
    return m_shape.isEmpty() ? rect().contains(pos) : m_shape.contains(pos);
}

// Painting -----------------------------------------------------------------------------------------------------

void Button::syncCaption()
{
    const QString caption = text();
    if (caption == m_caption) return;
    m_caption = caption;
    m_host->core.SetCaption(caption.toStdString());
}

QSize Button::iconDrawSize() const
{
    const QIcon shown = icon();
    if (shown.isNull()) return {};
    const QSize wanted = iconSize().boundedTo(QSize(kMaxIconSide, kMaxIconSide));
    return shown.actualSize(wanted).boundedTo(wanted);
}

void Button::syncIcon()
{
    const QIcon shown = icon();
    const QSize size = iconDrawSize();
    const QIcon::Mode mode = isEnabled() ? QIcon::Normal : QIcon::Disabled;
    const QIcon::State state = isChecked() ? QIcon::On : QIcon::Off;
    const qint64 key = shown.cacheKey() ^ (qint64{mode} << 56) ^ (qint64{state} << 60);
    if (key == m_iconKey && size == m_iconSize) return;
    m_iconKey = key;
    m_iconSize = size;
    if (shown.isNull() || size.isEmpty()) m_host->core.Icon()->SetGraphic(nullptr);
    else m_host->core.Icon()->SetGraphic(std::make_unique<TButtonIcon>(shown, size, mode, state));
}

void Button::paintEvent(QPaintEvent*)
{
    // Qt changes some of what shows without telling (setDown, setIcon and setText through the base class):
    // the core catches up here, painting once.
    m_painting = true;
    syncCaption();
    syncIcon();
    syncState();
    m_painting = false;

    const int w = width(), h = height();
    if (w <= 0 || h <= 0) return;
    QPainter painter(this);
    TCanvas* canvas = m_shape.isEmpty() ? DirectCanvas(painter, *this) : nullptr;
    TBitmap& scratch = Scratch();
    if (!canvas) {
        try {
            scratch.SetDevicePixelRatio(devicePixelRatioF());
            scratch.SetSize(w, h);
        } catch (const EOutOfResources&) {
            return; // larger than any surface: nothing to show
        }
        canvas = scratch.Canvas();
    }
    canvas->Surface()->Fill(0xFFFFFFFF); // no pixels of the last button painted here, nor of what lay under this one
    m_host->core.PaintShown(canvas);
    if (canvas != scratch.Canvas()) return; // painted in place

    const TSurface& surface = scratch.Surface();
    const QImage image(reinterpret_cast<const uchar*>(surface.Row(0)), surface.Width(), surface.Height(),
                       qsizetype{surface.Stride()} * 4, QImage::Format_RGB32);
    if (!m_shape.isEmpty()) painter.setClipRegion(m_shape);
    painter.drawImage(QRect(0, 0, w, h), image);
}

void Button::updateShape()
{
    m_shape = m_host->core.Round() ? ToQRegion(m_host->core.Shape(width(), height()).get()) : QRegion();
}

void Button::resizeEvent(QResizeEvent* event)
{
    updateShape();
    QPushButton::resizeEvent(event);
}

void Button::changeEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::EnabledChange:
        applyFont();
        update();
        break;
    case QEvent::FontChange:
        applyFont();
        update();
        updateGeometry();
        break;
    case QEvent::PaletteChange:
        applyPalette();
        applyFont();
        update();
        break;
    case QEvent::LayoutDirectionChange:
        m_host->core.SetIconRight(layoutDirection() == Qt::RightToLeft);
        update();
        break;
    default: break;
    }
    QPushButton::changeEvent(event);
}

// Looks from the palette and font ------------------------------------------------------------------------------

void Button::applyFont()
{
    const QPalette::ColorGroup group = isEnabled() ? QPalette::Active : QPalette::Disabled;
    std::shared_ptr<TFont> shared = SharedFont(font(), palette().color(group, QPalette::ButtonText));
    if (m_host->core.Font() == shared.get()) return;
    m_host->core.SetFont(std::move(shared));
    m_measured = QSize(); // measured with another font
}

void Button::applyPalette()
{
    announce(m_host->looks.FollowPalette(palette()));
}

static_assert(std::is_same_v<TLookChanges, std::bitset<16>>, "Button.h declares announce() without the kit");
static_assert(Button::kMaxIconSide == kMaxIconSide);

// Repaints what changed and tells whoever listens, once constructed: nobody listens before.
void Button::announce(TLookChanges changes)
{
    if (changes[size_t(ELookProperty::Round)]) updateShape();
    if (Repaints(changes)) update();
    if (!m_constructed || changes.none()) return;
    using GradientSignal = void (Button::*)(const QString&);
    using FrameSignal = void (Button::*)(const QColor&);
    static constexpr GradientSignal kGradientSignals[] = {
        &Button::normalGradientChanged, &Button::hoverGradientChanged, &Button::downGradientChanged,
        &Button::disabledGradientChanged, &Button::focusedGradientChanged};
    static constexpr FrameSignal kFrameSignals[] = {&Button::normalFrameColorChanged, &Button::hoverFrameColorChanged,
                                                    &Button::downFrameColorChanged, &Button::disabledFrameColorChanged,
                                                    &Button::focusedFrameColorChanged};
    // A handler may delete the button.
    const QPointer<Button> alive = this;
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

QSize Button::contentSize() const
{
    // Layouts ask often; the caption is measured again only when it, the font or the icon changed.
    const QString caption = text();
    const QSize icon = iconDrawSize();
    if (m_measured.isValid() && caption == m_measuredText && icon == m_measuredIcon) return m_measured;
    m_measuredText = caption;
    m_measuredIcon = icon;
    m_measured = measureContent(caption, icon);
    return m_measured;
}

QSize Button::measureContent(const QString& caption, QSize icon) const
{
    const TPoint size = m_host->core.ContentSize(caption.toStdString(), icon.width(), icon.height());
    return {size.X, size.Y};
}

QSize Button::sizeHint() const
{
    ensurePolished();
    const QSize content = contentSize();
    return {content.width() + 2 * kContentMarginX, content.height() + 2 * kContentMarginY};
}

QSize Button::minimumSizeHint() const
{
    ensurePolished();
    const QSize content = contentSize();
    return {content.width() + 2 * kMinimumMarginX, content.height() + 2 * kMinimumMarginY};
}

// Caption and icon ---------------------------------------------------------------------------------------------

void Button::setText(const QString& text)
{
    if (text == this->text()) return;
    QPushButton::setText(text);
    syncCaption();
    emit textChanged(text);
}

void Button::setIcon(const QIcon& icon)
{
    const bool changed = icon.cacheKey() != this->icon().cacheKey();
    QPushButton::setIcon(icon);
    if (changed) emit iconChanged(icon);
}

bool Button::setIcon(const QPixmap& pixmap)
{
    const QSize size = pixmap.deviceIndependentSize().toSize();
    if (size.width() > kMaxIconSide || size.height() > kMaxIconSide) return false;
    if (!pixmap.isNull()) setIconSize(size);
    setIcon(pixmap.isNull() ? QIcon() : QIcon(pixmap));
    return true;
}

// Properties ---------------------------------------------------------------------------------------------------

Button::HoverStyle Button::hoverStyle() const
{
    return HoverStyle(m_host->core.HoverStyle());
}

void Button::setHoverStyle(HoverStyle style)
{
    announce(m_host->looks.SetHoverStyle(EHoverStyle(style)));
}

Button::EffectStyle Button::effectStyle() const
{
    return EffectStyle(m_host->core.EffectStyle());
}

void Button::setEffectStyle(EffectStyle style)
{
    announce(m_host->looks.SetEffectStyle(EEffectStyle(style)));
}

QString Button::gradientError(const QString& text)
{
    return GradientError(text);
}

QString Button::gradient(EButtonState state) const
{
    return QString::fromStdString(m_host->core.Gradient(state)->StoredString());
}

bool Button::setGradient(EButtonState state, const QString& text)
{
    QString error;
    announce(m_host->looks.SetGradient(state, text, palette(), &error));
    return error.isEmpty();
}

QGradientStops Button::stops(EButtonState state) const
{
    return StopsOf(*m_host->core.Gradient(state));
}

bool Button::setStops(EButtonState state, const QGradientStops& stops)
{
    QString error;
    announce(m_host->looks.SetStops(state, stops, palette(), &error));
    return error.isEmpty();
}

QColor Button::frame(EButtonState state) const
{
    return ToQColor(m_host->core.FrameColor(state));
}

void Button::setFrame(EButtonState state, const QColor& color)
{
    announce(m_host->looks.SetFrame(state, color, palette()));
}

QByteArray Button::theme() const
{
    return QByteArray::fromStdString(WriteTheme(m_host->looks.Theme()));
}

bool Button::setTheme(const QByteArray& json, QString* error)
{
    QString fault;
    return takeTheme(ThemeFromJson(json, &fault), fault, error);
}

bool Button::loadTheme(const QString& path, QString* error)
{
    QString fault;
    return takeTheme(ThemeFromFile(path, &fault), fault, error);
}

bool Button::takeTheme(const std::optional<TButtonTheme>& theme, const QString& fault, QString* error)
{
    if (theme) announce(m_host->looks.SetTheme(*theme, palette()));
    else if (error) *error = fault;
    return theme.has_value();
}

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
    return m_host->core.ShowRect();
}

void Button::setShowRect(bool show)
{
    announce(m_host->looks.SetShowRect(show));
}

bool Button::round() const
{
    return m_host->core.Round();
}

void Button::setRound(bool round)
{
    announce(m_host->looks.SetRound(round));
}

int Button::innerIncrement() const
{
    return m_host->core.InnerIncrement();
}

void Button::setInnerIncrement(int increment)
{
    announce(m_host->looks.SetInnerIncrement(increment));
}

bool Button::showInner() const
{
    return m_host->core.ShowInner();
}

void Button::setShowInner(bool show)
{
    announce(m_host->looks.SetShowInner(show));
}

} // namespace lustrel
