/*
 * Draws one look's gradient with a handle for each stop, and turns mouse, keyboard and dropped
 * colours into edits of the document. The stops are read from the design whenever they are needed,
 * and the document's Changed signal brings the redraw and keeps the selection in range. XOf and
 * PositionAt convert between stop positions and pixels; painting and hit testing share XOf and
 * HandleRows, so a handle is hit where it is seen. A drag runs from press through moves to release
 * under one gesture, which makes it a single undo step. FSelected is -1 while no stop is selected.
 */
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
constexpr int kRowDrop = kHandleHeight / 2; // how much lower a handle hangs that would cover its neighbour
constexpr int kCoarseStep = 10;

} // namespace

StopBar::StopBar(DesignDocument& document, EButtonState look, QWidget* parent)
    : QWidget(parent), FDocument(document), FLook(look)
{
    setFocusPolicy(Qt::StrongFocus);
    setAcceptDrops(true);
    setAccessibleName(tr("%1 gradient stops").arg(QString::fromLatin1(LookName(look))));
    DescribeDirection();
    // Stops can also vanish through edits made elsewhere, so a selection past the end moves to the
    // last stop, or to -1 when there is none.
    connect(&document, &DesignDocument::Changed, this, [this] {
        if (FSelected >= int(Design().Stops.size())) SetSelected(int(Design().Stops.size()) - 1);
        DescribeDirection();
        update();
    });
}

void StopBar::DescribeDirection()
{
    const QString ends = Design().Horizontal ? tr("The bar's left end is the button's left edge.")
                                             : tr("The bar's left end is the button's top edge.");
    const QString keys = tr("Double-click or Insert adds a stop, Delete removes the selected one; arrows move it, "
                            "Shift by ten; Page Up and Page Down step between stops, Home and End to the first "
                            "and last; Return picks its colour. Outside the first and last stop nothing is drawn.");
    // This runs on each change of the document, but the text differs only when the gradient's
    // direction does; the tooltip serves as the record of what was set last.
    if (toolTip() != ends + QLatin1Char('\n') + keys) {
        setToolTip(ends + QLatin1Char('\n') + keys);
        setAccessibleDescription(ends + QLatin1Char(' ') + keys);
    }
}

void StopBar::SetSelected(int index)
{
    // With no stops the upper bound is -1 too, so any index becomes "none".
    index = std::clamp(index, -1, int(Design().Stops.size()) - 1);
    if (index == FSelected) return;
    FSelected = index;
    update();
    emit SelectionChanged(index);
}

QRect StopBar::BarRect() const
{
    // Leaves room below for a handle hung in the lower row. At 212x60 the bar is 200x38 at 6,2 and
    // ends at y 39; a lower handle then covers y 47 to 58.
    return QRect(kMargin, 2, width() - 2 * kMargin, height() - kHandleHeight - kRowDrop - 4);
}

int StopBar::XOf(int32_t position) const
{
    const QRect bar = BarRect();
    // Multiplied in 64 bits before dividing, so the product cannot overflow. The last position
    // falls on the bar's last pixel, hence width - 1.
    return bar.left() + int(int64_t{position} * (bar.width() - 1) / kLastPosition);
}

int32_t StopBar::PositionAt(int x) const
{
    const QRect bar = BarRect();
    // At least 1, as a very narrow widget would otherwise divide by zero. Adding half the span
    // rounds to the nearest position, and a pointer beyond either end is clamped.
    const int span = std::max(1, bar.width() - 1);
    return ClampPosition((int64_t{x - bar.left()} * kLastPosition + span / 2) / span);
}

std::vector<int> StopBar::HandleRows() const
{
    const std::vector<GradientStop>& stops = Design().Stops;
    std::vector<int> rows(stops.size(), 0);
    // A handle drops only if its left neighbour has not: stops at x 10, 13 and 16 get rows 0, 1
    // and 0. This compares neighbours, so it relies on the stops being in order of position.
    for (size_t i = 1; i < stops.size(); ++i)
        if (XOf(stops[i].Position) - XOf(stops[i - 1].Position) < kMargin && rows[i - 1] == 0) rows[i] = 1;
    return rows;
}

int StopBar::StopAt(QPoint point) const
{
    // The nearest handle within reach, a handle in the row under the pointer first; the later one on a tie, as
    // it is drawn on top.
    const int lowerRow = BarRect().bottom() + 2 + kRowDrop + kHandleHeight / 2;
    const int row = point.y() >= lowerRow ? 1 : 0;
    const std::vector<int> rows = HandleRows();
    // The start value of 14 is above the largest possible distance, 6 + 7 = 13, so any handle
    // within reach beats it.
    int best = -1, bestDistance = 2 * (kMargin + 1);
    const std::vector<GradientStop>& stops = Design().Stops;
    for (size_t i = 0; i < stops.size(); ++i) {
        const int x = std::abs(point.x() - XOf(stops[i].Position));
        if (x > kMargin) continue;
        // The other row costs 7, more than the reach of 6, so a handle in the pointer's row wins
        // even when one in the other row is nearer.
        const int distance = x + (rows[i] == row ? 0 : kMargin + 1);
        if (distance <= bestDistance) best = int(i), bestDistance = distance;
    }
    return best;
}

bool StopBar::OffTheBar(QPoint point) const
{
    // Counted from the widget's edges: at a height of 60 the stop is let go above y -30 or below y
    // 90.
    return point.y() < -kDragOffDistance || point.y() > height() + kDragOffDistance;
}

void StopBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect bar = BarRect();
    const std::vector<GradientStop>& stops = Design().Stops;
    // Outside its first and last stop the button draws no gradient and what lies behind it shows: hatched here.
    painter.fillRect(bar, palette().color(QPalette::Window));
    // The pattern paints only its lines, so the plain fill before it has to supply the ground.
    painter.fillRect(bar, QBrush(palette().color(QPalette::Mid), Qt::BDiagPattern));
    if (!stops.empty()) {
        // Spans the whole bar, not just the stops, so that each colour lands at the x its handle
        // gets from XOf.
        QLinearGradient gradient(bar.left(), 0, bar.right(), 0);
        for (const GradientStop& stop : stops)
            gradient.setColorAt(std::clamp(stop.Position, kFirstPosition, kLastPosition) / double(kLastPosition),
                                ToQColor(stop.Color));
        const int left = XOf(stops.front().Position), right = XOf(stops.back().Position);
        painter.fillRect(QRect(left, bar.top(), right - left + 1, bar.height()), gradient);
    }
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(bar.adjusted(0, 0, -1, -1));

    const std::vector<int> rows = HandleRows();
    for (size_t i = 0; i < stops.size(); ++i) {
        const bool selected = int(i) == FSelected;
        if (selected && FDragging && FDraggedOff) continue; // shown as gone: letting go removes it
        const int x = XOf(stops[i].Position);
        const int top = bar.bottom() + 2 + rows[i] * kRowDrop;
        // A thin line ties a lowered handle to the bar: with the bar ending at y 39 it covers 40
        // to 46, and the handle's tip is at 47.
        if (rows[i]) painter.fillRect(QRect(x, bar.bottom() + 1, 1, kRowDrop + 1), palette().color(QPalette::Text));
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
    // Keeps the stop from jumping to the pointer: a handle at x 100 grabbed at 103 gives 3, and a
    // move to 113 then puts it at 110.
    FGrabOffset = event->position().toPoint().x() - XOf(Design().Stops[size_t(stop)].Position);
}

void StopBar::mouseMoveEvent(QMouseEvent* event)
{
    if (!FDragging || FSelected < 0) return;
    const QPoint point = event->position().toPoint();
    // The only stop left cannot be dragged off. While a stop is off the bar it is not moved, so it
    // stays in the document at its last place until the release.
    FDraggedOff = OffTheBar(point) && Design().Stops.size() > 1;
    if (!FDraggedOff) {
        // A stop dragged past a neighbour can change its index, so the selection takes the one
        // MoveStop returns.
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
        // Cleared before the removal, so that the Changed handler has no selection to shift to
        // another stop. The signal is then sent by hand, as SetSelected would see no difference
        // and stay silent.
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
    // Only the handles below the bar are excluded: a double-click inside the bar adds a stop even
    // right above an existing one.
    if (StopAt(point) >= 0 && BarRect().bottom() < point.y()) return; // on a handle
    SetSelected(int(FDocument.AddStop(FLook, PositionAt(point.x()))));
}

void StopBar::keyPressEvent(QKeyEvent* event)
{
    const int count = int(Design().Stops.size());
    const int step = event->modifiers() & Qt::ShiftModifier ? kCoarseStep : 1;
    const bool control = event->modifiers() & Qt::ControlModifier;
    switch (event->key()) {
    // With nothing selected, -1, both page keys go to the first stop.
    case Qt::Key_PageUp: SetSelected(std::max(0, FSelected - 1)); break;
    case Qt::Key_PageDown: SetSelected(std::min(count - 1, FSelected + 1)); break;
    case Qt::Key_Left:
    case Qt::Key_Right: {
        if (control) {
            SetSelected(event->key() == Qt::Key_Left ? std::max(0, FSelected - 1) : std::min(count - 1, FSelected + 1));
            break;
        }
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
    case Qt::Key_Insert:
    case Qt::Key_Plus: {
        // Halfway to the next stop (or the previous one for the last), with the colour shown there.
        const int at = std::max(FSelected, 0);
        const std::vector<GradientStop>& stops = Design().Stops;
        int32_t position = kLastPosition / 2;
        // A lone stop has no neighbour to meet halfway, so the new one goes to the end farther
        // from it.
        if (count == 1) position = stops[0].Position < kLastPosition / 2 ? kLastPosition : kFirstPosition;
        else if (at + 1 < count) position = (stops[size_t(at)].Position + stops[size_t(at) + 1].Position) / 2;
        else position = (stops[size_t(at) - 1].Position + stops[size_t(at)].Position) / 2;
        SetSelected(int(FDocument.AddStop(FLook, position)));
        break;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
    case Qt::Key_F2:
        if (FSelected >= 0) emit ColorRequested(FSelected);
        break;
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
        // The selection stays at the same index, now the following stop, or moves to the new last
        // one: removing index 2 of 3 selects 1.
        if (FSelected >= 0 && FDocument.RemoveStop(FLook, size_t(FSelected)))
            SetSelected(std::min(FSelected, int(Design().Stops.size()) - 1));
        break;
    // Keys not handled here go to the base class and are not accepted below. The handled ones are
    // accepted even when they changed nothing, so they do not travel on to the parent.
    default: QWidget::keyPressEvent(event); return;
    }
    event->accept();
}

void StopBar::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    // Either way SelectionChanged goes out, since moving from -1 to 0 emits it inside SetSelected.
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
    // The drag was accepted for the whole widget, so a drop away from any handle still arrives
    // here and is ignored; it adds no stop.
    if (stop < 0 || !color.isValid()) return;
    FDocument.SetStopColor(FLook, size_t(stop), FromQColor(color));
    SetSelected(stop);
    event->acceptProposedAction();
}

} // namespace studio
