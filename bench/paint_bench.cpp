// A whole button paint: the demo's "Perspective" button in each of its five states and the demo's icon button,
// each drawn by PaintCanvas onto a bitmap, beside the same look drawn with plain QPainter calls on a QImage of
// the same size in the same run. The QPainter paint is written the way a widget's paint usually is: a painter
// per paint and the caption laid out by drawText every time.

#include <lustrel/Lustrel.h>
#include "TextCache_p.h"
#include "BenchMain.h"
#include "IconData.h"

#include <QApplication>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QString>
#include <QWidget>
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

using namespace lustrel;

namespace {

constexpr TColor kTextColour = 4079166;

// One state's look as the demo's form gives it: four stops at 0, 424, 425 and 1000 thousandths, and the frame.
struct Look {
    std::array<TColor, 4> Stops;
    TColor Frame;
};

// Indexed by TLustrel::EButtonState.
constexpr Look kBlue[] = {
    {{16577000, 16577001, 16048594, 16643051}, 12161911}, // normal
    {{15072255, 9428986, 3392244, 12053500}, 6662593},    // hover
    {{13039615, 7522287, 3711207, 8703730}, 4483208},     // down
    {{15921906, 15921906, 14935011, 16053492}, 13224393}, // disabled
    {{16577000, 15911338, 14463367, 16643051}, 12161911}, // focused
};
constexpr int kPositions[] = {0, 424, 425, 1000};

std::string StoredGradient(const Look& look)
{
    std::vector<TGradientStop> stops;
    for (size_t i = 0; i < 4; ++i) stops.push_back({kPositions[i], look.Stops[i]});
    return TCoolGradient::StoredText(false, stops);
}

// Opens the key handlers, as the platform calls them.
struct Button : TLustrel {
    Button() : TLustrel(nullptr) {}
    using TLustrel::KeyDown;
    using TLustrel::KeyUp;
};

// A 32x32 icon with transparent, translucent and opaque pixels, so that every branch of the blend runs.
std::vector<uint8_t> DemoIco()
{
    return MakeIco(32, 32, [](int x, int y) -> uint32_t {
        if (x < 2 || y < 2 || x > 29 || y > 27) return 0;
        const uint32_t alpha = (x < 4 || y < 4 || x > 27 || y > 25) ? 0x80 : 0xFF;
        return alpha << 24 | uint32_t(0x16 + 4 * x) << 16 | uint32_t(0x62 + 3 * y) << 8 | 0xF2;
    });
}

QColor ToQColor(TColor c)
{
    const TColor rgb = ColorToRGB(c);
    return QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
}

// The button in `state`, reached the way input reaches it.
std::unique_ptr<Button> MakeButton(TLustrel::EButtonState state, bool withIcon)
{
    auto b = std::make_unique<Button>();
    b->SetBounds(withIcon ? 144 : 8, withIcon ? 16 : 8, withIcon ? 161 : 97, withIcon ? 49 : 25);
    b->SetCaption(withIcon ? "Lustrel with icon" : "Perspective");
    b->Font()->SetCharset(RUSSIAN_CHARSET);
    b->Font()->SetColor(kTextColour);
    b->Font()->SetHeight(-12);
    b->Font()->SetName("Segoe UI");
    b->NormalGradient()->SetStoredString(StoredGradient(kBlue[TLustrel::bsNormal]));
    b->HoverGradient()->SetStoredString(StoredGradient(kBlue[TLustrel::bsHover]));
    b->DownGradient()->SetStoredString(StoredGradient(kBlue[TLustrel::bsDown]));
    b->DisabledGradient()->SetStoredString(StoredGradient(kBlue[TLustrel::bsDisabled]));
    b->FocusedGradient()->SetStoredString(StoredGradient(kBlue[TLustrel::bsFocused]));
    b->SetNormalRect(kBlue[TLustrel::bsNormal].Frame);
    b->SetHoverRect(kBlue[TLustrel::bsHover].Frame);
    b->SetDownRect(kBlue[TLustrel::bsDown].Frame);
    b->SetDisabledRect(kBlue[TLustrel::bsDisabled].Frame);
    b->SetFocusedRect(kBlue[TLustrel::bsFocused].Frame);
    b->SetRound(true);
    if (withIcon) {
        TPicture icon;
        icon.LoadFromStoredData(StoredIcon(DemoIco()));
        b->SetIcon(&icon);
    }
    switch (state) {
    case TLustrel::bsNormal: break;
    case TLustrel::bsHover: b->Perform(CM_MOUSEENTER, 0, 0); break;
    case TLustrel::bsDown: {
        uint16_t space = 32;
        b->KeyDown(space, 0);
        break;
    }
    case TLustrel::bsDisabled: b->SetEnabled(false); break;
    case TLustrel::bsFocused: b->Perform(WM_SETFOCUS, 0, 0); break;
    }
    return b;
}

// Dark pixels away from the frame: antialiased strokes of the caption reach the text colour, no face does.
int InkPixels(const uint32_t* pixels, int width, int height, int stride)
{
    int count = 0;
    for (int y = 2; y < height - 2; ++y)
        for (int x = 2; x < width - 2; ++x) {
            const uint32_t p = pixels[y * stride + x];
            count += ((p >> 16 & 0xFF) + (p >> 8 & 0xFF) + (p & 0xFF)) < 300;
        }
    return count;
}

// A wrong picture would make the figures meaningless: check the frame and that a caption was drawn.
void CheckPicture(benchmark::State& state, const uint32_t* pixels, int width, int height, int stride, TColor frame)
{
    if (pixels[10] != PixelFromRGB(frame)) state.SkipWithError("the top frame is not the state's colour");
    else if (InkPixels(pixels, width, height, stride) < 20) state.SkipWithError("no caption was drawn");
}

void Paint(benchmark::State& state, TLustrel::EButtonState look, bool withIcon, bool cold, double ratio = 1)
{
    const auto button = MakeButton(look, withIcon);
    if (button->Core().State() != look) {
        state.SkipWithError("the button did not reach the state");
        return;
    }
    const int width = button->Width(), height = button->Height();
    TBitmap bitmap;
    bitmap.SetDevicePixelRatio(ratio);
    bitmap.SetSize(width, height);
    TCanvas* canvas = bitmap.Canvas();
    canvas->SetFont(button->Font());
    for (auto _ : state) {
        if (cold) ClearTextCache();
        button->PaintCanvas(canvas, width, height);
        benchmark::DoNotOptimize(bitmap.Surface().Row(0));
        benchmark::ClobberMemory();
    }
    const TSurface& surface = bitmap.Surface();
    CheckPicture(state, surface.Row(0), surface.Width(), surface.Height(), surface.Width(), kBlue[look].Frame);
}

void BM_Paint(benchmark::State& state, TLustrel::EButtonState look) { Paint(state, look, false, false); }
void BM_PaintIcon(benchmark::State& state) { Paint(state, TLustrel::bsNormal, true, false); }
// Every paint renders its caption anew: what a caption costs before the text cache holds it.
void BM_PaintUncached(benchmark::State& state) { Paint(state, TLustrel::bsNormal, false, true); }
// The same button on a screen of 1, 1.5 and 2 device pixels per logical pixel.
void BM_PaintRatio(benchmark::State& state, double ratio) { Paint(state, TLustrel::bsNormal, false, false, ratio); }

// The same look with plain QPainter calls, prepared once and drawn at any size.
class QtLook {
public:
    QtLook(TLustrel::EButtonState look, bool withIcon)
        : FCaption(withIcon ? QStringLiteral("Lustrel with icon") : QStringLiteral("Perspective")),
          FFont(QStringLiteral("Segoe UI")), FText(ToQColor(kTextColour)), FColours(kBlue[look]),
          FFrame(ToQColor(FColours.Frame)), FInner(ToQColor(LightenColor(FColours.Frame, 100)))
    {
        FFont.setPixelSize(12);
        FFont.setStyleStrategy(QFont::StyleStrategy(QFont::PreferAntialias | QFont::NoSubpixelAntialias));
        if (withIcon) {
            TIcon source;
            source.LoadFromData(DemoIco());
            FIcon = QImage(reinterpret_cast<const uchar*>(source.Pixels().data()), 32, 32, 32 * 4,
                           QImage::Format_ARGB32_Premultiplied)
                        .copy();
        }
    }

    TColor Frame() const { return FColours.Frame; }

    void Draw(QImage& image) const
    {
        const int width = image.width(), height = image.height();
        {
            QPainter painter(&image);
            QLinearGradient face(0, 1, 0, height - 1);
            for (int i = 0; i < 4; ++i)
                face.setColorAt(kPositions[i] / 1000.0, ToQColor(FColours.Stops[static_cast<size_t>(i)]));
            painter.fillRect(QRect(0, 1, width, height - 2), face);
            painter.setPen(FFrame);
            painter.drawRect(0, 0, width - 1, height - 1);
            painter.setPen(FInner);
            painter.drawRect(1, 1, width - 3, height - 3);
            int left = 0;
            if (!FIcon.isNull()) {
                painter.drawImage(4, (height - FIcon.height()) / 2, FIcon);
                left = FIcon.width() + 4;
            }
            painter.setFont(FFont);
            painter.setPen(FText);
            painter.drawText(QRect(left, 0, width - left, height), Qt::AlignCenter, FCaption);
        }
        // Each corner's inner pixel moved 150/255 of the way toward the frame colour.
        const auto soften = [&](int x, int y) {
            const QRgb p = image.pixel(x, y);
            const auto mix = [](int a, int b) { return a + (b - a) * 150 / 255; };
            image.setPixel(x, y, qRgb(mix(qRed(p), FFrame.red()), mix(qGreen(p), FFrame.green()),
                                      mix(qBlue(p), FFrame.blue())));
        };
        soften(1, 1);
        soften(width - 2, 1);
        soften(1, height - 2);
        soften(width - 2, height - 2);
    }

private:
    QString FCaption;
    QFont FFont;
    QColor FText;
    const Look& FColours;
    QColor FFrame, FInner;
    QImage FIcon;
};

void QtPaint(benchmark::State& state, TLustrel::EButtonState look, bool withIcon)
{
    const int width = withIcon ? 161 : 97, height = withIcon ? 49 : 25;
    const QtLook painter(look, withIcon);
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (auto _ : state) {
        painter.Draw(image);
        benchmark::DoNotOptimize(image.constBits());
        benchmark::ClobberMemory();
    }
    CheckPicture(state, reinterpret_cast<const uint32_t*>(image.constBits()), width, height,
                 static_cast<int>(image.bytesPerLine() / 4), painter.Frame());
}

// One click shadow tick after a Space click (so no hover fade runs beside it), the ticks a = 95 .. 5 in turn,
// each followed by the event processing that puts its window on the (offscreen) screen.
void BM_ShadowTick(benchmark::State& state, bool withIcon)
{
    TManualClock clock;
    const auto button = MakeButton(TLustrel::bsFocused, withIcon);
    const auto click = [&] {
        uint16_t space = 32;
        button->KeyDown(space, 0);
        button->KeyUp(space, 0);
    };
    click();
    for (auto _ : state) {
        if (button->Core().ShadowStep() <= kShadowLastStep) {
            state.PauseTiming();
            clock.Advance(kAnimationInterval); // the closing tick destroys the window
            click();
            QCoreApplication::processEvents();
            state.ResumeTiming();
        }
        clock.Advance(kAnimationInterval);
        QCoreApplication::processEvents();
    }
    if (!button->ShadowWnd()) state.SkipWithError("no shadow window");
}

// A window that shows an image, as a plain Qt program would show the enlarged look.
class ImageWindow : public QWidget {
public:
    ImageWindow() : QWidget(nullptr, Qt::ToolTip | Qt::WindowStaysOnTopHint | Qt::FramelessWindowHint)
    {
        setAttribute(Qt::WA_ShowWithoutActivating);
    }
    QImage Image;

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).drawImage(0, 0, Image); }
};

void BM_QtShadowTick(benchmark::State& state, bool withIcon)
{
    const int width = withIcon ? 161 : 97, height = withIcon ? 49 : 25;
    const QtLook look(TLustrel::bsFocused, withIcon);
    ImageWindow window;
    window.show();
    int a = kShadowStartStep;
    for (auto _ : state) {
        a = a <= kShadowLastStep ? kShadowStartStep - kShadowStepSize : a - kShadowStepSize;
        const TShadowFrame frame = ShadowFrame(esPerspective, a, width, height);
        window.Image = QImage(width + 2 * frame.Dx, height + 2 * frame.Dy, QImage::Format_RGB32);
        look.Draw(window.Image);
        window.setGeometry(100 - frame.Dx, 100 - frame.Dy, window.Image.width(), window.Image.height());
        window.setWindowOpacity(frame.Alpha / 255.0);
        window.update();
        QCoreApplication::processEvents();
    }
}

void BM_QtPaint(benchmark::State& state, TLustrel::EButtonState look) { QtPaint(state, look, false); }
void BM_QtPaintIcon(benchmark::State& state) { QtPaint(state, TLustrel::bsNormal, true); }
void BM_Shadow(benchmark::State& state) { BM_ShadowTick(state, false); }
void BM_ShadowIcon(benchmark::State& state) { BM_ShadowTick(state, true); }
void BM_QtShadow(benchmark::State& state) { BM_QtShadowTick(state, false); }
void BM_QtShadowIcon(benchmark::State& state) { BM_QtShadowTick(state, true); }

// Many short repetitions: on a shared machine the median of many resists a slow spell better.
void Repeat(benchmark::internal::Benchmark* b)
{
    b->MinTime(0.1)->Repetitions(15)->ReportAggregatesOnly(true);
}

BENCHMARK_CAPTURE(BM_Paint, Normal, TLustrel::bsNormal)->Apply(Repeat);
BENCHMARK_CAPTURE(BM_Paint, Hover, TLustrel::bsHover)->Apply(Repeat);
BENCHMARK_CAPTURE(BM_Paint, Down, TLustrel::bsDown)->Apply(Repeat);
BENCHMARK_CAPTURE(BM_Paint, Disabled, TLustrel::bsDisabled)->Apply(Repeat);
BENCHMARK_CAPTURE(BM_Paint, Focused, TLustrel::bsFocused)->Apply(Repeat);
BENCHMARK(BM_PaintIcon)->Apply(Repeat);
BENCHMARK(BM_PaintUncached)->Apply(Repeat);
BENCHMARK_CAPTURE(BM_PaintRatio, One, 1.0)->Apply(Repeat);
BENCHMARK_CAPTURE(BM_PaintRatio, OneAndAHalf, 1.5)->Apply(Repeat);
BENCHMARK_CAPTURE(BM_PaintRatio, Two, 2.0)->Apply(Repeat);
BENCHMARK_CAPTURE(BM_QtPaint, Normal, TLustrel::bsNormal)->Apply(Repeat);
BENCHMARK_CAPTURE(BM_QtPaint, Hover, TLustrel::bsHover)->Apply(Repeat);
BENCHMARK_CAPTURE(BM_QtPaint, Down, TLustrel::bsDown)->Apply(Repeat);
BENCHMARK_CAPTURE(BM_QtPaint, Disabled, TLustrel::bsDisabled)->Apply(Repeat);
BENCHMARK_CAPTURE(BM_QtPaint, Focused, TLustrel::bsFocused)->Apply(Repeat);
BENCHMARK(BM_QtPaintIcon)->Apply(Repeat);
BENCHMARK(BM_Shadow)->Apply(Repeat);
BENCHMARK(BM_ShadowIcon)->Apply(Repeat);
BENCHMARK(BM_QtShadow)->Apply(Repeat);
BENCHMARK(BM_QtShadowIcon)->Apply(Repeat);

} // namespace

// Text and windows need the application object, as in the component library.
int main(int argc, char** argv)
{
    return RunBenchmarks(argc, argv);
}
