/*
 * Checks gradient fills, pixel access, resizing, views over foreign memory, system colours and
 * premultiplied blending. The gradient tests share a fixture that fills a sentinel-coloured
 * surface from two vertices and counts the pixels that changed. Other tests compare against a
 * second source of truth: a formula for the value at each position, an owned surface given the
 * same drawing as a view, or a scalar version of the blend. Calls that must be refused are
 * followed by checks that size or pixels are as before.
 */
#include "Blend_p.h"
#include <lustrel/graphics/Graphics.h>
#include <lustrel/system/SysUtils.h>

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <vector>

using namespace lustrel;

namespace {

constexpr uint32_t kSentinel = 0xFF123456;

// Gradient channels are 16 bits wide, so the 8-bit value goes into the high byte: 200 becomes
// 51200. The low byte stays zero, which makes white 0xFF00 and not 0xFFFF.
TRIVERTEX Vertex(LONG x, LONG y, TColor rgb)
{
    return {x, y, static_cast<COLOR16>(GetRValue(rgb) << 8), static_cast<COLOR16>(GetGValue(rgb) << 8),
            static_cast<COLOR16>(GetBValue(rgb) << 8), 0};
}

struct GradientFillTest : ::testing::Test {
    TSurface surface{16, 8, kSentinel};
    TCanvas canvas{&surface};
    // Holds indexes into the vertex array and not coordinates: the rectangle runs from vertex 0 to
    // vertex 1.
    const GRADIENT_RECT rect{0, 1};

    BOOL Fill(TRIVERTEX a, TRIVERTEX b, ULONG mode)
    {
        TRIVERTEX v[2] = {a, b};
        return GdiGradientFill(canvas.Handle(), v, 2, &rect, 1, mode);
    }
    int Touched() const
    {
        int n = 0;
        for (int y = 0; y < surface.Height(); ++y)
            for (int x = 0; x < surface.Width(); ++x) n += surface.Pixel(x, y) != kSentinel;
        return n;
    }
};

TEST_F(GradientFillTest, VerticalInterpolatesRowsWithBottomAndRightOutside)
{
    ASSERT_TRUE(Fill(Vertex(2, 1, RGB(0, 0, 0)), Vertex(10, 5, RGB(200, 100, 40)), GRADIENT_FILL_RECT_V));
    for (int y = 1; y < 5; ++y) {
        // The four rows stand at 0, 1/4, 2/4 and 3/4 of the way, so red runs 0, 50, 100, 150. The
        // second vertex's colour belongs to the row just outside and is never reached.
        const TColor expected = RGB(200 * (y - 1) / 4, 100 * (y - 1) / 4, 40 * (y - 1) / 4);
        for (int x = 2; x < 10; ++x) EXPECT_EQ(canvas.Pixels(x, y), expected) << x << "," << y;
    }
    EXPECT_EQ(Touched(), 8 * 4);
}

TEST_F(GradientFillTest, HorizontalInterpolatesColumns)
{
    ASSERT_TRUE(Fill(Vertex(0, 0, RGB(255, 0, 0)), Vertex(16, 8, RGB(0, 0, 255)), GRADIENT_FILL_RECT_H));
    for (int x = 0; x < 16; ++x) {
        const int toward = 255 * x / 16; // 16-bit channels keep the truncation in the high byte
        // Falling red is truncated too, so it ends one lower than 255 - toward wherever the exact
        // value has a fraction, which is at every column but 0. At column 1, toward is 15 and red
        // is 239.06, stored as 239.
        for (int y = 0; y < 8; ++y) EXPECT_EQ(canvas.Pixels(x, y), RGB(255 - toward - (x ? 1 : 0), 0, toward)) << x;
    }
}

TEST_F(GradientFillTest, ReversedVerticesSpanTheSameRectangleFromTheSecondColour)
{
    // The first vertex is the lower right one here. The colours go with their corners, so row 0
    // has the second colour and row 3 is a quarter of it: 128 / 4 = 32.
    ASSERT_TRUE(Fill(Vertex(8, 4, RGB(0, 0, 0)), Vertex(0, 0, RGB(0, 128, 0)), GRADIENT_FILL_RECT_V));
    EXPECT_EQ(canvas.Pixels(0, 0), RGB(0, 128, 0));
    EXPECT_EQ(canvas.Pixels(0, 3), RGB(0, 32, 0));
    EXPECT_EQ(Touched(), 8 * 4);
}

TEST_F(GradientFillTest, NeverWritesOutsideTheSurface)
{
    // The distance between these corners does not fit in 32 signed bits, yet both fills have to
    // cover exactly the visible part.
    const LONG far = INT32_MAX, near = INT32_MIN;
    ASSERT_TRUE(Fill(Vertex(near, near, 0), Vertex(far, far, clWhite), GRADIENT_FILL_RECT_H));
    ASSERT_TRUE(Fill(Vertex(near, near, 0), Vertex(far, far, clWhite), GRADIENT_FILL_RECT_V));
    EXPECT_EQ(Touched(), 16 * 8);
    TSurface empty;
    TCanvas none(&empty);
    TRIVERTEX v[2] = {Vertex(0, 0, 0), Vertex(5, 5, 0)};
    // A surface without pixels is no error: there is just nothing to fill.
    EXPECT_TRUE(GdiGradientFill(none.Handle(), v, 2, &rect, 1, GRADIENT_FILL_RECT_V));
}

TEST_F(GradientFillTest, EmptyRectanglesFillNothing)
{
    for (ULONG mode : {GRADIENT_FILL_RECT_H, GRADIENT_FILL_RECT_V}) {
        // No width, no height, and a rectangle to the right of the 16 columns: all three succeed
        // without painting.
        EXPECT_TRUE(Fill(Vertex(3, 1, 0), Vertex(3, 7, 0), mode));
        EXPECT_TRUE(Fill(Vertex(1, 4, 0), Vertex(9, 4, 0), mode));
        EXPECT_TRUE(Fill(Vertex(20, 0, 0), Vertex(30, 8, 0), mode));
    }
    EXPECT_EQ(Touched(), 0);
}

TEST_F(GradientFillTest, RefusesBadArguments)
{
    TRIVERTEX v[2] = {Vertex(0, 0, 0), Vertex(5, 5, 0)};
    // With two vertices the highest valid index is 1.
    const GRADIENT_RECT outOfRange{0, 2};
    EXPECT_FALSE(GdiGradientFill(canvas.Handle(), v, 2, &outOfRange, 1, GRADIENT_FILL_RECT_V));
    EXPECT_FALSE(GdiGradientFill(canvas.Handle(), v, 2, &rect, 1, GRADIENT_FILL_TRIANGLE));
    EXPECT_FALSE(GdiGradientFill(nullptr, v, 2, &rect, 1, GRADIENT_FILL_RECT_V));
    EXPECT_FALSE(GdiGradientFill(canvas.Handle(), nullptr, 2, &rect, 1, GRADIENT_FILL_RECT_V));
    EXPECT_EQ(Touched(), 0);
}

TEST(Canvas, PixelsOutsideTheSurfaceAreInvalidAndIgnored)
{
    TBitmap bitmap;
    bitmap.SetWidth(3);
    bitmap.SetHeight(2);
    TCanvas& canvas = *bitmap.Canvas();
    canvas.SetPixels(2, 1, RGB(1, 2, 3));
    // Column 3 and column -1 lie just outside; these writes are dropped silently, while reads
    // there return CLR_INVALID.
    canvas.SetPixels(3, 1, RGB(1, 2, 3));
    canvas.SetPixels(-1, 0, RGB(1, 2, 3));
    EXPECT_EQ(canvas.Pixels(2, 1), RGB(1, 2, 3));
    EXPECT_EQ(canvas.Pixels(0, 0), clWhite);
    EXPECT_EQ(canvas.Pixels(3, 1), CLR_INVALID);
    EXPECT_EQ(canvas.Pixels(0, -1), CLR_INVALID);
    canvas.SetPixels(0, 0, clBtnFace);
    // A system colour is resolved when it is stored, so the pixel holds plain RGB.
    EXPECT_EQ(canvas.Pixels(0, 0), ColorToRGB(clBtnFace));
}

TEST(Bitmap, ResizingKeepsSharedPixelsAndRefusesHugeSizes)
{
    TBitmap bitmap;
    bitmap.SetSize(4, 4);
    bitmap.Canvas()->SetPixels(1, 1, clRed);
    bitmap.SetWidth(2);
    bitmap.SetHeight(6);
    EXPECT_EQ(bitmap.Width(), 2);
    EXPECT_EQ(bitmap.Height(), 6);
    // The pixel shared by the 4 x 4 and 2 x 6 sizes survives both steps; rows 4 and 5 are new and
    // come up white.
    EXPECT_EQ(bitmap.Canvas()->Pixels(1, 1), clRed);
    EXPECT_EQ(bitmap.Canvas()->Pixels(1, 5), clWhite);
    EXPECT_THROW(bitmap.SetWidth(2000000000), EOutOfResources);
    // Each side may look reasonable, but the product is 900 million pixels, or 3.6 GB at four
    // bytes each.
    EXPECT_THROW(bitmap.SetSize(30000, 30000), EOutOfResources);
    EXPECT_EQ(bitmap.Width(), 2);
    bitmap.SetWidth(-5);
    // A negative width becomes zero and does not throw.
    EXPECT_EQ(bitmap.Width(), 0);
}

// Sizes that fit the allocation are re-laid in place, growing and shrinking either way; each step keeps exactly
// the pixels old and new sizes share and fills the rest.
TEST(Surface, EveryResizeKeepsTheSharedPixelsInPlaceOrNot)
{
    // After 22 x 11 (242 pixels) the next five sizes need fewer pixels but change the row length,
    // so rows must move within the same memory without overwriting one another. 40 x 30 needs more
    // than any before it. 0 x 4 has no pixels, so 6 x 6 afterwards must be all fill.
    const int sizes[][2] = {{20, 10}, {22, 11}, {18, 12}, {24, 8}, {15, 15}, {25, 7}, {5, 3}, {40, 30}, {0, 4}, {6, 6}};
    TSurface surface;
    // Puts x and y in separate bytes, so a misplaced pixel reveals where it came from. This works
    // for coordinates up to 255, and the red byte of zero keeps it apart from the fill colour.
    const auto value = [](int x, int y) { return 0xFF000000u | uint32_t(x) << 8 | uint32_t(y); };
    for (const auto& size : sizes) {
        // The old size is read before the resize, because it decides which pixels must have been
        // kept.
        const int oldWidth = surface.Width(), oldHeight = surface.Height();
        for (int y = 0; y < oldHeight; ++y)
            for (int x = 0; x < oldWidth; ++x) surface.Row(y)[x] = value(x, y);
        surface.SetSize(size[0], size[1], 0xFF123456u);
        ASSERT_EQ(surface.Width(), size[0]);
        ASSERT_EQ(surface.Height(), size[1]);
        for (int y = 0; y < size[1]; ++y)
            for (int x = 0; x < size[0]; ++x)
                ASSERT_EQ(surface.Pixel(x, y), x < oldWidth && y < oldHeight ? value(x, y) : 0xFF123456u)
                    << size[0] << "x" << size[1] << " at " << x << "," << y;
    }
}

// A surface over part of a wider image draws what a surface of its own draws, in its rectangle only: fills,
// gradients (whose full-width rows an owned surface fills as one run), lines and text.
TEST(Surface, AViewOfAnImagesRowsDrawsAsAnOwnedSurfaceInsideItsRectangleOnly)
{
    // The view leaves a margin of the wider image on all four sides, so a write past any edge
    // would hit a sentinel. It starts at pixel 2 * 40 + 5 = 85.
    constexpr int kStride = 40, kLeft = 5, kTop = 2, kWidth = 24, kHeight = 12;
    std::vector<uint32_t> image(size_t{kStride} * 20, kSentinel);
    // The view draws straight into the vector's memory, which therefore has to outlive it and must
    // not be reallocated meanwhile.
    TSurface view = TSurface::View(image.data() + kTop * kStride + kLeft, kWidth, kHeight, kStride);
    TSurface owned(kWidth, kHeight, kSentinel);
    // The same steps run on both surfaces, so the test needs no knowledge of glyph shapes or
    // rounding, only that the results agree.
    const auto draw = [](TSurface& surface) {
        TCanvas canvas{&surface};
        surface.Fill(0xFFFFFFFF);
        const GRADIENT_RECT rect{0, 1};
        TRIVERTEX vertical[2] = {Vertex(0, 0, RGB(255, 0, 0)), Vertex(kWidth, 8, RGB(0, 0, 255))};
        GdiGradientFill(canvas.Handle(), vertical, 2, &rect, 1, GRADIENT_FILL_RECT_V);
        TRIVERTEX horizontal[2] = {Vertex(2, 8, RGB(0, 255, 0)), Vertex(20, kHeight, RGB(0, 0, 0))};
        GdiGradientFill(canvas.Handle(), horizontal, 2, &rect, 1, GRADIENT_FILL_RECT_H);
        canvas.Pen()->SetColor(RGB(9, 9, 9));
        canvas.MoveTo(0, 0);
        canvas.LineTo(kWidth, kHeight);
        canvas.Brush()->SetColor(RGB(1, 2, 3));
        canvas.FrameRect(Rect(1, 1, kWidth - 1, kHeight - 1));
        canvas.Font()->SetName("DejaVu Sans");
        canvas.Font()->SetHeight(-9);
        // Without an opaque background the glyphs are mixed with the pixels below, so the text
        // also reads from the view's rows.
        SetBkMode(canvas.Handle(), TRANSPARENT);
        TRect text = Rect(0, 0, kWidth, kHeight);
        DrawTextA(canvas.Handle(), "Wg", -1, &text, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    };
    draw(view);
    draw(owned);
    EXPECT_EQ(view.Stride(), kStride);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < kStride; ++x) {
            const bool inside = x >= kLeft && x < kLeft + kWidth && y >= kTop && y < kTop + kHeight;
            // One pass checks both halves: equal to the owned surface inside the rectangle, still
            // the sentinel outside.
            ASSERT_EQ(image[size_t(y) * kStride + x], inside ? owned.Pixel(x - kLeft, y - kTop) : kSentinel)
                << x << "," << y;
        }
    // It keeps its size; rows closer than its width are refused.
    EXPECT_NO_THROW(view.SetSize(kWidth, kHeight));
    EXPECT_THROW(view.SetSize(kWidth + 1, kHeight), Exception);
    // A ratio of 2 would need more device pixels, so it is refused like a larger size.
    EXPECT_THROW(view.SetRatio(2), Exception);
    EXPECT_EQ(view.Width(), kWidth);
    // Rows of 24 pixels spaced 23 apart would overlap.
    EXPECT_THROW(TSurface::View(image.data(), kWidth, kHeight, kWidth - 1), EOutOfResources);
}

TEST(Colors, SystemColoursResolveAndPlainColoursPassThrough)
{
    // The high byte is not stripped from a value that names no system colour.
    EXPECT_EQ(ColorToRGB(0x12345678), 0x12345678);
    EXPECT_EQ(ColorToRGB(clBtnFace), GetSysColor(COLOR_BTNFACE));
    // This number is 0x8000000F: the top bit marks a system colour and the low bits, 15, are the
    // index of COLOR_BTNFACE.
    EXPECT_EQ(ColorToRGB(-2147483633), GetSysColor(COLOR_BTNFACE));
    // An index that names no colour yields 0.
    EXPECT_EQ(GetSysColor(200), 0);
    EXPECT_EQ(GetSysColor(COLOR_INFOBK) & ~0xFFFFFF, 0);
}

// Text and icons go over the surface as premultiplied pixels: each channel is the source's plus the destination's
// times (255 - alpha) / 255, rounded as (t + (t >> 8) + 128) >> 8, the result opaque; a pixel without ink leaves
// the destination as it was. Every row length from one pixel up takes both the vector body and its tail.
TEST(Blend, PremultipliedPixelsGoOverTheSurfaceTheSameAtEveryRowLength)
{
    // A fixed seed gives the same pixels in each run, so a failure can be repeated.
    std::mt19937 engine(7);
    const auto random = [&engine] { return static_cast<uint32_t>(engine()); };
    // The reference result, one channel at a time. With alpha 128 over a channel of 200, t is 200
    // * 127 = 25400 and (25400 + 99 + 128) >> 8 adds 100 to the source's channel. The sum stays
    // within 255 only because a premultiplied channel never exceeds its alpha.
    const auto over = [](uint32_t s, uint32_t d) {
        const uint32_t alpha = s >> 24;
        if (alpha == 0) return d;
        uint32_t out = 0xFF000000u;
        for (int shift : {0, 8, 16, 24}) {
            const uint32_t t = ((d >> shift) & 0xFF) * (255 - alpha);
            const uint32_t sum = ((s >> shift) & 0xFF) + ((t + (t >> 8) + 0x80) >> 8);
            if (shift < 24) out |= (sum & 0xFF) << shift;
        }
        return out;
    };
    for (int width = 1; width <= 40; ++width) {
        std::vector<uint32_t> source(static_cast<size_t>(width));
        for (uint32_t& pixel : source) {
            // About a quarter of the pixels are fully clear and a quarter fully opaque, so these
            // special cases occur next to mixed ones within a row.
            const uint32_t alpha = std::array<uint32_t, 4>{0, 255, random() % 256, random() % 256}[random() % 4];
            pixel = alpha << 24;
            for (int shift : {0, 8, 16}) pixel |= (alpha ? random() % (alpha + 1) : 0) << shift; // premultiplied
        }
        TSurface surface{width, 1, 0};
        // The destination's top byte is random too: a clear source pixel must leave even that
        // alone, while any other sets it to 0xFF.
        for (int x = 0; x < width; ++x) surface.Row(0)[x] = random();
        // Blending overwrites the row, so the expected values need this copy of it.
        const std::vector<uint32_t> before(surface.Row(0), surface.Row(0) + width);
        TCanvas canvas{&surface};
        BlendPremultiplied(canvas.Handle(), 0, 0, source.data(), width, 1);
        for (int x = 0; x < width; ++x)
            ASSERT_EQ(surface.Row(0)[x], over(source[static_cast<size_t>(x)], before[static_cast<size_t>(x)]))
                << "width " << width << ", pixel " << x;
    }
}

} // namespace

