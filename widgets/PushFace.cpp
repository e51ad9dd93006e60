#include "PushFace.h"

#include <lustrel/system/SysUtils.h>
#include <lustrel/windows/Regions.h>

#include <QButtonGroup>
#include <QImage>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

#include <algorithm>
#include <cmath>

namespace lustrel {

namespace {

// The least room around the caption and icon a layout may give.
constexpr int kMinimumMarginX = 4, kMinimumMarginY = 2;
// A ring drawn over the face: the frame and the pixel row inside it.
constexpr int kRingWidth = 2;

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

PushFace::PushFace(QPushButton& button) : FButton(button)
{
    static const bool registered = (RegisterShadowClass(), true);
    (void)registered;
    FCore.SetLineBreaks(true);
    SyncCaption();
    ApplyFont();
    FLooks.FollowPalette(FButton.palette());
    FCore.SetIconRight(FButton.layoutDirection() == Qt::RightToLeft);
    SyncRoom();
    UpdateShape();
    Sync();
}

PushFace::~PushFace()
{
    if (FCore.Fading()) FCore.StopHover();
    if (FCore.Shadowing()) FCore.StopShadow(false);
}

// State --------------------------------------------------------------------------------------------------------

// QAbstractButton decides down, checked and clicks; the core, from these facts, the state.
void PushFace::Sync()
{
    FCore.SetFacts({FButton.isEnabled(), FHovered, FButton.isDown(), FButton.isChecked(), FButton.hasFocus()});
}

void PushFace::SetHovered(bool hovered)
{
    FHovered = hovered;
    Sync();
}

void PushFace::PointerMoved(const QMouseEvent& event)
{
    if (event.buttons() != Qt::NoButton) FHovered = FButton.rect().contains(event.position().toPoint());
}

void PushFace::RepaintButton()
{
    if (!FPainting) FButton.update();
}

void PushFace::EndInput(bool clicked)
{
    --FInputDepth;
    Sync();
    if (clicked) FClickPending = true;
    if (FClickPending && FInputDepth == 0) {
        FClickPending = false;
        FCore.Click(); // false when a handler of the effect's end deleted the button: nothing more is touched
    }
}

void PushFace::ClickDecided()
{
    Sync();
    if (FInputDepth > 0) FClickPending = true;
    else FCore.Click();
}

bool PushFace::UncheckedByGroup() const
{
    const QButtonGroup* group = FButton.group();
    // The group names its new checked button before it asks the old one.
    return group && group->exclusive() && FButton.isChecked() && group->checkedButton() != &FButton;
}

void PushFace::ShadowFrame(const TRect& area, HDC source, uint8_t opacity)
{
    // The effect's window lies over the button wherever the button is on the screen.
    const QPoint origin = FButton.mapToGlobal(QPoint(0, 0));
    FShadow.Update(Point(origin.x(), origin.y()), area, source, opacity);
}

// Changes ------------------------------------------------------------------------------------------------------

TLookChanges PushFace::Changed(QEvent::Type type)
{
    TLookChanges changes;
    switch (type) {
    case QEvent::EnabledChange: ApplyFont(); break;
    case QEvent::FontChange:
        ApplyFont();
        FButton.updateGeometry();
        break;
    case QEvent::PaletteChange:
        changes = FLooks.FollowPalette(FButton.palette());
        ApplyFont();
        break;
    case QEvent::LayoutDirectionChange: FCore.SetIconRight(FButton.layoutDirection() == Qt::RightToLeft); break;
    default: return changes;
    }
    FButton.update();
    return changes;
}

void PushFace::Resized()
{
    UpdateShape();
}

bool PushFace::FilterEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::Enter:
    case QEvent::HoverEnter: SetHovered(true); break;
    case QEvent::Leave:
    case QEvent::HoverLeave: SetHovered(false); break;
    case QEvent::MouseMove: PointerMoved(*static_cast<QMouseEvent*>(event)); break;
    case QEvent::Resize: Resized(); break;
    case QEvent::EnabledChange:
    case QEvent::FontChange:
    case QEvent::PaletteChange:
    case QEvent::LayoutDirectionChange: Changed(event->type()); break;
    default: break;
    }
    return false;
}

void PushFace::Apply(TLookChanges changes)
{
    if (changes[size_t(ELookProperty::Round)]) UpdateShape();
    if (Repaints(changes)) FButton.update();
}

void PushFace::ApplyFont()
{
    const QPalette::ColorGroup group = FButton.isEnabled() ? QPalette::Active : QPalette::Disabled;
    std::shared_ptr<TFont> shared = SharedFont(FButton.font(), FButton.palette().color(group, QPalette::ButtonText));
    if (FCore.Font() == shared.get()) return;
    FCore.SetFont(std::move(shared));
    FMeasured = QSize(); // measured with another font
}

void PushFace::UpdateShape()
{
    FShape = FCore.Round() ? ToQRegion(FCore.Shape(FButton.width(), FButton.height()).get()) : QRegion();
}

bool PushFace::HitButton(const QPoint& pos) const
{
    return FShape.isEmpty() ? FButton.rect().contains(pos) : FShape.contains(pos);
}

// Painting -----------------------------------------------------------------------------------------------------

void PushFace::SyncCaption()
{
    const QString caption = FButton.text();
    if (caption == FCaption) return;
    FCaption = caption;
    FCore.SetCaption(caption.toStdString());
}

QSize PushFace::IconDrawSize() const
{
    const QIcon shown = FButton.icon();
    if (shown.isNull()) return {};
    const QSize wanted = FButton.iconSize().boundedTo(QSize(kMaxIconSide, kMaxIconSide));
    return shown.actualSize(wanted).boundedTo(wanted);
}

void PushFace::SyncIcon()
{
    const QIcon shown = FButton.icon();
    const QSize size = IconDrawSize();
    const QIcon::Mode mode = FButton.isEnabled() ? QIcon::Normal : QIcon::Disabled;
    const QIcon::State state = FButton.isChecked() ? QIcon::On : QIcon::Off;
    const qint64 key = shown.cacheKey() ^ (qint64{mode} << 56) ^ (qint64{state} << 60);
    if (key == FIconKey && size == FIconSize) return;
    FIconKey = key;
    FIconSize = size;
    const bool none = shown.isNull() || size.isEmpty();
    if (none && !FIconGiven) return; // the core makes its picture at first use: most buttons have none
    FIconGiven = !none;
    if (none) FCore.Icon()->SetGraphic(nullptr);
    else FCore.Icon()->SetGraphic(std::make_unique<TButtonIcon>(shown, size, mode, state));
}

int PushFace::MenuRoom() const
{
    return FButton.menu() ? FButton.style()->pixelMetric(QStyle::PM_MenuButtonIndicator, nullptr, &FButton) : 0;
}

void PushFace::SyncRoom()
{
    FCore.SetTrailingRoom(MenuRoom());
}

void PushFace::Paint(QPainter& painter)
{
    // Qt changes some of what shows without telling (setDown, setIcon and setText through the base class, a menu
    // set): the core catches up here, painting once.
    FPainting = true;
    SyncCaption();
    SyncIcon();
    SyncRoom();
    Sync();
    FPainting = false;

    const int w = FButton.width(), h = FButton.height();
    if (w <= 0 || h <= 0) return;
    if (!FShape.isEmpty()) painter.setClipRegion(FShape);
    // A flat button shows no face at rest: the parent shows through its caption and icon.
    const EButtonState state = FCore.State();
    if (FButton.isFlat() && (state == bsNormal || state == bsFocused) && !FCore.Fading()) {
        PaintBare(painter, w, h);
        PaintAdornments(painter, w, h);
        return;
    }
    TCanvas* canvas = FShape.isEmpty() ? DirectCanvas(painter, FButton) : nullptr;
    TBitmap& scratch = Scratch();
    if (!canvas) {
        try {
            scratch.SetDevicePixelRatio(FButton.devicePixelRatioF());
            scratch.SetSize(w, h);
        } catch (const EOutOfResources&) {
            return; // larger than any surface: nothing to show
        }
        canvas = scratch.Canvas();
    }
    canvas->Surface()->Fill(0xFFFFFFFF); // no pixels of the last button painted here, nor of what lay under this one
    FCore.PaintShown(canvas);
    if (canvas == scratch.Canvas()) {
        const TSurface& surface = scratch.Surface();
        const QImage image(reinterpret_cast<const uchar*>(surface.Row(0)), surface.Width(), surface.Height(),
                           qsizetype{surface.Stride()} * 4, QImage::Format_RGB32);
        painter.drawImage(QRect(0, 0, w, h), image);
    }
    PaintAdornments(painter, w, h);
}

// The caption and icon where the core puts them, without a face.
void PushFace::PaintBare(QPainter& painter, int width, int height) const
{
    QRect area(0, 0, width, height);
    const int room = FCore.TrailingRoom();
    if (FCore.IconRight()) area.setLeft(room);
    else area.setRight(width - room - 1);
    if (const QSize icon = IconDrawSize(); !icon.isEmpty()) {
        const int taken = icon.width() + TButtonCore::kIconInset;
        const int x = FCore.IconRight() ? area.right() + 1 - taken : area.left() + TButtonCore::kIconInset;
        const QIcon::Mode mode = FButton.isEnabled() ? QIcon::Normal : QIcon::Disabled;
        const QIcon::State state = FButton.isChecked() ? QIcon::On : QIcon::Off;
        painter.drawPixmap(QRect(QPoint(x, (height - icon.height()) / 2), icon),
                           FButton.icon().pixmap(icon, FButton.devicePixelRatioF(), mode, state));
        if (FCore.IconRight()) area.setRight(area.right() - taken);
        else area.setLeft(area.left() + taken);
    }
    const QPalette::ColorGroup group = FButton.isEnabled() ? QPalette::Active : QPalette::Disabled;
    painter.setPen(FButton.palette().color(group, QPalette::ButtonText));
    painter.setFont(FButton.font());
    painter.drawText(area, Qt::AlignCenter | Qt::TextShowMnemonic, FButton.text());
}

// What QPushButton shows beside its face: the default button's heavier frame, the focus where the look does not
// show it, and the menu indicator.
void PushFace::PaintAdornments(QPainter& painter, int width, int height) const
{
    const auto ring = [&](TColor colour) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(ToQColor(colour));
        const QRegion outer(0, 0, width, height), inner(kRingWidth, kRingWidth, width - 2 * kRingWidth,
                                                        height - 2 * kRingWidth);
        for (const QRect& part : outer.subtracted(inner)) painter.drawRect(part);
    };
    const EButtonState state = FCore.State();
    const bool flatAtRest = FButton.isFlat() && (state == bsNormal || state == bsFocused) && !FCore.Fading();
    if (FButton.hasFocus() && (state != bsFocused || flatAtRest)) ring(FCore.FrameColor(bsFocused));
    else if (FButton.isDefault() && !flatAtRest) ring(FCore.FrameColor(state));
    if (const int room = FCore.TrailingRoom(); room > 0) {
        QStyleOption arrow;
        arrow.initFrom(&FButton);
        const int side = std::min(room, height);
        const int x = FCore.IconRight() ? kRingWidth : width - kRingWidth - room;
        arrow.rect = QRect(x, (height - side) / 2, room, side);
        arrow.state &= ~(QStyle::State_MouseOver | QStyle::State_HasFocus);
        FButton.style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrow, &painter, &FButton);
    }
}

// Sizes --------------------------------------------------------------------------------------------------------

QSize PushFace::ContentSize() const
{
    // Layouts ask often; the caption is measured again only when it, the font, the icon or the menu changed.
    const QString caption = FButton.text();
    const QSize icon = IconDrawSize();
    const int room = MenuRoom();
    if (FMeasured.isValid() && caption == FMeasuredText && icon == FMeasuredIcon && room == FMeasuredRoom)
        return FMeasured;
    FMeasuredText = caption;
    FMeasuredIcon = icon;
    FMeasuredRoom = room;
    const TPoint size = FCore.ContentSize(caption.toStdString(), icon.width(), icon.height());
    FMeasured = QSize(size.X + room, size.Y);
    if (caption.isEmpty() && icon.isEmpty()) FMeasured.setHeight(QFontMetrics(FButton.font()).height());
    return FMeasured;
}

QSize PushFace::SizeHint() const
{
    QStyleOptionButton::ButtonFeatures features = QStyleOptionButton::None;
    if (FButton.isFlat()) features |= QStyleOptionButton::Flat;
    if (FButton.menu()) features |= QStyleOptionButton::HasMenu;
    if (FButton.autoDefault()) features |= QStyleOptionButton::AutoDefaultButton;
    if (FButton.isDefault()) features |= QStyleOptionButton::DefaultButton;
    const QSize content = ContentSize();
    const QStyle* style = FButton.style();
    // Layouts ask often, and a style's option costs more than the rest: the style is asked again only when
    // what it is given changed (the caption's emptiness and the icon's presence included).
    const bool captioned = !FButton.text().isEmpty(), iconed = !FButton.icon().isNull();
    if (FHint.isValid() && content == FHintContent && int(features) == FHintFeatures && style == FHintStyle &&
        captioned == FHintCaptioned && iconed == FHintIconed && FButton.iconSize() == FHintIconSize)
        return FHint;
    QStyleOptionButton option;
    option.initFrom(&FButton);
    option.features = features;
    option.text = FButton.text();
    option.icon = FButton.icon();
    option.iconSize = FButton.iconSize();
    FHint = style->sizeFromContents(QStyle::CT_PushButton, &option, content, &FButton);
    FHintContent = content;
    FHintFeatures = int(features);
    FHintStyle = style;
    FHintCaptioned = captioned;
    FHintIconed = iconed;
    FHintIconSize = FButton.iconSize();
    return FHint;
}

QSize PushFace::MinimumSizeHint() const
{
    const QSize content = ContentSize();
    return {content.width() + 2 * kMinimumMarginX, content.height() + 2 * kMinimumMarginY};
}

} // namespace lustrel
