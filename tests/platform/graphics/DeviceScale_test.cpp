// Drawing in logical coordinates on surfaces of more than one device pixel per logical pixel.
#include <lustrel/graphics/Graphics.h>
#include <lustrel/system/SysUtils.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace lustrel;

TEST(DeviceScale, EdgesMapFromTheNearerSideAndLinesTakeTheRoundedRatio)
{
    // One square surface: the ratio and logical size put in, and the device size, line thickness
    // and edge positions expected back.
    struct Case {
        double ratio;
        int logical, device, stroke;
        int edges[5]; // of logical 0, 1, 2, logical - 1, logical
    };
    // Sizes round to the nearest pixel: 97 * 1.5 = 145.5 gives 146, and 25 * 1.25 = 31.25 gives
    // 31. Edges near the far side are measured back from it, so logical 96 of 97 at 1.5 is 146 - 2
    // = 144.
    const Case cases[] = {
        {1, 97, 97, 1, {0, 1, 2, 96, 97}},
        {2, 97, 194, 2, {0, 2, 4, 192, 194}},
        {1.5, 97, 146, 2, {0, 2, 3, 144, 146}},
        {1.5, 96, 144, 2, {0, 2, 3, 142, 144}},
        {1.25, 25, 31, 1, {0, 1, 3, 30, 31}},
        {3, 10, 30, 3, {0, 3, 6, 27, 30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ratio << " x " << c.logical);
        TSurface s;
        s.SetRatio(c.ratio);
        s.SetSize(c.logical, c.logical);
        EXPECT_EQ(s.Width(), c.device);
        EXPECT_EQ(s.LogicalWidth(), c.logical);
        EXPECT_EQ(s.Stroke(), c.stroke);
        const int at[5] = {0, 1, 2, c.logical - 1, c.logical};
        for (int i = 0; i < 5; ++i) EXPECT_EQ(s.DeviceX(at[i]), c.edges[i]) << at[i];
        // A one-pixel line sits inside its edge on either side, the stroke thick.
        EXPECT_EQ(s.PixelX(0), 0);
        EXPECT_EQ(s.PixelX(c.logical - 1), c.device - c.stroke);
        // Both halves mirror each other. The loop stops short of the exact middle, which would
        // have to be its own mirror image and cannot be when the device width is odd.
        for (int x = 0; 2 * x < c.logical; ++x) EXPECT_EQ(s.DeviceX(c.logical - x), c.device - s.DeviceX(x)) << x;
    }
}

TEST(DeviceScale, RatiosAreClampedAndSizesChecked)
{
    TSurface s;
    s.SetSize(10, 10);
    // NaN belongs here because it compares false with everything, so a plain test for less than 1
    // would let it through.
    for (double r : {0.5, 0.0, -3.0, std::nan("")}) {
        s.SetRatio(r);
        EXPECT_EQ(s.Ratio(), 1) << r;
    }
    s.SetRatio(100);
    EXPECT_EQ(s.Ratio(), TSurface::MaxRatio);
    // Changing the ratio resizes the surface at once while the logical size stays 10.
    EXPECT_EQ(s.Width(), 80);
    // The device size is what is checked: a logical size that fits at 1 may not at 8.
    EXPECT_THROW(s.SetSize(5000, 5000), EOutOfResources);
    // A refused size leaves the earlier one in place.
    EXPECT_EQ(s.LogicalWidth(), 10);
    EXPECT_EQ(s.Width(), 80);
    // The same limit applies from the other side: 20000 fits at ratio 1 but would become 40000 at
    // 2, so the ratio change is refused and both values stay.
    TSurface big;
    big.SetSize(20000, 2);
    EXPECT_THROW(big.SetRatio(2), EOutOfResources);
    EXPECT_EQ(big.Ratio(), 1);
    EXPECT_EQ(big.Width(), 20000);
}

namespace {

struct ScaledCanvas : ::testing::Test {
    TBitmap bitmap;
    // Takes a logical size but fills all device pixels with white, so that Count() of another
    // colour starts at zero.
    void Make(double ratio, int w, int h)
    {
        bitmap.SetDevicePixelRatio(ratio);
        bitmap.SetSize(w, h);
        bitmap.Surface().Fill(0xFFFFFFFF);
    }
    // Reads the surface directly in device pixels, unlike the canvas's Pixels(), which takes
    // logical ones.
    TColor At(int x, int y) const { return RGBFromPixel(bitmap.Surface().Pixel(x, y)); }
    int Count(TColor c) const
    {
        int n = 0;
        for (int y = 0; y < bitmap.Surface().Height(); ++y)
            for (int x = 0; x < bitmap.Surface().Width(); ++x) n += At(x, y) == c;
        return n;
    }
};

} // namespace

TEST_F(ScaledCanvas, LinesAndDotsAreTheStrokeThick)
{
    Make(2, 10, 10);
    TCanvas* c = bitmap.Canvas();
    c->Pen()->SetColor(clRed);
    c->MoveTo(1, 1);
    c->LineTo(5, 1); // logical pixels 1..4 of row 1
    // Four logical pixels become device columns 2 to 9, in the two rows 2 and 3.
    EXPECT_EQ(Count(clRed), 8 * 2);
    EXPECT_EQ(At(2, 2), clRed);
    EXPECT_EQ(At(9, 3), clRed);
    EXPECT_NE(At(10, 3), clRed);
    c->Pen()->SetColor(clBlue);
    c->MoveTo(0, 9);
    // Row 6 is the excluded end, so device rows 14 to 19 are painted, in columns 0 and 1.
    c->LineTo(0, 6); // leftward and upward alike: logical 7..9
    EXPECT_EQ(Count(clBlue), 2 * 6);
    EXPECT_EQ(At(1, 14), clBlue);
    EXPECT_EQ(At(0, 19), clBlue);
    c->Pen()->SetColor(clLime);
    c->MoveTo(2, 4);
    c->LineTo(8, 7); // slanted: every device column it crosses has two pixels
    // Logical columns 2 to 7 are 12 device columns.
    EXPECT_EQ(Count(clLime), 2 * 12);
    c->SetPixels(9, 9, RGB(9, 9, 9));
    EXPECT_EQ(Count(RGB(9, 9, 9)), 4);
    EXPECT_EQ(c->Pixels(9, 9), RGB(9, 9, 9));
    // The device surface does have a pixel (10,10), but logical coordinates end at 9.
    EXPECT_EQ(c->Pixels(10, 10), CLR_INVALID);
}

TEST_F(ScaledCanvas, BlendsMapBothRectanglesToDevicePixels)
{
    Make(2, 8, 8);
    TBitmap source;
    source.SetDevicePixelRatio(2);
    source.SetSize(4, 4);
    source.Surface().Fill(0xFF000000);
    // Written through the surface, since SetPixels would colour a 2 x 2 block at this ratio.
    source.Surface().Row(0)[0] = 0xFFFF0000; // one device pixel: blending keeps it one
    ASSERT_TRUE(GdiAlphaBlend(bitmap.Canvas()->Handle(), 2, 2, 4, 4, source.Canvas()->Handle(), 0, 0, 4, 4,
                              {AC_SRC_OVER, 0, 255, 0}));
    // Four logical pixels are eight device pixels on both sides, so the copy is one to one: 64
    // pixels, of which one is red.
    EXPECT_EQ(Count(clBlack), 8 * 8 - 1);
    EXPECT_EQ(At(4, 4), clRed);
    EXPECT_EQ(At(3, 4), clWhite);
    // A stretch from a ratio-1 source doubles its pixels.
    TBitmap plain;
    plain.SetSize(2, 2);
    plain.Surface().Fill(0xFF00FF00);
    // Two logical pixels on the target are four device pixels, so the 2 x 2 source fills 4 x 4.
    ASSERT_TRUE(GdiAlphaBlend(bitmap.Canvas()->Handle(), 0, 0, 2, 2, plain.Canvas()->Handle(), 0, 0, 2, 2,
                              {AC_SRC_OVER, 0, 255, 0}));
    EXPECT_EQ(Count(clLime), 16);
}

TEST_F(ScaledCanvas, MeasuredTextIsInLogicalPixels)
{
    TBitmap one;
    TRect r1{0, 0, 0, 0}, r2{0, 0, 0, 0};
    DrawTextA(one.Canvas()->Handle(), "Perspective", -1, &r1, DT_SINGLELINE | DT_CALCRECT);
    Make(2, 10, 10);
    DrawTextA(bitmap.Canvas()->Handle(), "Perspective", -1, &r2, DT_SINGLELINE | DT_CALCRECT);
    // Device units would come out about twice as large. A width of 70 allows a difference of 2 + 7
    // = 9, so 140 would fail.
    EXPECT_NEAR(r2.Width(), r1.Width(), 2 + r1.Width() / 10);
    EXPECT_NEAR(r2.Height(), r1.Height(), 2);
}
