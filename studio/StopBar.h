#pragma once
// The stops of one look's gradient on a bar from position 0 (left) to 1000 (right), edited by pointer and keys:
// drag a stop (one undo step), double-click or Insert to add one, Delete or a drag off the bar removes, arrows
// nudge the selected stop (Shift: by ten), Page Up/Down (or Ctrl+arrows) step between stops, Home/End select the
// first/last, Return opens its colour, a colour dropped on a stop colours it. It draws what the button draws:
// nothing outside the first and last stop.

#include "DesignDocument.h"

#include <QWidget>

namespace studio {

class StopBar : public QWidget {
    Q_OBJECT

public:
    StopBar(DesignDocument& document, EButtonState look, QWidget* parent = nullptr);

    EButtonState Look() const { return FLook; }
    // The selected stop, or -1.
    int Selected() const { return FSelected; }
    void SetSelected(int index);

    QSize sizeHint() const override { return {160, 40}; }
    QSize minimumSizeHint() const override { return {80, 40}; }

signals:
    void SelectionChanged(int index);
    // Return, Space or F2 on the selected stop: its colour is to be picked.
    void ColorRequested(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    const LookDesign& Design() const { return FDocument.Design().Look(FLook); }
    QRect BarRect() const;
    int XOf(int32_t position) const;
    int32_t PositionAt(int x) const;
    int StopAt(QPoint point) const; // -1 for none
    bool OffTheBar(QPoint point) const;
    // The row a handle hangs in: a handle that would cover its left neighbour's hangs one row lower.
    std::vector<int> HandleRows() const;
    void DescribeDirection();

    DesignDocument& FDocument;
    EButtonState FLook;
    int FSelected = -1;
    int FGesture = 0;        // the drag or the held arrow key under way
    bool FDragging = false;
    bool FDraggedOff = false;
    int FGrabOffset = 0;
};

} // namespace studio
