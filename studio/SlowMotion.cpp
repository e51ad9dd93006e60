/*
 * Makes the frames of a hover fade or a click shadow and lets the user scrub or play them.
 * MotionFrames writes the design as a form description, has the render code run it and labels each
 * resulting picture. In the view, SetDesign only marks the frames stale; Remake makes them, set
 * off by the rest timer, the first paint after showing, a newly picked motion or the start of
 * playback. The slider holds the current tick, and moving it, by hand or through Step, shows the
 * frame by way of ShowTick.
 */
#include "SlowMotion.h"
#include "NamedComboBox.h"
#include "FormFile.h"

#include <Render.h>

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>

namespace studio {

namespace {

const std::string kButton = "Lustrel1";
constexpr int kMargin = 4;

// The pixel's alpha is ignored, so the colour comes out opaque.
QColor FromPixel(uint32_t pixel)
{
    return QColor::fromRgb(pixel);
}

// Both motions show their first frame one tick after they start, and one more each tick after.
void StampTimes(std::vector<MotionFrame>& frames)
{
    for (size_t i = 0; i < frames.size(); ++i) {
        frames[i].TimeMs = int(i + 1) * lustrel::kAnimationInterval;
    }
}

} // namespace

std::vector<MotionFrame> MotionFrames(const ButtonDesign& design, Motion motion)
{
    const std::string description = FormText(kButton, design);
    std::vector<MotionFrame> frames;
    if (motion == Motion::HoverFade) {
        for (render::Frame& frame : render::HoverFrames(description, kButton))
            frames.push_back({std::move(frame.Image), QString::fromStdString(frame.Label) +
                                                          QStringLiteral(" of %1").arg(kHoverTicks)});
        StampTimes(frames);
        return frames;
    }

    // A real click comes with the pointer on the button, its fade done: the shadow takes the hover look. The
    // stage presses without a pointer, and the press gives the focus, so it is given a button whose normal and
    // focused looks are the hover look.
    ButtonDesign clicked = design;
    clicked.Look(lustrel::bsNormal) = design.Look(lustrel::bsHover);
    clicked.Look(lustrel::bsFocused) = design.Look(lustrel::bsHover);
    const std::string clickedDescription = FormText(kButton, clicked);
    const std::vector<render::Frame> shadow = render::ShadowFrames(clickedDescription, kButton);
    render::Stage stage(clickedDescription, kButton);
    const double ratio = stage.Ratio();
    const QRect button(0, 0, design.Options.Width, design.Options.Height);
    QRect area = button;
    // All the pictures share one area, the union of the button and every place of the shadow, so
    // the button holds still while the shadow moves. A 100x30 button with a 110x40 shadow at -5,-5
    // gives 110x40, and 118x48 with the margin.
    for (const render::Frame& frame : shadow) area |= frame.Rect;
    area.adjust(-kMargin, -kMargin, kMargin, kMargin);
    const QColor form = FromPixel(stage.FormPixel());
    const int lastTick = kShadowTicks;
    const auto picture = [&](const render::Frame* frame) {
        // Sized in device pixels: 118x48 at a ratio of 1.5 makes 177x72. With the ratio set on the
        // image, the painter still works in the button's own units.
        QImage image((area.size().toSizeF() * ratio).toSize(), QImage::Format_RGB32);
        image.setDevicePixelRatio(ratio);
        image.fill(form);
        QPainter painter(&image);
        painter.translate(-area.topLeft());
        if (frame) painter.drawImage(frame->Rect.topLeft(), frame->Image);
        painter.setPen(QPen(Qt::black, 0, Qt::DashLine));
        // A one-pixel outline from drawRect reaches one pixel beyond the given width and height,
        // hence the -1.
        painter.drawRect(button.adjusted(0, 0, -1, -1));
        return image;
    };
    for (const render::Frame& frame : shadow)
        frames.push_back({picture(&frame), QStringLiteral("%1 of %2: opacity %3, at %4,%5, %6x%7")
                                               .arg(QString::fromStdString(frame.Label))
                                               .arg(lastTick)
                                               .arg(frame.Alpha)
                                               .arg(frame.Rect.x())
                                               .arg(frame.Rect.y())
                                               .arg(frame.Rect.width())
                                               .arg(frame.Rect.height())});

    // The tick after the last frame, on a stage of its own: the window is gone, or the label says it is not.
    stage.Press();
    stage.Release();
    stage.Clock().Advance(render::kTickMs * uint32_t(lastTick));
    // One arg is enough for both numbers, as QString replaces every %1 with it.
    frames.push_back({picture(nullptr), stage.Button().ShadowWnd()
                                            ? QStringLiteral("tick %1 of %1: the shadow still shows").arg(lastTick)
                                            : QStringLiteral("tick %1 of %1: the shadow has ended").arg(lastTick)});
    StampTimes(frames);
    return frames;
}

SlowMotionView::SlowMotionView(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    auto* controls = new QHBoxLayout;
    FMotion = new NamedComboBox(tr("Slow motion animation"), this);
    // Remake goes by the index, where 1 means the click shadow, so the order of these items
    // matters.
    FMotion->addItems({tr("Hover fade"), tr("Click shadow")});
    FTick = new QSlider(Qt::Horizontal, this);
    FTick->setAccessibleName(tr("Slow motion tick"));
    FTick->setPageStep(1);
    controls->addWidget(FMotion);
    controls->addWidget(FTick, 1);
    layout->addLayout(controls);
    auto* playback = new QHBoxLayout;
    FPlay = new QPushButton(tr("Play"), this);
    FPlay->setCheckable(true);
    FPlay->setAccessibleName(tr("Play slow motion"));
    FLoop = new QCheckBox(tr("Loop"), this);
    FLoop->setAccessibleName(tr("Loop slow motion"));
    playback->addWidget(FPlay);
    playback->addWidget(FLoop);
    playback->addWidget(new QLabel(tr("1/%1 speed").arg(kSlowMotionFactor), this), 1);
    layout->addLayout(playback);
    FPlayTimer = new QTimer(this);
    FPlayTimer->setInterval(kSlowMotionFactor * lustrel::kAnimationInterval);
    connect(FPlayTimer, &QTimer::timeout, this, &SlowMotionView::Step);
    connect(FPlay, &QPushButton::toggled, this, &SlowMotionView::SetPlaying);
    FPicture = new QLabel(this);
    FPicture->setAlignment(Qt::AlignCenter);
    FPicture->setAccessibleName(tr("Slow motion frame"));
    FPicture->setMinimumHeight(60);
    layout->addWidget(FPicture, 1);
    FCaption = new QLabel(this);
    FCaption->setAccessibleName(tr("Slow motion tick and shadow place"));
    layout->addWidget(FCaption);
    // A drag changes the design many times a second; the frames follow once it rests.
    FRemakeTimer = new QTimer(this);
    FRemakeTimer->setSingleShot(true);
    FRemakeTimer->setInterval(150);
    connect(FRemakeTimer, &QTimer::timeout, this, &SlowMotionView::Remake);
    // activated comes from the user's choice, not from code setting the index. It is answered at
    // once, without the wait a changing design gets.
    connect(FMotion, &QComboBox::activated, this, [this] { Remake(); });
    connect(FTick, &QSlider::valueChanged, this, &SlowMotionView::ShowTick);
}

int SlowMotionView::Tick() const
{
    return FTick->value();
}

QString SlowMotionView::Caption() const
{
    return FCaption->text();
}

void SlowMotionView::SetPlaying(bool playing)
{
    // When code calls this, setChecked emits toggled, which calls SetPlaying again. The inner call
    // finds the button already in step, so the two do not go on calling each other.
    if (FPlay->isChecked() != playing) FPlay->setChecked(playing);
    FPlay->setText(playing ? tr("Pause") : tr("Play"));
    if (!playing) return FPlayTimer->stop();
    // Done before FrameCount is used below, which would otherwise count an older design's frames,
    // or none.
    MakePendingFrames();
    // Played from the end, it starts again.
    if (FTick->value() >= FrameCount()) FTick->setValue(1);
    FPlayTimer->start();
}

bool SlowMotionView::IsPlaying() const
{
    return FPlayTimer->isActive();
}

void SlowMotionView::SetLooping(bool looping)
{
    FLoop->setChecked(looping);
}

void SlowMotionView::Step()
{
    if (FTick->value() < FrameCount()) FTick->setValue(FTick->value() + 1);
    else if (FLoop->isChecked()) FTick->setValue(1);
    // Playback ends on reaching the last tick, not one interval later: with 10 frames, the step
    // from 9 to 10 stops it. When looping, 10 stays for its interval and the next step goes to 1.
    // With no frames the first step stops it.
    if (FTick->value() >= FrameCount() && !FLoop->isChecked()) SetPlaying(false);
}

void SlowMotionView::SetDesign(const ButtonDesign& design)
{
    FDesign = design;
    FStale = true;
    // Starting a running timer begins its 150 ms anew, so a quick run of changes makes frames
    // once, after the last. A hidden view just stays stale until it is shown and painted.
    if (isVisible()) FRemakeTimer->start();
}

void SlowMotionView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    FPaintedSinceShown = false;
}

void SlowMotionView::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    // Making the frames takes longer than opening the window: they follow its first paint instead of delaying it.
    if (!FPaintedSinceShown && FStale) QTimer::singleShot(0, this, &SlowMotionView::MakePendingFrames);
    // Later repaints queue nothing more; a design changed while the view is visible goes through
    // the timer.
    FPaintedSinceShown = true;
}

void SlowMotionView::MakePendingFrames()
{
    // Tested again here because the frames may have been made between the queuing of this call and
    // its turn.
    if (FStale) Remake();
}

void SlowMotionView::Remake()
{
    // Cleared before the attempt, so a design that fails is not tried again until it is set anew
    // or a motion is picked.
    FStale = false;
    FRemakeTimer->stop();
    const int tick = FTick->value();
    try {
        FFrames = MotionFrames(FDesign, FMotion->currentIndex() == 1 ? Motion::ClickShadow : Motion::HoverFade);
    } catch (const lustrel::Exception& error) {
        // The assignment did not happen, so the older frames are still there and have to go. With
        // none left, ShowTick clears the picture and returns before it reaches the caption, and
        // the message stays readable.
        FFrames.clear();
        FCaption->setText(QString::fromStdString(error.Message()));
    }
    // Range and value may both change here. With the signals blocked ShowTick runs just once,
    // below, and does so even when the value stays the same. The tick is kept where possible: 14
    // becomes 10 when there are only 10 frames.
    const QSignalBlocker blocker(FTick);
    FTick->setRange(1, std::max(1, FrameCount()));
    FTick->setValue(std::clamp(tick, 1, std::max(1, FrameCount())));
    ShowTick(FTick->value());
}

void SlowMotionView::ShowTick(int tick)
{
    if (tick < 1 || tick > FrameCount()) {
        FPicture->setPixmap({});
        return;
    }
    // Ticks count from 1, the frames from 0.
    const MotionFrame& frame = FFrames[size_t(tick - 1)];
    FPicture->setPixmap(QPixmap::fromImage(frame.Image));
    FCaption->setText(tr("%1 ms: %2").arg(frame.TimeMs).arg(frame.Label));
}

} // namespace studio
