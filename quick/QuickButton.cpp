#include "QuickButton.h"

#include "ButtonLooks.h"
#include "SceneShadow.h"

#include <lustrel/graphics/Colors.h>
#include <lustrel/windows/HelperWindows.h>
#include <lustrel/windows/Motion.h>

#include <QAccessible>
#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QQmlContext>
#include <QQmlFile>
#include <QQmlInfo>
#include <QQmlProperty>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGSimpleTextureNode>
#include <QSGRendererInterface>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace lustrel::quick {

namespace {

QString StateName(EButtonState state)
{
    const std::string_view name = ButtonStateName(state);
    return QString::fromLatin1(name.data(), qsizetype(name.size()));
}

bool IsClickKey(int key) { return key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter; }

// A shared look at rest; the texture lives as long as a node draws it.
class LookNode final : public QSGSimpleTextureNode {
public:
    LookNode() { setFiltering(QSGTexture::Nearest); }
    void show(const std::shared_ptr<LookTexture>& look, const QRectF& rect)
    {
        if (look != m_look) {
            m_look = look;
            setTexture(m_look->shown());
        }
        if (rect != this->rect()) setRect(rect);
    }

private:
    std::shared_ptr<LookTexture> m_look;
};

// What a GPU backend draws for the button: one child, the look at rest or the fade. It also keeps the textures
// of the looks the button is likely to show next.
class GpuRoot final : public QSGNode {
public:
    // The shown look, the hover look of a fade, the look shown before and the hover look a fade would need.
    std::array<const LookPicture*, 4> pictures{};
    std::array<std::shared_ptr<LookTexture>, 4> textures;
};

} // namespace

QuickButton::QuickButton(QQuickItem* parent) : QQuickItem(parent)
{
    setFlag(ItemHasContents);
    setAcceptHoverEvents(true);
    setAcceptedMouseButtons(Qt::LeftButton);
    setActiveFocusOnTab(true);
    applyPalette();
    applyFont();
}

QuickButton::~QuickButton()
{
    // Leaving its parent in ~QQuickItem changes the palette again, when this part of the item is gone.
    disconnect(this, &QQuickItem::paletteChanged, this, &QuickButton::applyPalette);
    *m_alive = false;
    if (m_core.Fading()) m_core.StopHover();
    if (m_core.Shadowing()) m_core.StopShadow(false);
    delete m_sceneShadow.data();
}

// Qt Quick's side -----------------------------------------------------------------------------------------------

void QuickButton::componentComplete()
{
    QQuickItem::componentComplete();
    if (m_implicitSizePending) updateImplicitSize();
    connectPalette();
    connectAccessibility();
}

// The item speaks to assistive technology through Qt Quick's own attached Accessible object, found by name in
// the creating document's imports as a binding "Accessible.role: Accessible.Button" would be.
void QuickButton::connectAccessibility()
{
    QQmlProperty role(this, QStringLiteral("Accessible.role"), qmlContext(this));
    if (!role.isValid()) return;
    role.write(QVariant::fromValue(int(QAccessible::Button)));
    m_accessible = role.object();
    const QMetaObject* attached = m_accessible->metaObject();
    const int signal = attached->indexOfSignal("pressAction()");
    const int slot = metaObject()->indexOfMethod("click()");
    if (signal >= 0 && slot >= 0) connect(m_accessible, attached->method(signal), this, metaObject()->method(slot));
    updateAccessibleName();
    QQmlProperty(m_accessible, QStringLiteral("checkable")).write(m_checkable);
    QQmlProperty(m_accessible, QStringLiteral("checked")).write(checked());
}

void QuickButton::updateAccessibleName()
{
    if (m_accessible)
        QQmlProperty(m_accessible, QStringLiteral("name")).write(QString::fromStdString(m_core.SpokenCaption()));
}

void QuickButton::itemChange(ItemChange change, const ItemChangeData& value)
{
    QQuickItem::itemChange(change, value);
    switch (change) {
    case ItemEnabledHasChanged:
        if (!isEnabled()) {
            const std::shared_ptr<bool> alive = m_alive;
            if (!m_core.EndPress(m_core.PressedBy(), false)) return;
            setHovered(false);
            if (!*alive) return;
        }
        applyTextColor();
        updateState();
        break;
    case ItemVisibleHasChanged:
        if (!isVisible()) setHovered(false);
        break;
    case ItemSceneChange:
        // Without a window nothing shows an animation: each ends at once, the shadow's end reported.
        if (!value.window) {
            delete m_sceneShadow.data();
            if (!m_core.EndAnimations()) return;
        }
        schedulePaint();
        break;
    case ItemDevicePixelRatioHasChanged: schedulePaint(); break;
    default: break;
    }
}

void QuickButton::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size()) schedulePaint();
}

bool QuickButton::contains(const QPointF& point) const
{
    if (!QQuickItem::contains(point)) return false;
    if (!m_core.Round()) return true;
    // The rounded shape leaves out the four corner pixels.
    const int x = int(std::floor(point.x())), y = int(std::floor(point.y()));
    const int right = ButtonWidth() - 1, bottom = ButtonHeight() - 1;
    return !((x == 0 || x == right) && (y == 0 || y == bottom));
}

// Painting --------------------------------------------------------------------------------------------------------

int QuickButton::ButtonWidth() const { return std::max(0, int(std::lround(width()))); }
int QuickButton::ButtonHeight() const { return std::max(0, int(std::lround(height()))); }

double QuickButton::DevicePixelRatio() const
{
    return window() ? window()->effectiveDevicePixelRatio() : qGuiApp->devicePixelRatio();
}

void QuickButton::schedulePaint()
{
    m_needsPaint = true;
    polish();
    update();
}

// The core paints on the GUI thread (its text cache is not shared between threads), into the button's own
// picture; the scene graph then shows that picture as one texture of device pixels.
void QuickButton::updatePolish()
{
    if (!m_needsPaint) return;
    if (onGpu()) takeLooks();
    else paintShown();
}

bool QuickButton::onGpu() const
{
    if (m_renderApi >= 0) return m_renderApi != QSGRendererInterface::Software;
    return QQuickWindow::graphicsApi() != QSGRendererInterface::Software;
}

// Everything the paint of a look reads; the font's and the caption's lengths keep any text apart.
QByteArray QuickButton::lookKey(EButtonState state) const
{
    const TIcon* icon = dynamic_cast<const TIcon*>(m_core.Icon()->Graphic());
    const QByteArray caption = QByteArray::fromStdString(m_core.Caption());
    QByteArray key;
    key.reserve(160 + caption.size());
    key += QByteArray::fromStdString(m_core.Gradient(state)->StoredString());
    const auto number = [&key](double value) {
        key += '|';
        key += QByteArray::number(value);
    };
    number(ColorToRGB(m_core.FrameColor(state)));
    number(ButtonWidth());
    number(ButtonHeight());
    number(DevicePixelRatio());
    number(ColorToRGB(m_core.Font()->Color()));
    number(double(icon && !icon->Empty() ? m_iconKey : 0));
    number(m_core.ShowRect() | m_core.Round() << 1 | m_core.ShowInner() << 2 | m_core.IconRight() << 3);
    number(m_core.InnerIncrement());
    const QByteArray font = m_font.key().toUtf8();
    number(double(font.size()));
    key += '|' + font;
    number(double(caption.size()));
    key += '|' + caption;
    return key;
}

std::shared_ptr<const LookPicture> QuickButton::lookPicture(EButtonState state)
{
    const int width = ButtonWidth(), height = ButtonHeight();
    if (width <= 0 || height <= 0) return nullptr;
    return SharedPicture(lookKey(state), width, height, DevicePixelRatio(), m_core.Round(),
                         [&](TCanvas* canvas) { m_core.PaintLook(canvas, width, height, state); });
}

void QuickButton::takeLooks()
{
    m_needsPaint = false;
    // The picture of the software path is not needed here.
    m_shown.reset();
    m_shownImage = QImage();
    if (m_gpuFading && m_core.Fading()) {
        rebaseFade();
    } else {
        m_gpuFading = false;
        std::shared_ptr<const LookPicture> shown = lookPicture(m_core.State());
        const auto shownBefore = m_restLook ? m_restLook : m_fadeBase;
        if (shownBefore && shown && shownBefore->key != shown->key) m_previousLook = shownBefore;
        m_restLook = std::move(shown);
        m_fadeBase.reset();
        m_fadeHover.reset();
        const bool mayFade = m_core.State() != bsHover && m_core.State() != bsDisabled && !ReducedMotion();
        // Painted only when a fade first needs it: most buttons of a window are never hovered.
        m_nextLook = mayFade ? PaintedPicture(lookKey(bsHover)) : nullptr;
    }
    update();
}

// What the core does on a tick (LustrelFrames.h, GdiAlphaBlend), worked out once for every tick to come: the
// destination in device pixels, clipped to the picture, and the opacity as the blend's fraction of 256.
void QuickButton::rebaseFade()
{
    m_fadeBase = lookPicture(m_core.State());
    if (!m_fadeBase || !m_fadeHover) {
        m_gpuFading = false;
        m_restLook = m_fadeBase;
        return;
    }
    const int width = ButtonWidth(), height = ButtonHeight();
    TSurface device;
    device.SetRatio(m_fadeBase->ratio);
    device.SetSize(width, height);
    const QRect inside(0, 0, device.Width(), device.Height());
    m_fadeFrames.firstTick = m_fadeFrames.ticks;
    for (int tick = 0; tick < FadeFrames::kTicks; ++tick) {
        const THoverFrame frame = HoverFrame(m_core.HoverStyle(), tick * kHoverStepSize, width, height);
        const TRect& to = frame.Destination;
        const TRect at = DeviceRect(device, to.Left, to.Top, to.Right, to.Bottom);
        m_fadeFrames.rects[size_t(tick)] = QRect(at.Left, at.Top, at.Width(), at.Height()).intersected(inside);
        m_fadeFrames.factors[size_t(tick)] = int((frame.Opacity * 256u + 127) / 255); // GdiAlphaBlend's rounding
    }
    m_restLook.reset();
    update();
}

bool QuickButton::sizeShown()
{
    const int width = ButtonWidth(), height = ButtonHeight();
    const double ratio = DevicePixelRatio();
    const QImage::Format format = m_core.Round() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    if (m_shown && m_shown->Width() == width && m_shown->Height() == height && m_shownRatio == ratio &&
        (m_shownImage.isNull() || m_shownImage.format() == format))
        return false;
    // A new picture rather than a resized one: a texture may still read the old one, which lives as long.
    m_shownRatio = ratio;
    m_shown = std::make_shared<TBitmap>();
    m_shown->SetDevicePixelRatio(ratio);
    m_shown->SetSize(width, height);
    TSurface& surface = m_shown->Surface();
    m_shownImage = QImage();
    if (surface.Width() > 0 && surface.Height() > 0) {
        auto* keep = new std::shared_ptr<TBitmap>(m_shown);
        m_shownImage = QImage(reinterpret_cast<uchar*>(surface.Row(0)), surface.Width(), surface.Height(),
                              qsizetype(surface.Stride()) * 4, format,
                              [](void* kept) { delete static_cast<std::shared_ptr<TBitmap>*>(kept); }, keep);
        m_shownImage.setDevicePixelRatio(surface.Ratio());
    }
    return true;
}

void QuickButton::paintShown()
{
    m_needsPaint = false;
    sizeShown();
    if (!m_shownImage.isNull()) {
        m_core.PaintShown(m_shown->Canvas());
        maskCorners();
    }
    m_shownChanged = true;
    update();
}

// The picture the fade blends into is what the button shows: brought to the item's size first.
TCanvas* QuickButton::ShownCanvas()
{
    if (onGpu()) {
        if (m_gpuFading && m_fadeBase &&
            (m_fadeBase->logicalWidth != ButtonWidth() || m_fadeBase->logicalHeight != ButtonHeight() ||
             m_fadeBase->ratio != std::clamp(DevicePixelRatio(), 1.0, TSurface::MaxRatio)))
            rebaseFade();
        return &m_noCanvas;
    }
    if (sizeShown()) paintShown();
    return m_shown->Canvas();
}

void QuickButton::ShownChanged()
{
    if (onGpu()) {
        ++m_fadeFrames.ticks;
        update();
        return;
    }
    maskCorners();
    m_shownChanged = true;
    update();
}

// The rounded shape's four corner pixels show what lies beneath, as the control's window region does; a device
// pixel belongs to the logical pixel it lies in.
void QuickButton::maskCorners()
{
    if (m_shownImage.format() != QImage::Format_ARGB32_Premultiplied) return;
    TSurface& surface = m_shown->Surface();
    const int deviceWidth = surface.Width(), deviceHeight = surface.Height();
    // Found once per call: every fade tick comes here.
    const auto [left, right, top, bottom] =
        CornersOf(deviceWidth, deviceHeight, m_shown->Width(), m_shown->Height(), surface.Ratio());
    for (int y = 0; y < deviceHeight; ++y) {
        uint32_t* row = surface.Row(y);
        for (int x = 0; x < deviceWidth; ++x) row[x] |= 0xFF000000u;
        if (y < top || y >= bottom) {
            std::fill(row, row + left, 0u);
            std::fill(row + right, row + deviceWidth, 0u);
        }
    }
}

// Where the renderer draws with QPainter on this thread (the software backend's single-threaded loop), the
// texture takes the picture's pixels as they are and a fade tick only marks the node dirty; elsewhere each
// change goes up as a texture of a copy, which the render thread may read while the next tick paints.
QSGNode* QuickButton::updatePaintNode(QSGNode* old, UpdatePaintNodeData*)
{
    const bool software = window()->rendererInterface()->graphicsApi() == QSGRendererInterface::Software;
    const bool guessed = onGpu();
    m_renderApi = window()->rendererInterface()->graphicsApi();
    if (guessed != !software) {
        // Prepared for the other kind of backend: the software one renders on this thread and can paint now;
        // a GPU one shows this frame's picture as a copy and takes the shared looks from the next polish.
        delete old;
        old = nullptr;
        if (software) paintShown();
        else QMetaObject::invokeMethod(this, &QuickButton::schedulePaint, Qt::QueuedConnection);
    }
    if (!software && guessed) return updateGpuNode(old);
    auto* node = static_cast<QSGImageNode*>(old);
    if (m_shownImage.isNull()) {
        delete node;
        m_textureKey = 0;
        return nullptr;
    }
    if (!node) {
        node = window()->createImageNode();
        node->setOwnsTexture(true);
        node->setFiltering(QSGTexture::Nearest);
        m_textureKey = 0;
    }
    if (m_textureKey != m_shownImage.cacheKey() || (m_shownChanged && !m_textureInPlace)) {
        const bool inPlace = QThread::currentThread() == thread() &&
                             window()->rendererInterface()->graphicsApi() == QSGRendererInterface::Software;
        const auto options = m_shownImage.hasAlphaChannel() ? QQuickWindow::CreateTextureOptions()
                                                            : QQuickWindow::TextureIsOpaque;
        const bool unshared = m_shownImage.isDetached();
        QSGTexture* texture = window()->createTextureFromImage(inPlace ? m_shownImage : m_shownImage.copy(), options);
        CountTextureUpload(m_shownImage);
        // The texture then shares the image's very data (no converted copy): it draws the picture's pixels.
        m_textureInPlace = inPlace && unshared && !m_shownImage.isDetached();
        m_textureKey = m_shownImage.cacheKey();
        node->setTexture(texture);
    } else if (m_shownChanged) {
        node->markDirty(QSGNode::DirtyMaterial);
    }
    m_shownChanged = false;
    node->setRect(QRectF(QPointF(0, 0), m_shownImage.deviceIndependentSize()));
    return node;
}

// The look at rest is a single texture node; a fade is the fade's node. Either lies at whole device pixels, so
// that nearest sampling shows the looks' pixels as painted.
QSGNode* QuickButton::updateGpuNode(QSGNode* old)
{
    const std::shared_ptr<const LookPicture>& shown = m_gpuFading ? m_fadeBase : m_restLook;
    if (!shown) {
        delete old;
        return nullptr;
    }
    auto* root = static_cast<GpuRoot*>(old);
    if (!root) root = new GpuRoot;
    // The textures are looked up only when the pictures change (not on a fade's tick), and every one is taken
    // before any node lets one go: a look that stays is not made again.
    const std::array<const LookPicture*, 4> pictures{shown.get(), m_gpuFading ? m_fadeHover.get() : nullptr,
                                                     m_previousLook.get(), m_nextLook.get()};
    if (pictures != root->pictures) {
        std::array<std::shared_ptr<LookTexture>, 4> textures;
        for (size_t i = 0; i < pictures.size(); ++i) {
            const std::shared_ptr<const LookPicture>& picture =
                i == 0 ? shown : i == 1 ? m_fadeHover : i == 2 ? m_previousLook : m_nextLook;
            if (pictures[i]) textures[i] = SharedTexture(window(), picture);
        }
        root->textures.swap(textures);
        root->pictures = pictures;
    }
    const qreal ratio = window()->effectiveDevicePixelRatio();
    const QPointF scene = mapToScene(QPointF(0, 0)) * ratio;
    const QPointF snap = (QPointF(std::round(scene.x()), std::round(scene.y())) - scene) / ratio;
    const QRectF rect(snap, shown->shown.deviceIndependentSize());
    QSGNode* child = root->firstChild();
    if (m_gpuFading) {
        auto* fade = dynamic_cast<FadeNode*>(child);
        if (!fade) {
            delete child;
            fade = new FadeNode;
            root->appendChildNode(fade);
        }
        fade->set(rect, root->textures[0], root->textures[1], m_fadeFrames, m_core.Round());
    } else {
        auto* look = dynamic_cast<LookNode*>(child);
        if (!look) {
            delete child;
            look = new LookNode;
            root->appendChildNode(look);
        }
        look->show(root->textures[0], rect);
    }
    return root;
}

void QuickButton::updateImplicitSize()
{
    // A document sets caption, font and icon one by one: the size is measured once they are all there.
    if (!isComponentComplete()) {
        m_implicitSizePending = true;
        return;
    }
    m_implicitSizePending = false;
    const TGraphic* icon = m_core.Icon()->Graphic();
    const bool hasIcon = icon && !icon->Empty();
    const TPoint size = m_core.ContentSize(m_core.Caption(), hasIcon ? icon->Width() : 0, hasIcon ? icon->Height() : 0);
    setImplicitSize(size.X + 2 * kContentMarginX, size.Y + 2 * kContentMarginY);
}

// State and input ----------------------------------------------------------------------------------------------

void QuickButton::updateState(TButtonFacts facts)
{
    facts.Enabled = isEnabled();
    facts.Focused = hasActiveFocus();
    m_core.SetFacts(facts);
}

// The fade blends into the picture, which must show the look it fades from, not one painted frames ago. On a
// GPU the fade starts from that look's shared picture, and the hover look is painted (or found) now.
void QuickButton::FadeStarting()
{
    if (!onGpu()) {
        if (m_needsPaint) paintShown();
        return;
    }
    m_needsPaint = false;
    m_fadeHover = lookPicture(bsHover);
    m_fadeFrames.ticks = 0;
    m_gpuFading = true;
    rebaseFade();
}

void QuickButton::setHovered(bool hovered)
{
    if (hovered == m_core.Facts().Hovered) return;
    TButtonFacts facts = m_core.Facts();
    facts.Hovered = hovered;
    updateState(facts);
    emit hoveredChanged();
}

void QuickButton::ButtonClicked()
{
    const std::shared_ptr<bool> alive = m_alive;
    if (m_checkable) {
        writeChecked(!checked());
        emit checkedChanged();
        if (!*alive) return;
        emit toggled();
        if (!*alive) return;
    }
    emit clicked();
}

void QuickButton::writeChecked(bool checked)
{
    TButtonFacts facts = m_core.Facts();
    facts.Checked = checked;
    updateState(facts);
    if (m_accessible) QQmlProperty(m_accessible, QStringLiteral("checked")).write(checked);
}

// Focused first, as a click by mouse is: a key click leaves the focused look behind. False when that destroyed
// the button.
bool QuickButton::takeFocus(Qt::FocusReason reason)
{
    const std::shared_ptr<bool> alive = m_alive;
    if (activeFocusOnTab() && !hasActiveFocus()) forceActiveFocus(reason);
    return *alive;
}

void QuickButton::click()
{
    if (!isEnabled() || m_core.PressedBy() != EPressBy::None || !takeFocus(Qt::OtherFocusReason)) return;
    if (m_core.BeginPress(EPressBy::Key)) m_core.EndPress(EPressBy::Key, true);
}

void QuickButton::hoverEnterEvent(QHoverEvent* event)
{
    setHovered(contains(event->position()));
}

void QuickButton::hoverLeaveEvent(QHoverEvent*)
{
    setHovered(false);
}

void QuickButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || m_core.PressedBy() == EPressBy::Key) {
        event->ignore();
        return;
    }
    if (takeFocus(Qt::MouseFocusReason)) m_core.BeginPress(EPressBy::Pointer);
}

// Hovering is the window's to report: it tells the item of every pointer that enters and leaves it.
void QuickButton::mouseMoveEvent(QMouseEvent* event)
{
    m_core.MovePress(contains(event->position()));
}

void QuickButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || m_core.PressedBy() == EPressBy::Key) {
        event->ignore();
        return;
    }
    m_core.EndPress(EPressBy::Pointer, contains(event->position()));
}

void QuickButton::mouseUngrabEvent()
{
    m_core.EndPress(EPressBy::Pointer, false);
}

void QuickButton::keyPressEvent(QKeyEvent* event)
{
    if (!IsClickKey(event->key()) || event->modifiers() & ~Qt::KeypadModifier) {
        event->ignore();
        return;
    }
    if (!event->isAutoRepeat()) m_core.BeginPress(EPressBy::Key);
}

void QuickButton::keyReleaseEvent(QKeyEvent* event)
{
    if (!IsClickKey(event->key())) {
        event->ignore();
        return;
    }
    if (!event->isAutoRepeat()) m_core.EndPress(EPressBy::Key, true);
}

void QuickButton::focusInEvent(QFocusEvent* event)
{
    QQuickItem::focusInEvent(event);
    updateState();
}

void QuickButton::focusOutEvent(QFocusEvent* event)
{
    QQuickItem::focusOutEvent(event);
    if (m_core.EndPress(EPressBy::Key, false)) updateState();
}

// The shadow -------------------------------------------------------------------------------------------------------

// A helper window needs QApplication and a session that shows top-level ones; the in-window overlay of other
// sessions draws only into widget windows, so a Qt Quick window gets the shadow in its scene instead.
void QuickButton::ShadowShow()
{
    const bool helperWindow = qobject_cast<QApplication*>(QCoreApplication::instance()) &&
                              HelperWindowHost() == THelperWindowHost::TopLevel;
    if (helperWindow) {
        static const bool registered = (RegisterShadowClass(), true); // later registrations fail harmlessly
        (void)registered;
        m_shadowWindow.Show();
    }
    else if (window() && !m_sceneShadow) m_sceneShadow = new SceneShadow(window()->contentItem());
}

void QuickButton::ShadowFrame(const TRect& area, HDC source, uint8_t opacity)
{
    if (m_shadowWindow.Handle()) {
        const QPointF origin = mapToGlobal(QPointF(0, 0));
        m_shadowWindow.Update(Point(int(std::lround(origin.x())), int(std::lround(origin.y()))), area, source,
                              opacity);
    } else if (m_sceneShadow && source && source->Surface) {
        const QRectF local(area.Left, area.Top, area.Width(), area.Height());
        QImage frame = ImageOf(*source->Surface);
        frame.setDevicePixelRatio(source->Surface->Ratio());
        m_sceneShadow->ShowFrame(frame, mapRectToItem(m_sceneShadow->parentItem(), local), opacity / 255.0);
    }
}

void QuickButton::ShadowHide()
{
    m_shadowWindow.Hide();
    delete m_sceneShadow.data();
}

void QuickButton::ShadowFinished()
{
    emit shadowFinished();
}

bool QuickButton::sceneShadowShown() const
{
    return m_sceneShadow && m_sceneShadow->isVisible() && m_sceneShadow->width() > 0;
}

// Properties ------------------------------------------------------------------------------------------------------

QString QuickButton::text() const
{
    return QString::fromStdString(m_core.Caption());
}

void QuickButton::setText(const QString& text)
{
    const std::string caption = text.toStdString();
    if (caption == m_core.Caption()) return;
    m_core.SetCaption(caption);
    updateImplicitSize();
    updateAccessibleName();
    schedulePaint();
    emit textChanged();
}

void QuickButton::setFont(const QFont& font)
{
    if (font == m_font) return;
    m_font = font;
    applyFont();
    emit fontChanged();
}

QColor QuickButton::textColor() const
{
    return m_textColor;
}

void QuickButton::setTextColor(const QColor& color)
{
    m_userTextColor = true;
    if (color == m_textColor) return;
    m_textColor = color;
    applyFont();
    emit textColorChanged();
}

void QuickButton::applyFont()
{
    m_core.SetFont(SharedFont(m_font, shownTextColor()));
    updateImplicitSize();
    schedulePaint();
}

QColor QuickButton::shownTextColor() const
{
    return m_userTextColor ? m_textColor : isEnabled() ? m_paletteText : m_paletteDisabledText;
}

void QuickButton::applyTextColor()
{
    const TColor color = ToTColor(shownTextColor());
    if (color == m_core.Font()->Color()) return;
    m_core.SetFont(SharedFont(m_font, shownTextColor()));
    schedulePaint();
}

// Qt Quick makes an item's palette on first use; from then on it follows the item's parents, its window and
// the application, and says so with paletteChanged.
void QuickButton::connectPalette()
{
    const int index = metaObject()->indexOfProperty("palette");
    if (index < 0) return;
    m_quickPalette = metaObject()->property(index).read(this).value<QObject*>();
    if (!m_quickPalette) return;
    connect(this, &QQuickItem::paletteChanged, this, &QuickButton::applyPalette);
    applyPalette();
}

// The looks that were not set, and the caption's colour if it was not set, from the current palette.
void QuickButton::applyPalette()
{
    const std::shared_ptr<bool> alive = m_alive;
    const QPalette palette = currentPalette();
    m_paletteText = palette.color(QPalette::Active, QPalette::ButtonText);
    m_paletteDisabledText = palette.color(QPalette::Disabled, QPalette::ButtonText);
    announce(m_looks.FollowPalette(palette));
    if (!*alive) return;
    applyTextColor();
    if (!m_userTextColor && m_textColor != m_paletteText) {
        m_textColor = m_paletteText;
        emit textColorChanged();
    }
}

QPalette QuickButton::currentPalette() const
{
    return m_quickPalette ? PaletteOf(*m_quickPalette) : QGuiApplication::palette();
}

// Repaints what changed and tells whoever listens.
void QuickButton::announce(TLookChanges changes)
{
    if (Repaints(changes)) schedulePaint();
    using Signal = void (QuickButton::*)();
    static constexpr Signal kGradientSignals[] = {
        &QuickButton::normalGradientChanged, &QuickButton::hoverGradientChanged, &QuickButton::downGradientChanged,
        &QuickButton::disabledGradientChanged, &QuickButton::focusedGradientChanged};
    static constexpr Signal kFrameSignals[] = {
        &QuickButton::normalFrameColorChanged, &QuickButton::hoverFrameColorChanged,
        &QuickButton::downFrameColorChanged, &QuickButton::disabledFrameColorChanged,
        &QuickButton::focusedFrameColorChanged};
    static constexpr std::pair<ELookProperty, Signal> kOptionSignals[] = {
        {ELookProperty::InnerIncrement, &QuickButton::innerIncrementChanged},
        {ELookProperty::ShowRect, &QuickButton::showRectChanged},
        {ELookProperty::Round, &QuickButton::roundChanged},
        {ELookProperty::ShowInner, &QuickButton::showInnerChanged},
        {ELookProperty::HoverStyle, &QuickButton::hoverStyleChanged},
        {ELookProperty::EffectStyle, &QuickButton::effectStyleChanged}};
    // A handler may destroy the button.
    const std::shared_ptr<bool> alive = m_alive;
    for (EButtonState state : kButtonStates) {
        if (*alive && changes[size_t(GradientProperty(state))]) emit(this->*kGradientSignals[state])();
        if (*alive && changes[size_t(FrameProperty(state))]) emit(this->*kFrameSignals[state])();
    }
    for (const auto& [property, signal] : kOptionSignals)
        if (*alive && changes[size_t(property)]) emit(this->*signal)();
}

void QuickButton::setIconSource(const QUrl& source)
{
    if (source.isEmpty()) {
        m_iconSource = source;
        setIcon(QImage());
        return;
    }
    const QQmlContext* context = qmlContext(this);
    const QUrl resolved = context ? context->resolvedUrl(source) : source;
    const QString path = QQmlFile::urlToLocalFileOrQrc(resolved);
    if (path.isEmpty()) {
        qmlWarning(this) << "iconSource: " << source.toString() << " is not a local file or a resource";
        return;
    }
    const QImage image(path);
    if (image.isNull()) {
        qmlWarning(this) << "iconSource: " << source.toString() << " cannot be read as an image";
        return;
    }
    m_iconSource = source;
    setIcon(image);
}

QImage QuickButton::icon() const
{
    return FromPicture(*m_core.Icon());
}

void QuickButton::setIcon(const QImage& image)
{
    QString error;
    if (!ToPicture(image, *m_core.Icon(), &error)) {
        qmlWarning(this) << "icon: " << error;
        return;
    }
    const QImage taken = icon();
    m_iconKey = taken.isNull() ? 0 : qHashBits(taken.constBits(), size_t(taken.sizeInBytes()), taken.width());
    updateImplicitSize();
    schedulePaint();
    emit iconChanged();
}

QuickButton::HoverStyle QuickButton::hoverStyle() const
{
    return HoverStyle(m_core.HoverStyle());
}

void QuickButton::setHoverStyle(HoverStyle style)
{
    announce(m_looks.SetHoverStyle(EHoverStyle(style)));
}

QuickButton::EffectStyle QuickButton::effectStyle() const
{
    return EffectStyle(m_core.EffectStyle());
}

void QuickButton::setEffectStyle(EffectStyle style)
{
    announce(m_looks.SetEffectStyle(EEffectStyle(style)));
}

QString QuickButton::gradient(EButtonState state) const
{
    return QString::fromStdString(m_core.Gradient(state)->StoredString());
}

QVariantList QuickButton::stops(EButtonState state) const
{
    return StopListOf(*m_core.Gradient(state));
}

void QuickButton::setUserGradient(EButtonState state, const QString& text)
{
    QString error;
    announce(m_looks.SetGradient(state, text, currentPalette(), &error));
    if (!error.isEmpty())
        qmlWarning(this) << StateName(state) << "Gradient: the text is not a gradient (" << error
                         << "); the gradient stays as it was";
}

void QuickButton::setUserStops(EButtonState state, const QVariantList& list)
{
    QString error;
    announce(m_looks.SetStops(state, GradientStopsOf(list), currentPalette(), &error));
    if (!error.isEmpty())
        qmlWarning(this) << StateName(state) << "Stops: " << error << "; the gradient stays as it was";
}

QColor QuickButton::frameColor(EButtonState state) const
{
    return ToQColor(m_core.FrameColor(state));
}

void QuickButton::setUserFrameColor(EButtonState state, const QColor& color)
{
    if (!color.isValid()) {
        qmlWarning(this) << StateName(state) << "FrameColor: not a colour; the frame stays as it was";
        return;
    }
    announce(m_looks.SetFrame(state, color, currentPalette()));
}

void QuickButton::setShowRect(bool show)
{
    announce(m_looks.SetShowRect(show));
}

void QuickButton::setRound(bool round)
{
    announce(m_looks.SetRound(round));
}

void QuickButton::setInnerIncrement(int increment)
{
    announce(m_looks.SetInnerIncrement(increment));
}

void QuickButton::setShowInner(bool show)
{
    announce(m_looks.SetShowInner(show));
}

QString QuickButton::theme() const
{
    return QString::fromStdString(WriteTheme(m_looks.Theme()));
}

bool QuickButton::setTheme(const QString& json)
{
    QString error;
    const std::optional<TButtonTheme> theme = ThemeFromJson(json.toUtf8(), &error);
    if (!theme) {
        qmlWarning(this) << "setTheme: " << error << "; the looks stay as they were";
        return false;
    }
    announce(m_looks.SetTheme(*theme, currentPalette()));
    return true;
}

void QuickButton::setThemeSource(const QUrl& source)
{
    if (source == m_themeSource) return;
    if (!source.isEmpty()) {
        const QQmlContext* context = qmlContext(this);
        const QString path = QQmlFile::urlToLocalFileOrQrc(context ? context->resolvedUrl(source) : source);
        if (path.isEmpty()) {
            qmlWarning(this) << "themeSource: " << source.toString() << " is not a local file or a resource";
            return;
        }
        QString error;
        const std::optional<TButtonTheme> theme = ThemeFromFile(path, &error);
        if (!theme) {
            qmlWarning(this) << "themeSource: " << error << "; the looks stay as they were";
            return;
        }
        announce(m_looks.SetTheme(*theme, currentPalette()));
    }
    m_themeSource = source;
    emit themeSourceChanged();
}

void QuickButton::setCheckable(bool checkable)
{
    if (checkable == m_checkable) return;
    m_checkable = checkable;
    if (m_accessible) QQmlProperty(m_accessible, QStringLiteral("checkable")).write(m_checkable);
    emit checkableChanged();
    if (!checkable && checked()) setChecked(false);
}

void QuickButton::setChecked(bool checked)
{
    if (checked == this->checked()) return;
    const std::shared_ptr<bool> alive = m_alive;
    // As in Qt Quick Controls: a button set checked becomes checkable, whatever order a document sets them in.
    if (checked && !m_checkable) {
        setCheckable(true);
        if (!*alive) return;
    }
    writeChecked(checked);
    emit checkedChanged();
    if (*alive) emit toggled();
}

} // namespace lustrel::quick
