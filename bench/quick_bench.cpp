// The QML item beside Qt Quick Controls' Button, on Qt Quick's software renderer, measured the same way in the
// same run:
// - one hover-fade frame of a 97×25 button in a window of its size: the tick, the paint and what reaches the
//   scene graph, up to the rendered window (grabWindow renders it into an image). The baseline is a Controls
//   Button whose background is a Rectangle with a three-stop Gradient, each frame setting the stops' colours a
//   hover ColorAnimation as long as the fade would set at that frame (Qt Quick's animations cannot be stepped by
//   a clock of the benchmark's: they start and stop their driver from the event loop and then read the wall
//   clock). Beside them: the same item drawn through a QQuickPaintedItem instead of its texture node, the other way a Qt Quick
//   item can show the core's paint; and each window's frame with nothing moving, which a hover frame less gives
//   what the fade itself adds;
// - the first frame of a window of 200 buttons, from creating the window to its first rendered frame.

#include "QuickButton.h"

#include <lustrel/ButtonCore.h>
#include <lustrel/windows/TimerDriver.h>

#include <QApplication>
#include <QMetaProperty>
#include <QMouseEvent>
#include <QPainter>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickPaintedItem>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

Q_IMPORT_QML_PLUGIN(LustrelPlugin)

using namespace lustrel;

namespace {

constexpr char kNormalGradient[] = "V•3•0•16577000•500•16048594•1000•16643051•";
constexpr char kHoverGradient[] = "V•3•0•15072255•500•3392244•1000•12053500•";

// The same core shown through QQuickPaintedItem: the core paints into the scratch surface and QPainter draws that
// into the item's own image, which the scene graph then takes.
class PaintedButton : public QQuickPaintedItem, private TButtonHost {
public:
    PaintedButton()
    {
        setAcceptHoverEvents(true);
        m_core.Gradient(bsNormal)->SetStoredString(kNormalGradient);
        m_core.Gradient(bsHover)->SetStoredString(kHoverGradient);
        m_core.SetCaption("Perspective");
    }
    void paint(QPainter* painter) override
    {
        static TBitmap scratch;
        scratch.SetSize(ButtonWidth(), ButtonHeight());
        m_core.PaintShown(scratch.Canvas());
        const TSurface& surface = scratch.Surface();
        const QImage view(reinterpret_cast<const uchar*>(surface.Row(0)), surface.Width(), surface.Height(),
                          surface.Width() * 4, QImage::Format_RGB32);
        painter->drawImage(QPointF(0, 0), view);
    }
    bool Fading() const { return m_core.Fading(); }

protected:
    void hoverEnterEvent(QHoverEvent*) override { m_core.SetState(bsHover); }
    void hoverLeaveEvent(QHoverEvent*) override { m_core.SetState(bsNormal); }

private:
    int ButtonWidth() const override { return int(width()); }
    int ButtonHeight() const override { return int(height()); }
    bool ButtonFocused() const override { return false; }
    void RepaintButton() override { update(); }
    void ShownChanged() override { update(); }
    void ShadowShow() override {}
    void ShadowFrame(const TRect&, HDC, uint8_t) override {}
    void ShadowHide() override {}

    TButtonCore m_core{*this};
};

QQmlEngine& Engine()
{
    static QQmlEngine engine;
    return engine;
}

std::unique_ptr<QQuickWindow> MakeWindow(const QByteArray& qml)
{
    QQmlComponent component(&Engine());
    component.setData(qml, QUrl(QStringLiteral("bench.qml")));
    std::unique_ptr<QObject> object(component.create());
    auto* window = qobject_cast<QQuickWindow*>(object.get());
    if (!window) qFatal("%s", qPrintable(component.errorString()));
    object.release();
    return std::unique_ptr<QQuickWindow>(window);
}

void MovePointer(QQuickWindow& window, QPointF to)
{
    QMouseEvent move(QEvent::MouseMove, to, window.mapToGlobal(to), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &move);
}

const QByteArray kLustrelWindow = R"(
import QtQuick
import Lustrel
Window {
    width: 97; height: 25; visible: true
    LustrelButton { width: 97; height: 25; text: "Perspective"
                    normalGradient: "V•3•0•16577000•500•16048594•1000•16643051•"
                    hoverGradient: "V•3•0•15072255•500•3392244•1000•12053500•" }
})";

const QByteArray kPaintedWindow = R"(
import QtQuick
import LustrelBench
Window { width: 97; height: 25; visible: true; PaintedLustrelButton { width: 97; height: 25 } }
)";

const QByteArray kControlsWindow = R"(
import QtQuick
import QtQuick.Controls.Basic
Window {
    width: 97; height: 25; visible: true
    Button {
        width: 97; height: 25; text: "Perspective"; hoverEnabled: true
        background: Rectangle {
            gradient: Gradient {
                GradientStop { position: 0; color: "#e8f4fc" }
                GradientStop { position: 0.5; color: "#d2e1f4" }
                GradientStop { position: 1; color: "#ebf4fd" }
            }
            border.color: "#7792b9"
        }
    }
})";

// A frame of a running fade per iteration, `frame` stepping it; between fades (out of the timing) the pointer
// leaves and enters again. A frame whose face above the caption shows nothing new measures less than a frame:
// when most do, the figure fails.
template <typename IsFading, typename Frame>
void HoverFrames(benchmark::State& state, const QByteArray& qml, IsFading fading, Frame frame)
{
    TManualClock clock;
    const auto window = MakeWindow(qml);
    QQuickItem* button = window->contentItem()->childItems().constFirst();
    QRgb face = window->grabWindow().pixel(48, 4);
    int shown = 0, still = 0;
    for (auto _ : state) {
        if (!fading(button, shown)) {
            state.PauseTiming();
            MovePointer(*window, QPointF(200, 200));
            clock.Advance(500);
            face = window->grabWindow().pixel(48, 4);
            MovePointer(*window, QPointF(40, 12));
            shown = 0;
            state.ResumeTiming();
        }
        clock.Advance(kAnimationInterval);
        frame(button, shown);
        const QRgb now = window->grabWindow().pixel(48, 4);
        still += now == face;
        face = now;
        ++shown;
    }
    if (still > 2 + state.iterations() / 2) state.SkipWithError("the fade's frames showed nothing new");
}

void BM_HoverFrame_Lustrel(benchmark::State& state)
{
    HoverFrames(
        state, kLustrelWindow,
        [](QQuickItem* item, int) { return static_cast<quick::QuickButton*>(item)->core().Fading(); },
        [](QQuickItem*, int) {});
}

void BM_HoverFrame_Painted(benchmark::State& state)
{
    HoverFrames(
        state, kPaintedWindow, [](QQuickItem* item, int) { return static_cast<PaintedButton*>(item)->Fading(); },
        [](QQuickItem*, int) {});
}

void BM_HoverFrame_Controls(benchmark::State& state)
{
    // A ColorAnimation's colours, as long as the fade and in as many frames: each channel linear from the normal
    // to the hover colour.
    const QColor normal[] = {QColor(0xe8f4fc), QColor(0xd2e1f4), QColor(0xebf4fd)};
    const QColor hover[] = {QColor(0xfffbe5), QColor(0xf4c233), QColor(0xfcebb7)};
    // Written as an animation writes them: through the property found once, not looked up by name each time.
    std::vector<QObject*> stops;
    QMetaProperty color;
    HoverFrames(
        state, kControlsWindow, [](QQuickItem*, int frame) { return frame > 0 && frame < kHoverTicks; },
        [&](QQuickItem* item, int frame) {
            if (stops.empty()) {
                for (QObject* child : item->findChildren<QObject*>())
                    if (child->inherits("QQuickGradientStop")) stops.push_back(child);
                if (stops.size() != 3) qFatal("quick_bench: the Controls button has not three gradient stops");
                color = stops[0]->metaObject()->property(stops[0]->metaObject()->indexOfProperty("color"));
            }
            const double t = (frame + 1) / double(kHoverTicks);
            const auto mix = [t](int a, int b) { return static_cast<int>(std::lround(a + (b - a) * t)); };
            for (size_t i = 0; i < stops.size(); ++i)
                color.write(stops[i], QColor(mix(normal[i].red(), hover[i].red()),
                                             mix(normal[i].green(), hover[i].green()),
                                             mix(normal[i].blue(), hover[i].blue())));
        });
}

// What every frame above costs without a button: the window's render into an image.
void BM_HoverFrame_EmptyWindow(benchmark::State& state)
{
    const auto window = MakeWindow("import QtQuick\nWindow { width: 97; height: 25; visible: true; Item {} }");
    for (auto _ : state) benchmark::DoNotOptimize(window->grabWindow());
}

// The same windows with nothing moving: the render of the button as it stands. A hover frame less this is what
// the fade adds to a frame, the button's paint and what reaches the scene graph.
void SettledFrames(benchmark::State& state, const QByteArray& qml)
{
    const auto window = MakeWindow(qml);
    window->grabWindow();
    for (auto _ : state) benchmark::DoNotOptimize(window->grabWindow());
}

void BM_SettledFrame_Lustrel(benchmark::State& state) { SettledFrames(state, kLustrelWindow); }
void BM_SettledFrame_Controls(benchmark::State& state) { SettledFrames(state, kControlsWindow); }

QByteArray ManyButtons(const char* import, const char* type)
{
    return QByteArray("import QtQuick\nimport ") + import +
           "\nWindow { width: 1000; height: 700; visible: true\n"
           "  Flow { anchors.fill: parent; spacing: 2\n"
           "    Repeater { model: 200; " + type + " { text: \"Button \" + index } } } }";
}

void FirstFrame(benchmark::State& state, const QByteArray& qml)
{
    for (auto _ : state) {
        auto window = MakeWindow(qml);
        benchmark::DoNotOptimize(window->grabWindow());
        state.PauseTiming();
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}

void BM_FirstFrame200_Lustrel(benchmark::State& state) { FirstFrame(state, ManyButtons("Lustrel", "LustrelButton")); }
void BM_FirstFrame200_Controls(benchmark::State& state)
{
    FirstFrame(state, ManyButtons("QtQuick.Controls.Basic", "Button"));
}

} // namespace

// Repetitions interleaved at random (bench/run.sh), so that a slow spell of a shared machine spreads over all.
BENCHMARK(BM_HoverFrame_Lustrel)->MinTime(0.2)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_HoverFrame_Painted)->MinTime(0.2)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_HoverFrame_Controls)->MinTime(0.2)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_HoverFrame_EmptyWindow)->MinTime(0.2)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_SettledFrame_Lustrel)->MinTime(0.2)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_SettledFrame_Controls)->MinTime(0.2)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_FirstFrame200_Lustrel)->MinTime(1)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstFrame200_Controls)->MinTime(1)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    qputenv("QT_QUICK_BACKEND", "software");
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    qmlRegisterType<PaintedButton>("LustrelBench", 1, 0, "PaintedLustrelButton");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
