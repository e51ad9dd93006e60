#pragma once
// The hover fade and the click shadow tick by tick, drawn by the render tool's code on a clock of its own, and a
// view that scrubs through them.

#include "Design.h"

#include <QImage>
#include <QString>
#include <QWidget>

#include <vector>

class QComboBox;
class QLabel;
class QSlider;
class QTimer;

namespace studio {

enum class Motion { HoverFade, ClickShadow };

struct MotionFrame {
    QImage Image;
    QString Label;
};

// The fade: its ticks as the button shows them. The shadow: its window after each of its ticks, placed
// against the button's outline over the form's colour, then the tick that ends it. Raises Exception
// when the button shows no such motion (a disabled button has no shadow).
std::vector<MotionFrame> MotionFrames(const ButtonDesign& design, Motion motion);

class SlowMotionView : public QWidget {
    Q_OBJECT

public:
    explicit SlowMotionView(QWidget* parent = nullptr);

    // The frames are made again once the design rests (or just after the view is next painted).
    void SetDesign(const ButtonDesign& design);
    int FrameCount() const { return int(FFrames.size()); }
    // Makes the frames now if they wait to be made.
    void MakePendingFrames();

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void Remake();
    void ShowTick(int tick);

    ButtonDesign FDesign;
    bool FStale = true;
    bool FPaintedSinceShown = false;
    std::vector<MotionFrame> FFrames;
    QTimer* FRemakeTimer = nullptr;
    QComboBox* FMotion = nullptr;
    QSlider* FTick = nullptr;
    QLabel* FPicture = nullptr;
    QLabel* FCaption = nullptr;
};

} // namespace studio
