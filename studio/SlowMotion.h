#pragma once
// The hover fade and the click shadow tick by tick, drawn by the render tool's code on a clock of its own, and a
// view that scrubs through them.

#include "Design.h"

#include <QImage>
#include <QString>
#include <QWidget>

#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSlider;
class QTimer;

namespace studio {

enum class Motion { HoverFade, ClickShadow };

struct MotionFrame {
    QImage Image;
    QString Label;
    int TimeMs = 0; // after the motion starts (the hover enters, the click is released)
};

// Played back, each tick shows this many times longer than the button shows it.
constexpr int kSlowMotionFactor = 20;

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
    int Tick() const;
    QString Caption() const;
    // Playing steps one tick per kSlowMotionFactor x the button's tick interval; at the last tick it stops, or
    // starts again from the first when looping.
    void SetPlaying(bool playing);
    bool IsPlaying() const;
    void SetLooping(bool looping);
    // One step of the playback, as its timer takes it.
    void Step();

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
    QPushButton* FPlay = nullptr;
    QCheckBox* FLoop = nullptr;
    QTimer* FPlayTimer = nullptr;
    QLabel* FPicture = nullptr;
    QLabel* FCaption = nullptr;
};

} // namespace studio
