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
// With LUSTREL_BENCH_BACKEND=opengl the same runs on OpenGL (Mesa, on the X server of DISPLAY, the basic render
// loop, swap interval 0), where the item shows shared looks and a shader draws the fade: a hover frame is then
// this thread's processor time from the tick to the end of the frame's render (afterRendering), not the swap,
// and the first frame is the time until the window's first frame is swapped. The bytes the item uploads per tick
// are counted beside.

#include "QuickButton.h"
#include "SharedLooks.h"

#include <lustrel/ButtonCore.h>
#include <lustrel/windows/TimerDriver.h>

#include <QApplication>
#include <QMetaProperty>
#include <QMouseEvent>
#include <QPainter>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickPaintedItem>
#include <QElapsedTimer>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QSurfaceFormat>
#include <QtQml/qqmlextensionplugin.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <ctime>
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

bool OnOpenGL()
{
    static const bool opengl = qgetenv("LUSTREL_BENCH_BACKEND") == "opengl";
    return opengl;
}

double ThreadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// A run meant for OpenGL that renders otherwise measures nothing it claims.
void RequireBackend(QQuickWindow& window)
{
    const auto api = window.rendererInterface()->graphicsApi();
    if (OnOpenGL() && api != QSGRendererInterface::OpenGL) qFatal("quick_bench: the window does not render with OpenGL");
}

// On OpenGL, frames rendered on demand through the basic loop; each gives this thread's processor time from
// `start` to the end of the frame's render.
class GpuFrames {
public:
    explicit GpuFrames(QQuickWindow& window) : m_window(window)
    {
        // The loop renders only what the X server has exposed.
        QElapsedTimer waited;
        waited.start();
        while (OnOpenGL() && !window.isExposed() && waited.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QObject::connect(&window, &QQuickWindow::afterRendering, &window, [this] { m_rendered = ThreadSeconds(); },
                         Qt::DirectConnection);
    }
    double Render(double start)
    {
        m_rendered = -1;
        QEvent request(QEvent::UpdateRequest);
        QCoreApplication::sendEvent(&m_window, &request);
        if (m_rendered < 0) qFatal("quick_bench: no frame was rendered");
        return m_rendered - start;
    }

private:
    QQuickWindow& m_window;
    double m_rendered = -1;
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

// On the software renderer a window of one button; on OpenGL a window of kGridButtons, all fading at once, whose
// frame is shared out among them: a frame's own cost there (the driver's, Mesa's) would otherwise hide the
// buttons'.
constexpr int kGridButtons = 60;

QByteArray ButtonWindow(const char* imports, const char* button)
{
    const QByteArray body = OnOpenGL()
        ? QByteArray("width: 1000; height: 170; visible: true\n  Grid { columns: 10; spacing: 2\n    Repeater { model: ") +
              QByteArray::number(kGridButtons) + "\n" + button + " } }"
        : QByteArray("width: 97; height: 25; visible: true\n") + button;
    return QByteArray("import QtQuick\n") + imports + "\nWindow {\n" + body + "\n}\n";
}

const QByteArray kLustrelButton = R"(
    LustrelButton { width: 97; height: 25; text: "Perspective"
                    normalGradient: "V•3•0•16577000•500•16048594•1000•16643051•"
                    hoverGradient: "V•3•0•15072255•500•3392244•1000•12053500•" })";

const QByteArray kControlsButton = R"(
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
    })";

// The buttons of a window made by ButtonWindow.
QList<QQuickItem*> ButtonsOf(QQuickWindow& window)
{
    QQuickItem* first = window.contentItem()->childItems().constFirst();
    if (!OnOpenGL()) return {first};
    QList<QQuickItem*> buttons;
    for (QQuickItem* item : first->childItems())
        if (item->width() == 97) buttons.append(item);
    if (buttons.size() != kGridButtons) qFatal("quick_bench: the grid has %d buttons", int(buttons.size()));
    return buttons;
}

// The pointer over every button or none: on OpenGL each button of the grid is told, as if each were under it.
void Hover(QQuickWindow& window, const QList<QQuickItem*>& buttons, bool over)
{
    if (!OnOpenGL()) {
        MovePointer(window, over ? QPointF(40, 12) : QPointF(200, 200));
        return;
    }
    for (QQuickItem* button : buttons) {
        QHoverEvent event(over ? QEvent::HoverEnter : QEvent::HoverLeave, QPointF(40, 12), QPointF(40, 12),
                          QPointF(-1, -1));
        QCoreApplication::sendEvent(button, &event);
    }
}

// A frame of a running fade per iteration, `frame` stepping it; between fades (out of the timing) the pointer
// leaves and enters again. A frame whose face above the caption shows nothing new measures less than a frame:
// when most do, the figure fails.
template <typename IsFading, typename Frame>
void HoverFrames(benchmark::State& state, const QByteArray& qml, IsFading fading, Frame frame, bool uploads = false)
{
    TManualClock clock;
    const auto window = MakeWindow(qml);
    const QList<QQuickItem*> buttons = ButtonsOf(*window);
    QQuickItem* button = buttons.constFirst();
    QRgb face = window->grabWindow().pixel(48, 4);
    RequireBackend(*window);
    GpuFrames frames(*window);
    // Uploads are counted from the second fade on: the first fade's first frame makes what the fade lacks.
    qint64 uploaded = quick::TextureUploadBytes();
    int64_t ticks = 0, counted = 0, fades = 0;
    int shown = 0, still = 0;
    for (auto _ : state) {
        if (!fading(button, shown)) {
            state.PauseTiming();
            Hover(*window, buttons, false);
            clock.Advance(500);
            face = window->grabWindow().pixel(48, 4);
            Hover(*window, buttons, true);
            if (++fades == 2) {
                uploaded = quick::TextureUploadBytes();
                counted = ticks;
            }
            shown = 0;
            state.ResumeTiming();
        }
        const double start = ThreadSeconds();
        clock.Advance(kAnimationInterval);
        frame(buttons, shown);
        ++shown;
        ++ticks;
        if (!OnOpenGL()) {
            const QRgb now = window->grabWindow().pixel(48, 4);
            still += now == face;
            face = now;
            continue;
        }
        state.SetIterationTime(frames.Render(start) / double(buttons.size()));
        // A grab renders the scene once more, into an image of its own, and the next frame draws all anew: on
        // OpenGL one frame of each fade is checked against the fade's first, out of the timing.
        if (shown == kHoverTicks / 2) {
            state.PauseTiming();
            const QRgb now = window->grabWindow().pixel(48, 4);
            still += (now == face) * (kHoverTicks - 2);
            frames.Render(ThreadSeconds());
            state.ResumeTiming();
        }
    }
    if (uploads) {
        state.counters["upload_bytes_per_tick"] = double(quick::TextureUploadBytes() - uploaded) /
                                                  double(std::max<int64_t>(ticks - counted, 1)) /
                                                  double(buttons.size());
    }
    if (still > 2 + state.iterations() / 2) state.SkipWithError("the fade's frames showed nothing new");
}

void BM_HoverFrame_Lustrel(benchmark::State& state)
{
    HoverFrames(
        state, ButtonWindow("import Lustrel", kLustrelButton),
        [](QQuickItem* item, int) { return static_cast<quick::QuickButton*>(item)->core().Fading(); },
        [](const QList<QQuickItem*>&, int) {}, true);
}

void BM_HoverFrame_Painted(benchmark::State& state)
{
    HoverFrames(
        state, ButtonWindow("import LustrelBench", "PaintedLustrelButton { width: 97; height: 25 }"),
        [](QQuickItem* item, int) { return static_cast<PaintedButton*>(item)->Fading(); },
        [](const QList<QQuickItem*>&, int) {});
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
        state, ButtonWindow("import QtQuick.Controls.Basic", kControlsButton),
        [](QQuickItem*, int frame) { return frame > 0 && frame < kHoverTicks; },
        [&](const QList<QQuickItem*>& buttons, int frame) {
            if (stops.empty()) {
                for (QQuickItem* button : buttons) {
                    const size_t before = stops.size();
                    for (QObject* child : button->findChildren<QObject*>())
                        if (child->inherits("QQuickGradientStop")) stops.push_back(child);
                    if (stops.size() != before + 3)
                        qFatal("quick_bench: the Controls button has not three gradient stops");
                }
                color = stops[0]->metaObject()->property(stops[0]->metaObject()->indexOfProperty("color"));
            }
            const double t = (frame + 1) / double(kHoverTicks);
            const auto mix = [t](int a, int b) { return static_cast<int>(std::lround(a + (b - a) * t)); };
            for (size_t i = 0; i < stops.size(); ++i)
                color.write(stops[i], QColor(mix(normal[i % 3].red(), hover[i % 3].red()),
                                             mix(normal[i % 3].green(), hover[i % 3].green()),
                                             mix(normal[i % 3].blue(), hover[i % 3].blue())));
        });
}

// What every frame above costs without a button: the window's render into an image.
void BM_HoverFrame_EmptyWindow(benchmark::State& state)
{
    const auto window = MakeWindow("import QtQuick\nWindow { width: 97; height: 25; visible: true; Item {} }");
    window->grabWindow();
    GpuFrames frames(*window);
    for (auto _ : state) {
        if (OnOpenGL()) state.SetIterationTime(frames.Render(ThreadSeconds()));
        else benchmark::DoNotOptimize(window->grabWindow());
    }
}

// The same windows with nothing moving: the render of the button as it stands. A hover frame less this is what
// the fade adds to a frame, the button's paint and what reaches the scene graph.
void SettledFrames(benchmark::State& state, const QByteArray& qml)
{
    const auto window = MakeWindow(qml);
    window->grabWindow();
    GpuFrames frames(*window);
    for (auto _ : state) {
        if (OnOpenGL()) state.SetIterationTime(frames.Render(ThreadSeconds()) / kGridButtons);
        else benchmark::DoNotOptimize(window->grabWindow());
    }
}

void BM_SettledFrame_Lustrel(benchmark::State& state)
{
    SettledFrames(state, ButtonWindow("import Lustrel", kLustrelButton));
}
void BM_SettledFrame_Controls(benchmark::State& state)
{
    SettledFrames(state, ButtonWindow("import QtQuick.Controls.Basic", kControlsButton));
}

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
        QElapsedTimer timer;
        timer.start();
        auto window = MakeWindow(qml);
        if (OnOpenGL()) {
            // The window shows when the X server exposes it; its first frame is swapped on this thread.
            bool swapped = false;
            QObject::connect(window.get(), &QQuickWindow::frameSwapped, window.get(), [&] { swapped = true; });
            while (!swapped) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            state.SetIterationTime(double(timer.nsecsElapsed()) * 1e-9);
            RequireBackend(*window);
        } else {
            benchmark::DoNotOptimize(window->grabWindow());
        }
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
// On OpenGL each iteration's time is measured by the benchmark itself.
// On OpenGL, where Mesa draws on the processor and a frame takes milliseconds of wall time, each repetition
// runs a fixed count: twenty fades, or as many frames.
void Register(const char* name, void (*function)(benchmark::State&), double minTime, int openglIterations,
              bool milliseconds = false)
{
    auto* benchmark = benchmark::RegisterBenchmark(name, function)->Repetitions(5)->ReportAggregatesOnly(true);
    if (milliseconds) benchmark->Unit(benchmark::kMillisecond);
    if (OnOpenGL()) benchmark->UseManualTime()->Iterations(openglIterations);
    else benchmark->MinTime(minTime);
}

int main(int argc, char** argv)
{
    if (OnOpenGL()) {
        qputenv("QSG_RHI_BACKEND", "opengl");
        qputenv("QSG_RENDER_LOOP", "basic");
        // Else every update waits for the platform's idle moment, 5 ms.
        qputenv("QT_QPA_UPDATE_IDLE_TIME", "0");
        qunsetenv("QT_QUICK_BACKEND");
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "xcb");
        QSurfaceFormat format = QSurfaceFormat::defaultFormat();
        format.setSwapInterval(0);
        QSurfaceFormat::setDefaultFormat(format);
    } else {
        qputenv("QT_QUICK_BACKEND", "software");
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    qmlRegisterType<PaintedButton>("LustrelBench", 1, 0, "PaintedLustrelButton");
    Register("BM_HoverFrame_Lustrel", BM_HoverFrame_Lustrel, 0.2, 20 * kHoverTicks);
    Register("BM_HoverFrame_Painted", BM_HoverFrame_Painted, 0.2, 20 * kHoverTicks);
    Register("BM_HoverFrame_Controls", BM_HoverFrame_Controls, 0.2, 20 * kHoverTicks);
    Register("BM_HoverFrame_EmptyWindow", BM_HoverFrame_EmptyWindow, 0.2, 400);
    Register("BM_SettledFrame_Lustrel", BM_SettledFrame_Lustrel, 0.2, 400);
    Register("BM_SettledFrame_Controls", BM_SettledFrame_Controls, 0.2, 400);
    Register("BM_FirstFrame200_Lustrel", BM_FirstFrame200_Lustrel, 1, 4, true);
    Register("BM_FirstFrame200_Controls", BM_FirstFrame200_Controls, 1, 4, true);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
