#pragma once
// A live button magnified pixel for pixel over a background of the designer's choice: each device pixel of the
// button becomes a square of factor x factor pixels, with no smoothing, so an edge shows as it is drawn.

#include <QColor>
#include <QImage>
#include <QPointer>
#include <QWidget>

#include <vector>

class QComboBox;
class QLabel;
class QSpinBox;

namespace studio {

constexpr int kMaxZoom = 8;

// Each pixel as a factor x factor square (nearest neighbour); the device pixel ratio is kept.
QImage Magnified(const QImage& image, int factor);
// The widget's device pixels over `background`: outside its mask (round corners) the background shows.
QImage DevicePixels(QWidget& widget, const QColor& background);

class ZoomView : public QWidget {
    Q_OBJECT

public:
    struct Source {
        QString Title;
        QWidget* Widget;
    };
    explicit ZoomView(QWidget* parent = nullptr);

    // The widgets it can magnify; it follows every repaint of the one chosen.
    void SetSources(const std::vector<Source>& sources);
    void SetSource(int index);
    void SetFactor(int factor);
    // Light and dark are fixed colours; any other is the chosen one.
    void SetBackground(const QColor& color);
    QColor Background() const { return FBackground; }
    // What it shows now, magnified.
    QImage Shown() const { return FShown; }

    static const QColor kLight;
    static const QColor kDark;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Regrab();
    void ScheduleRegrab();
    void BackgroundChosen(int index);

    std::vector<Source> FSources;
    QPointer<QWidget> FWatched;
    QColor FBackground = kLight;
    QImage FShown;
    bool FGrabbing = false;
    bool FScheduled = false;
    QComboBox* FSourceBox = nullptr;
    QSpinBox* FFactorBox = nullptr;
    QComboBox* FBackgroundBox = nullptr;
    QLabel* FPicture = nullptr;
};

} // namespace studio
