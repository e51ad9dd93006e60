// The button on screens of more than one device pixel per logical pixel. This executable runs with
// QT_SCALE_FACTOR=2, so its windows have that ratio; bitmaps take whatever ratio a test gives them.
#include <lustrel/Lustrel.h>
#include "IconData.h"
#include "support/TestButton.h"
#include "support/ButtonCoreProbe.h"

#include <QApplication>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

using namespace lustrel;

namespace {

constexpr TColor kForm = RGB(1, 2, 3);
constexpr TColor kFrame = 12161911;
const char* kBlueNormal = "V\xE2\x80\xA2" "4\xE2\x80\xA2" "0\xE2\x80\xA2" "16577000\xE2\x80\xA2" "424\xE2\x80\xA2"
                          "16577001\xE2\x80\xA2" "425\xE2\x80\xA2" "16048594\xE2\x80\xA2" "1000\xE2\x80\xA2"
                          "16643051\xE2\x80\xA2";

void Configure(TLustrel& b, bool round)
{
    b.SetBounds(8, 8, 97, 25);
    b.NormalGradient()->SetStoredString(kBlueNormal);
    b.SetNormalRect(kFrame);
    b.SetRound(round);
}

// The button's paint into a bitmap of the given ratio, over the form colour.
struct Painted {
    TBitmap bitmap;
    Painted(TLustrel& button, double ratio, int w, int h)
    {
        bitmap.SetDevicePixelRatio(ratio);
        bitmap.SetSize(w, h);
        bitmap.Surface().Fill(PixelFromRGB(kForm));
        bitmap.Canvas()->SetFont(button.Font());
        button.PaintCanvas(bitmap.Canvas(), w, h);
    }
    int Width() const { return bitmap.Surface().Width(); }
    int Height() const { return bitmap.Surface().Height(); }
    TColor Device(int x, int y) const { return RGBFromPixel(bitmap.Surface().Pixel(x, y)); }
};

struct Box {
    int left = INT32_MAX, top = INT32_MAX, right = -1, bottom = -1;
    int Height() const { return bottom - top + 1; }
};

// Device pixels where two paints differ.
Box Difference(const Painted& a, const Painted& b)
{
    Box box;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            if (a.Device(x, y) != b.Device(x, y)) {
                box.left = std::min(box.left, x), box.right = std::max(box.right, x);
                box.top = std::min(box.top, y), box.bottom = std::max(box.bottom, y);
            }
    return box;
}

// The caption's ink at a ratio: the paint with it against the paint without.
Box Caption(TLustrel& button, double ratio, int w, int h)
{
    const AnsiString caption = button.Caption();
    button.SetCaption("");
    const Painted plain(button, ratio, w, h);
    button.SetCaption(caption);
    return Difference(Painted(button, ratio, w, h), plain);
}

} // namespace

TEST(HighDpiPaint, AtRatioTwoEveryLogicalPixelIsTwoByTwoDevicePixels)
{
    for (bool round : {false, true}) {
        SCOPED_TRACE(round ? "round" : "square");
        TestButton button;
        Configure(button, round);
        const Painted one(button, 1, 97, 25), two(button, 2, 97, 25);
        ASSERT_EQ(two.Width(), 194);
        ASSERT_EQ(two.Height(), 50);
        // Frames, soft corners and untouched corners are whole 2x2 blocks of the 1x colour, and the gradient's
        // even device rows are the 1x rows: the ramp between its stops is computed per device row.
        for (int y = 0; y < 25; ++y)
            for (int x = 0; x < 97; ++x) {
                ASSERT_EQ(two.Device(2 * x, 2 * y), one.Device(x, y)) << x << "," << y;
                const bool edge = x < 2 || y < 2 || x > 94 || y > 22;
                for (int d = 1; edge && d < 4; ++d)
                    ASSERT_EQ(two.Device(2 * x + d % 2, 2 * y + d / 2), one.Device(x, y)) << x << "," << y;
            }
        // The face between the gradient's rows is its own colour: a smooth ramp, not doubled rows.
        bool between = false;
        for (int y = 2; y < 23 && !between; ++y) between = two.Device(40, 2 * y + 1) != two.Device(40, 2 * y);
        EXPECT_TRUE(between);
        EXPECT_EQ(two.Device(0, 0), round ? kForm : kFrame);
        EXPECT_EQ(two.Device(2, 0), kFrame);
    }
}

TEST(HighDpiPaint, AtRatioOneAndAHalfBothFramesAreTwoDevicePixelsOnEverySide)
{
    TestButton button;
    Configure(button, true);
    const Painted p(button, 1.5, 97, 25);
    ASSERT_EQ(p.Width(), 146);
    ASSERT_EQ(p.Height(), 38);
    const TColor inner = LightenColor(kFrame, 100);
    const int w = p.Width(), h = p.Height();
    for (int x = 4; x < w - 4; x += 7) {
        for (int y : {0, 1, h - 2, h - 1}) ASSERT_EQ(p.Device(x, y), kFrame) << x << "," << y;
        for (int y : {2, 3, h - 4, h - 3}) ASSERT_EQ(p.Device(x, y), inner) << x << "," << y;
        EXPECT_NE(p.Device(x, 4), inner) << x;
    }
    for (int y = 4; y < h - 4; y += 3) {
        for (int x : {0, 1, w - 2, w - 1}) ASSERT_EQ(p.Device(x, y), kFrame) << x << "," << y;
        for (int x : {2, 3, w - 4, w - 3}) ASSERT_EQ(p.Device(x, y), inner) << x << "," << y;
    }
    // Rounded: the corner blocks stay the form's, the soft corners are blended on both sides alike.
    for (int x : {0, 1, w - 2, w - 1})
        for (int y : {0, 1, h - 2, h - 1}) EXPECT_EQ(p.Device(x, y), kForm) << x << "," << y;
    const TColor soft = BlendColor(inner, kFrame, 150);
    for (int x : {2, 3, w - 4, w - 3})
        for (int y : {2, 3, h - 4, h - 3}) EXPECT_EQ(p.Device(x, y), soft) << x << "," << y;
}

TEST(HighDpiPaint, TheCaptionIsLaidOutAtTheScaledFont)
{
    TestButton button;
    Configure(button, false);
    button.SetCaption("Perspective");
    const Box one = Caption(button, 1, 97, 25), two = Caption(button, 2, 97, 25), half = Caption(button, 1.5, 97, 25);
    ASSERT_GE(one.right, 0);
    EXPECT_NEAR(two.Height(), 2.0 * one.Height(), 2.5);
    EXPECT_NEAR(half.Height(), 1.5 * one.Height(), 2.5);
    // Centred in the device rectangle as at 1x.
    EXPECT_NEAR((two.left + two.right + 1) / 2.0, 97.0, 2.0);
    EXPECT_NEAR((two.top + two.bottom + 1) / 2.0, 25.0, 4.0);
}

TEST(HighDpiPaint, TheIconIsScaledToItsDeviceSize)
{
    TestButton button;
    Configure(button, false);
    TIcon icon;
    // A checkerboard of single pixels: doubling keeps it exact, where a filter would blur it.
    icon.LoadFromData(MakeIco(16, 16, [](int x, int y) { return (x + y) % 2 ? 0xFFFF0000u : 0xFF0000FFu; }));
    TPicture picture;
    picture.SetGraphic(icon.Clone());
    button.SetIcon(&picture);
    const Painted p(button, 2, 97, 25);
    const int top = 2 * ((25 - 16) / 2);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const TColor c = (x + y) % 2 ? clRed : clBlue;
            for (int d = 0; d < 4; ++d) ASSERT_EQ(p.Device(8 + 2 * x + d % 2, top + 2 * y + d / 2), c) << x << "," << y;
        }
    EXPECT_NE(p.Device(8 + 32, top + 8), clRed);
    EXPECT_NE(p.Device(8 + 32, top + 8), clBlue);
}

// On a window of ratio 2 ------------------------------------------------------------------------------------

struct ShownTest : ::testing::Test {
    TManualClock clock;
    QWidget window;
    TestButton* button = new TestButton;
    void SetUp() override
    {
        ASSERT_EQ(qApp->devicePixelRatio(), 2) << "run with QT_SCALE_FACTOR=2";
        window.resize(200, 100);
        Configure(*button, true);
        button->SetParentWidget(&window);
        window.show();
        button->Repaint();
    }
    void TearDown() override { delete button; }
};

TEST_F(ShownTest, TheWindowSurfaceHoldsDevicePixels)
{
    const TSurface& surface = button->Surface();
    EXPECT_EQ(surface.Ratio(), 2);
    EXPECT_EQ(surface.Width(), 194);
    EXPECT_EQ(surface.Height(), 50);
    EXPECT_EQ(RGBFromPixel(surface.Pixel(5, 1)), kFrame);
    EXPECT_EQ(RGBFromPixel(surface.Pixel(5, 3)), LightenColor(kFrame, 100));
    // Qt shows the surface one device pixel to one.
    const QImage shown = button->Widget()->grab().toImage();
    EXPECT_EQ(shown.devicePixelRatio(), 2);
    ASSERT_EQ(shown.size(), QSize(194, 50));
    EXPECT_EQ(shown.pixel(3, 1) & 0xFFFFFF, surface.Pixel(3, 1) & 0xFFFFFF);
    EXPECT_EQ(shown.pixel(97, 25) & 0xFFFFFF, surface.Pixel(97, 25) & 0xFFFFFF);
}

TEST_F(ShownTest, TheFadeAndTheShadowFollowTheRatio)
{
    button->Perform(CM_MOUSEENTER, 0, 0);
    ASSERT_NE(TButtonCoreProbe::HoverBitmap(button->Core()), nullptr);
    EXPECT_EQ(TButtonCoreProbe::HoverBitmap(button->Core())->DevicePixelRatio(), 2);
    EXPECT_EQ(TButtonCoreProbe::HoverBitmap(button->Core())->Surface().Width(), 194);
    clock.Advance(100);
    clock.Advance(100);
    EXPECT_EQ(TButtonCoreProbe::HoverBitmap(button->Core()), nullptr);

    button->Click();
    clock.Advance(10);
    ASSERT_NE(TButtonCoreProbe::ShadowBitmap(button->Core()), nullptr);
    EXPECT_EQ(TButtonCoreProbe::ShadowBitmap(button->Core())->DevicePixelRatio(), 2);
    TRect rect;
    ASSERT_TRUE(GetWindowRect(button->ShadowWnd(), &rect));
    EXPECT_EQ(TButtonCoreProbe::ShadowBitmap(button->Core())->Surface().Width(), 2 * rect.Width());
    EXPECT_EQ(TButtonCoreProbe::ShadowBitmap(button->Core())->Surface().Height(), 2 * rect.Height());
    // The window holds those device pixels, not a 1x copy.
    TBitmap shown;
    shown.SetDevicePixelRatio(2);
    shown.SetSize(rect.Width(), rect.Height());
    ASSERT_TRUE(PrintWindow(button->ShadowWnd(), shown.Canvas()->Handle(), 0));
    const TSurface& painted = TButtonCoreProbe::ShadowBitmap(button->Core())->Surface();
    int differing = 0;
    for (int y = 0; y < painted.Height(); ++y)
        for (int x = 0; x < painted.Width(); ++x) differing += shown.Surface().Pixel(x, y) != painted.Pixel(x, y);
    EXPECT_EQ(differing, 0);
    clock.Advance(200);
    EXPECT_EQ(button->ShadowWnd(), nullptr);
}
