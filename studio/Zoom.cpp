/*
 * Shows a chosen widget enlarged inside a scroll area. A grab runs in two steps: DevicePixels
 * renders the widget into an image over the background colour, then Magnified blows that image up
 * by a whole factor. A new source, factor or background leads to Regrab directly, while paint and
 * resize events of the watched widget reach it through a zero-length timer. FGrabbing and
 * FScheduled keep that second path from feeding itself or piling up.
 */
#include "Zoom.h"
#include "NamedComboBox.h"

#include <QColorDialog>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPixmap>
#include <QScrollArea>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace studio {

const QColor ZoomView::kLight(0xFF, 0xFF, 0xFF);
const QColor ZoomView::kDark(0x20, 0x20, 0x20);

QImage Magnified(const QImage& image, int factor)
{
    factor = std::clamp(factor, 1, kMaxZoom);
    // One 32-bit format on both sides lets the loop copy whole pixels as QRgb, whatever format
    // came in.
    const QImage source = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage result(source.width() * factor, source.height() * factor, QImage::Format_ARGB32_Premultiplied);
    result.setDevicePixelRatio(image.devicePixelRatio());
    for (int y = 0; y < result.height(); ++y) {
        const auto* from = reinterpret_cast<const QRgb*>(source.constScanLine(y / factor));
        auto* to = reinterpret_cast<QRgb*>(result.scanLine(y));
        // Integer division picks the source pixel: at factor 4, x 0 to 3 read pixel 0 and x 4 to 7
        // read pixel 1.
        for (int x = 0; x < result.width(); ++x) to[x] = from[x / factor];
    }
    return result;
}

QImage DevicePixels(QWidget& widget, const QColor& background)
{
    const qreal ratio = widget.devicePixelRatioF();
    // toSize() rounds, so a 75 x 25 widget at ratio 1.5 gets 113 x 38 pixels.
    QImage image((QSizeF(widget.size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(background);
    // Without the window's background, what the widget's mask leaves out stays the background.
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

ZoomView::ZoomView(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* controls = new QGridLayout;
    FSourceBox = new NamedComboBox(tr("Zoom into"), this);
    FFactorBox = new QSpinBox(this);
    FFactorBox->setRange(1, kMaxZoom);
    FFactorBox->setSuffix(QStringLiteral("\u00D7"));
    FFactorBox->setValue(4);
    FFactorBox->setAccessibleName(tr("Zoom factor"));
    FBackgroundBox = new NamedComboBox(tr("Zoom background"), this);
    FBackgroundBox->addItems({tr("Light"), tr("Dark"), tr("Chosen...")});
    controls->addWidget(FSourceBox, 0, 0, 1, 2);
    controls->addWidget(FFactorBox, 1, 0);
    controls->addWidget(FBackgroundBox, 1, 1);
    layout->addLayout(controls);
    auto* scroll = new QScrollArea(this);
    scroll->setAccessibleName(tr("Zoomed button"));
    scroll->setAlignment(Qt::AlignCenter);
    scroll->setMinimumSize(120, 60);
    FPicture = new QLabel(scroll);
    FPicture->setAccessibleName(tr("Zoomed pixels"));
    scroll->setWidget(FPicture);
    scroll->setWidgetResizable(false);
    layout->addWidget(scroll, 1);
    // Connected last, because setting the first values above would otherwise call Regrab before
    // FPicture exists.
    connect(FSourceBox, &QComboBox::currentIndexChanged, this, &ZoomView::SetSource);
    connect(FFactorBox, &QSpinBox::valueChanged, this, &ZoomView::Regrab);
    connect(FBackgroundBox, &QComboBox::activated, this, &ZoomView::BackgroundChosen);
}

void ZoomView::SetSources(const std::vector<Source>& sources)
{
    FSources = sources;
    // Clearing and refilling the box moves its current index; unblocked, each move would call
    // SetSource.
    const QSignalBlocker blocker(FSourceBox);
    FSourceBox->clear();
    for (const Source& source : sources) FSourceBox->addItem(source.Title);
    SetSource(0);
}

void ZoomView::SetSource(int index)
{
    if (FWatched) FWatched->removeEventFilter(this);
    // An index outside the list, such as the -1 of an empty box, leaves nothing watched, and
    // Regrab then clears the picture.
    FWatched = index >= 0 && size_t(index) < FSources.size() ? FSources[size_t(index)].Widget : nullptr;
    if (FSourceBox->currentIndex() != index) FSourceBox->setCurrentIndex(index);
    if (FWatched) FWatched->installEventFilter(this);
    Regrab();
}

void ZoomView::SetFactor(int factor)
{
    FFactorBox->setValue(factor);
}

void ZoomView::SetBackground(const QColor& color)
{
    FBackground = color;
    // Moving the box from code doesn't emit activated(), so index 2 opens no colour dialog here.
    FBackgroundBox->setCurrentIndex(color == kLight ? 0 : color == kDark ? 1 : 2);
    Regrab();
}

void ZoomView::BackgroundChosen(int index)
{
    if (index == 0) return SetBackground(kLight);
    if (index == 1) return SetBackground(kDark);
    const QColor chosen = QColorDialog::getColor(FBackground, this, tr("Zoom background"));
    // A cancelled dialog returns an invalid colour; setting the old background again puts the box
    // back on its entry.
    SetBackground(chosen.isValid() ? chosen : FBackground);
}

bool ZoomView::eventFilter(QObject* watched, QEvent* event)
{
    // A repaint of the button (a fade's tick, a design changed) is followed once the event loop is free; the
    // grab paints the button itself, which must not start another.
    if (watched == FWatched && !FGrabbing && (event->type() == QEvent::Paint || event->type() == QEvent::Resize))
        ScheduleRegrab();
    return QWidget::eventFilter(watched, event);
}

// Several events before the timer fires share one grab.
void ZoomView::ScheduleRegrab()
{
    if (FScheduled) return;
    FScheduled = true;
    QTimer::singleShot(0, this, &ZoomView::Regrab);
}

void ZoomView::Regrab()
{
    // Cleared before the grab so that later repaints can schedule the next one.
    FScheduled = false;
    if (!FWatched) {
        FShown = QImage();
        FPicture->clear();
        return;
    }
    FGrabbing = true;
    FShown = Magnified(DevicePixels(*FWatched, FBackground), FFactorBox->value());
    FGrabbing = false;
    FPicture->setPixmap(QPixmap::fromImage(FShown));
    // The scroll area isn't allowed to resize its widget, so the label must be fitted to each new
    // picture.
    FPicture->resize(FPicture->sizeHint());
}

} // namespace studio
