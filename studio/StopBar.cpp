#include "StopBar.h"
#include "Colors.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace studio {

namespace {

constexpr int kMargin = 6;        // room for half a handle at either end
constexpr int kHandleHeight = 12;
constexpr int kDragOffDistance = 30; // this far above or below the bar a dragged stop is let go of

} // namespace

StopBar::StopBar(DesignDocument& document, EButtonState look, QWidget* parent)
    : QWidget(parent), FDocument(document), FLook(look)
{
    setFocusPolicy(Qt::StrongFocus);
    setAcceptDrops(true);
    setAccessibleName(tr("%1 gradient stops").arg(QString::fromLatin1(LookName(look))));
    setAccessibleDescription(tr("Arrows move the selected stop, Shift by ten; Home and End select the first and "
                                "last stop; Delete removes it; double-click adds one"));
    connect(&document, &DesignDocument::Changed, this, [this] {
        if (FSelected >= int(Design().Stops.size())) SetSelected(int(Design().Stops.size()) - 1);
        update();
    });
}

void StopBar::SetSelected(int index)
{
    index = std::clamp(index, -1, int(Design().Stops.size()) - 1);
    if (index == FSelected) return;
    FSelected = index;
    update();
    emit SelectionChanged(index);
}

QRect StopBar::BarRect() const
{
    return QRect(kMargin, 2, width() - 2 * kMargin, height() - kHandleHeight - 4);
}

int StopBar::XOf(int32_t position) const
{
    const QRect bar = BarRect();
    return bar.left() + int(int64_t{position} * (bar.width() - 1) / kLastPosition);
}

int32_t StopBar::PositionAt(int x) const
{
    const QRect bar = BarRect();
    const int span = std::max(1, bar.width() - 1);
    return ClampPosition((int64_t{x - bar.left()} * kLastPosition + span / 2) / span);
}

int StopBar::StopAt(QPoint point) const
{
    // The nearest handle within reach; the later one on a tie, as it is drawn on top.
    int best = -1, bestDistance = kMargin + 1;
    const std::vector<GradientStop>& stops = Design().Stops;
    for (size_t i = 0; i < stops.size(); ++i) {
        const int distance = std::abs(point.x() - XOf(stops[i].Position));
        if (distance <= bestDistance) best = int(i), bestDistance = distance;
    }
    return best;
}

bool StopBar::OffTheBar(QPoint point) const
{
    return point.y() < -kDragOffDistance || point.y() > height() + kDragOffDistance;
}

void StopBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect bar = BarRect();
    const std::vector<GradientStop>& stops = Design().Stops;
    if (!stops.empty()) {
        QLinearGradient gradient(bar.left(), 0, bar.right(), 0);
        for (const GradientStop& stop : stops)
            gradient.setColorAt(std::clamp(stop.Position, kFirstPosition, kLastPosition) / double(kLastPosition),
                                ToQColor(stop.Color));
        painter.fillRect(bar, gradient);
    }
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(bar.adjusted(0, 0, -1, -1));

    for (size_t i = 0; i < stops.size(); ++i) {
        const bool selected = int(i) == FSelected;
        if (selected && FDragging && FDraggedOff) continue; // shown as gone: letting go removes it
        const int x = XOf(stops[i].Position);
        const int top = bar.bottom() + 2;
        const QPolygon handle({QPoint(x, top), QPoint(x + kMargin - 1, top + kHandleHeight - 1),
                               QPoint(x - kMargin + 1, top + kHandleHeight - 1)});
        painter.setBrush(ToQColor(stops[i].Color));
        painter.setPen(QPen(selected ? palette().color(QPalette::Highlight) : palette().color(QPalette::Text),
                            selected ? 2 : 1));
        painter.drawPolygon(handle);
    }
    if (hasFocus()) {
        painter.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

void StopBar::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return;
    const int stop = StopAt(event->position().toPoint());
    SetSelected(stop);
    if (stop < 0) return;
    FDragging = true;
    FDraggedOff = false;
    FGesture = FDocument.BeginGesture();
    FGrabOffset = event->position().toPoint().x() - XOf(Design().Stops[size_t(stop)].Position);
}

void StopBar::mouseMoveEvent(QMouseEvent* event)
{
    if (!FDragging || FSelected < 0) return;
    const QPoint point = event->position().toPoint();
    FDraggedOff = OffTheBar(point) && Design().Stops.size() > 1;
    if (!FDraggedOff) {
        const size_t index =
            FDocument.MoveStop(FLook, size_t(FSelected), PositionAt(point.x() - FGrabOffset), FGesture);
        FSelected = int(index);
    }
    update();
}

void StopBar::mouseReleaseEvent(QMouseEvent* event)
{
    if (!FDragging || event->button() != Qt::LeftButton) return;
    FDragging = false;
    if (FDraggedOff && FSelected >= 0) {
        // Part of the drag's step: undo brings the stop back where the drag began.
        const int index = FSelected;
        FSelected = -1;
        FDocument.RemoveStop(FLook, size_t(index), FGesture);
        emit SelectionChanged(-1);
    }
    FDraggedOff = false;
    update();
}

void StopBar::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return;
    const QPoint point = event->position().toPoint();
    if (StopAt(point) >= 0 && BarRect().bottom() < point.y()) return; // on a handle
    SetSelected(int(FDocument.AddStop(FLook, PositionAt(point.x()))));
}

void StopBar::keyPressEvent(QKeyEvent* event)
{
    const int count = int(Design().Stops.size());
    const int step = event->modifiers() & Qt::ShiftModifier ? 10 : 1;
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right: {
        if (FSelected < 0) {
            SetSelected(0);
            break;
        }
        // A held key is one step.
        if (!event->isAutoRepeat() || !FGesture) FGesture = FDocument.BeginGesture();
        const int32_t position = Design().Stops[size_t(FSelected)].Position;
        const int32_t target = position + (event->key() == Qt::Key_Left ? -step : step);
        SetSelected(int(FDocument.MoveStop(FLook, size_t(FSelected), target, FGesture)));
        break;
    }
    case Qt::Key_Home: SetSelected(count > 0 ? 0 : -1); break;
    case Qt::Key_End: SetSelected(count - 1); break;
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
        if (FSelected >= 0 && FDocument.RemoveStop(FLook, size_t(FSelected)))
            SetSelected(std::min(FSelected, int(Design().Stops.size()) - 1));
        break;
    default: QWidget::keyPressEvent(event); return;
    }
    event->accept();
}

void StopBar::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    if (FSelected < 0 && !Design().Stops.empty()) SetSelected(0);
    else emit SelectionChanged(FSelected); // the stop table follows the bar that has the focus
}

void StopBar::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasColor()) event->acceptProposedAction();
}

void StopBar::dropEvent(QDropEvent* event)
{
    const int stop = StopAt(event->position().toPoint());
    const QColor color = qvariant_cast<QColor>(event->mimeData()->colorData());
    if (stop < 0 || !color.isValid()) return;
    FDocument.SetStopColor(FLook, size_t(stop), FromQColor(color));
    SetSelected(stop);
    event->acceptProposedAction();
}

} // namespace studio
