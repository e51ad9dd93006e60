/*
 * Exercises frame, fill, line and alpha-blend drawing on surfaces of a few pixels, where a whole
 * result can be written out and compared as text. Drawing joins a surface, a canvas on it and a
 * list of reported rectangles. A typical test draws through the canvas, compares Mask() with an
 * expected picture, then lets ExpectChangesReported() match the pixels against the list. Line
 * tests feed their tables through ExpectLine, and BlendTest adds a four-colour source bitmap. The
 * list grows for as long as a Drawing lives, so a test interested in one call's reports clears it
 * first.
 */
#include <lustrel/graphics/Graphics.h>

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

using namespace lustrel;

namespace {

// Anything still equal to this value counts as untouched, so a test must not paint with this very
// colour: Mask() could not tell such a pixel from a blank one.
constexpr uint32_t kSentinel = 0xFF123456;

// A small surface filled with the sentinel, with a canvas that records what it reports as changed.
struct Drawing {
    // The surface is declared before the canvas because members are built in declaration order and
    // the canvas is given the surface's address.
    TSurface surface;
    TCanvas canvas{&surface};
    std::vector<TRect> changes;

    Drawing(int width, int height) : surface(width, height, kSentinel)
    {
        // The callback holds this object's address, so a Drawing has to stay where it was built; a
        // copy's canvas could still report into the first object's list.
        canvas.SetOnChange([this](const TRect& r) { changes.push_back(r); });
    }

    // '#' where a pixel changed, '.' where the sentinel is left.
    std::vector<std::string> Mask() const
    {
        std::vector<std::string> rows;
        for (int y = 0; y < surface.Height(); ++y) {
            std::string row;
            // Row y becomes string y and column x its character x, so an expected picture in a
            // test reads the way the surface looks.
            for (int x = 0; x < surface.Width(); ++x) row += surface.Pixel(x, y) == kSentinel ? '.' : '#';
            rows.push_back(row);
        }
        return rows;
    }

    // Every changed pixel lies in some rectangle handed to OnChange, and each of those lies on the surface.
    void ExpectChangesReported() const
    {
        // Right and Bottom are exclusive and may equal the surface's size; Left and Top may not be
        // negative even when the caller's rectangle was.
        for (const TRect& r : changes) {
            EXPECT_GE(r.Left, 0);
            EXPECT_GE(r.Top, 0);
            EXPECT_LE(r.Right, surface.Width());
            EXPECT_LE(r.Bottom, surface.Height());
        }
        for (int y = 0; y < surface.Height(); ++y)
            for (int x = 0; x < surface.Width(); ++x) {
                if (surface.Pixel(x, y) == kSentinel) continue;
                bool reported = false;
                // The rectangles count as a union, so one call may report several pieces. The
                // check runs one way: a rectangle may also cover pixels that did not change.
                for (const TRect& r : changes)
                    reported |= x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom;
                EXPECT_TRUE(reported) << "pixel " << x << "," << y << " changed unreported";
            }
    }
};

struct FrameCase {
    const char* name;
    TRect rect;
    std::vector<std::string> expected;
};

TEST(FrameRect, PaintsTheOutlineWithRightAndBottomEdgesInside)
{
    // The surface is 6 x 5. The ring's rectangle spans columns 1 to 4 and rows 1 to 3, which
    // leaves columns 2 and 3 of row 2 open. Of the partly outside frame only the top edge in row 3
    // and the right edge in column 3 are visible; its left edge is column -2 and its bottom edge
    // row 8. The INT_MIN and INT_MAX cases have widths that do not fit in an int.
    const FrameCase cases[] = {
        {"ring", Rect(1, 1, 5, 4), {"......", ".####.", ".#..#.", ".####.", "......"}},
        {"one column", Rect(2, 0, 3, 4), {"..#...", "..#...", "..#...", "..#...", "......"}},
        {"one row", Rect(0, 2, 6, 3), {"......", "......", "######", "......", "......"}},
        {"one pixel", Rect(4, 3, 5, 4), {"......", "......", "......", "....#.", "......"}},
        {"two by two", Rect(0, 0, 2, 2), {"##....", "##....", "......", "......", "......"}},
        {"empty width", Rect(3, 1, 3, 4), {"......", "......", "......", "......", "......"}},
        {"inverted", Rect(5, 4, 1, 1), {"......", "......", "......", "......", "......"}},
        {"partly outside", Rect(-2, 3, 4, 9), {"......", "......", "......", "####..", "...#.."}},
        {"edges all outside", Rect(INT_MIN, INT_MIN, INT_MAX, INT_MAX),
         {"......", "......", "......", "......", "......"}},
        {"huge, right edge inside", Rect(INT_MIN, -1, 3, INT_MAX), {"..#...", "..#...", "..#...", "..#...", "..#..."}},
    };
    for (const FrameCase& c : cases) {
        SCOPED_TRACE(c.name);
        Drawing d(6, 5);
        d.canvas.Brush()->SetColor(clRed);
        d.canvas.FrameRect(c.rect);
        EXPECT_EQ(d.Mask(), c.expected);
        d.ExpectChangesReported();
        // A picture equal to that of a fresh Drawing means nothing was painted, and then not even
        // an empty rectangle may be reported.
        if (c.expected == Drawing(6, 5).Mask()) {
            EXPECT_TRUE(d.changes.empty());
        }
    }
}

TEST(FrameRect, UsesTheBrushColourResolvedAndStaysInsideTheClip)
{
    Drawing d(6, 5);
    d.canvas.Brush()->SetColor(clBtnFace);
    // The clip cuts the frame and does not shrink it: columns 3 to 5 are lost, and no new right
    // edge appears in column 2.
    d.canvas.Handle()->Clip = Rect(0, 0, 3, 5);
    d.canvas.FrameRect(Rect(0, 0, 6, 5));
    EXPECT_EQ(d.Mask(), (std::vector<std::string>{"###...", "#.....", "#.....", "#.....", "###..."}));
    // Reading back gives the resolved RGB value and not the system colour constant the brush was
    // set to.
    EXPECT_EQ(d.canvas.Pixels(0, 0), ColorToRGB(clBtnFace));
    d.ExpectChangesReported();
}

TEST(FillRect, FillsInsideTheRectangleClipAndSurface)
{
    Drawing d(6, 5);
    d.canvas.Brush()->SetColor(RGB(1, 2, 3));
    // Columns -3 to 3 and rows 1 to 2 are asked for, so columns 0 to 3 are painted.
    d.canvas.FillRect(Rect(-3, 1, 4, 3));
    EXPECT_EQ(d.canvas.Pixels(0, 1), RGB(1, 2, 3));
    // The clip is set after the first fill, whose pixels must survive the second one; that one may
    // touch only column 5, rows 0 to 3.
    d.canvas.Handle()->Clip = Rect(5, 0, 6, 4);
    d.canvas.FillRect(Rect(INT_MIN, INT_MIN, INT_MAX, INT_MAX));
    EXPECT_EQ(d.Mask(), (std::vector<std::string>{".....#", "####.#", "####.#", ".....#", "......"}));
    d.ExpectChangesReported();
}

// The painted points are used as indexes into the expected picture without a check, so they must
// lie within 6 x 5. Their order does not matter.
struct LineCase {
    const char* name;
    TPoint from, to;
    std::vector<TPoint> painted;
};

// Draws the case's line in blue on a 6 x 5 sentinel surface and checks exactly its pixels.
void ExpectLine(const LineCase& c)
{
    SCOPED_TRACE(c.name);
    Drawing d(6, 5);
    d.canvas.Pen()->SetColor(clBlue);
    d.canvas.MoveTo(c.from.X, c.from.Y);
    d.canvas.LineTo(c.to.X, c.to.Y);
    std::vector<std::string> expected(5, std::string(6, '.'));
    for (TPoint p : c.painted) expected[p.Y][p.X] = '#';
    EXPECT_EQ(d.Mask(), expected);
    // The pen moves to the requested end point even if that lies off the surface or nothing was
    // painted, so that a following LineTo continues from there.
    EXPECT_EQ(d.canvas.PenPos(), c.to);
    // The mask shows only that a pixel changed; this shows that it took the pen's colour.
    for (TPoint p : c.painted) EXPECT_EQ(d.canvas.Pixels(p.X, p.Y), clBlue);
    d.ExpectChangesReported();
}

TEST(LineTo, PaintsFromTheStartTowardButNotIncludingTheEnd)
{
    // A tie between two pixels goes toward the end of the line. From (0,0) to (4,2), column 1 lies
    // at height 0.5 and takes row 1; drawn backwards, the same column takes row 0. Reversing a
    // line can therefore paint different pixels, apart from the end point left out. In the steep
    // case rows are walked instead: row 1 lies at x 1.33 and takes column 1, row 2 at 1.67 and
    // takes column 2.
    const LineCase cases[] = {
        {"right", {0, 0}, {4, 0}, {{0, 0}, {1, 0}, {2, 0}, {3, 0}}},
        {"left", {4, 1}, {1, 1}, {{4, 1}, {3, 1}, {2, 1}}},
        {"down", {2, 0}, {2, 3}, {{2, 0}, {2, 1}, {2, 2}}},
        {"up", {3, 4}, {3, 0}, {{3, 4}, {3, 3}, {3, 2}, {3, 1}}},
        {"diagonal", {0, 0}, {3, 3}, {{0, 0}, {1, 1}, {2, 2}}},
        {"anti-diagonal", {4, 0}, {1, 3}, {{4, 0}, {3, 1}, {2, 2}}},
        {"shallow", {0, 0}, {4, 2}, {{0, 0}, {1, 1}, {2, 1}, {3, 2}}},
        {"shallow reversed", {4, 2}, {0, 0}, {{4, 2}, {3, 1}, {2, 1}, {1, 0}}},
        {"steep", {1, 0}, {2, 3}, {{1, 0}, {1, 1}, {2, 2}}},
        {"single step", {2, 2}, {3, 2}, {{2, 2}}},
        {"no length", {2, 2}, {2, 2}, {}},
        {"clipped at both ends", {-3, 2}, {9, 2}, {{0, 2}, {1, 2}, {2, 2}, {3, 2}, {4, 2}, {5, 2}}},
        {"enters from above", {5, -1}, {0, 4}, {{4, 0}, {3, 1}, {2, 2}, {1, 3}}},
    };
    for (const LineCase& c : cases) ExpectLine(c);
}

TEST(LineTo, FourLinesOfARoundedFrameLeaveOnlyTheCornersOut)
{
    // Each line starts one pixel past a corner and aims at the next corner, which it leaves
    // unpainted. The first covers columns 1 to 5 of row 0 and stops before (6,0); the second
    // begins at (6,1). If LineTo painted its end point, the corners would fill in.
    const int w = 7, h = 5;
    Drawing d(w, h);
    d.canvas.MoveTo(1, 0);
    d.canvas.LineTo(w - 1, 0);
    d.canvas.MoveTo(w - 1, 1);
    d.canvas.LineTo(w - 1, h - 1);
    d.canvas.MoveTo(w - 2, h - 1);
    d.canvas.LineTo(0, h - 1);
    d.canvas.MoveTo(0, h - 2);
    d.canvas.LineTo(0, 0);
    EXPECT_EQ(d.Mask(), (std::vector<std::string>{".#####.", "#.....#", "#.....#", "#.....#", ".#####."}));
    d.ExpectChangesReported();
}

TEST(LineTo, ExtremeCoordinatesAreClippedExactlyWithoutWalkingThem)
{
    // The span from INT_MIN to INT_MAX is 4294967295, too large for a 32-bit int and far too many
    // steps to walk one by one. Column 0 lies 2147483648 steps in, just over half way. In the last
    // case the end point (0,2) is the only one on the surface, and it is excluded.
    const LineCase cases[] = {
        {"whole row", {INT_MIN, 3}, {INT_MAX, 3}, {{0, 3}, {1, 3}, {2, 3}, {3, 3}, {4, 3}, {5, 3}}},
        {"whole row backwards", {INT_MAX, 0}, {INT_MIN, 0}, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}}},
        {"main diagonal", {INT_MIN, INT_MIN}, {INT_MAX, INT_MAX}, {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}}},
        // Half way along x the line has risen by one half, which rounds to the next row.
        {"one row rise", {INT_MIN, 0}, {INT_MAX, 1}, {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}}},
        {"one column drift", {0, INT_MIN}, {1, INT_MAX}, {{1, 0}, {1, 1}, {1, 2}, {1, 3}, {1, 4}}},
        {"misses the surface", {INT_MIN, INT_MAX}, {INT_MAX, INT_MAX - 1}, {}},
        {"ends just before", {INT_MIN, 2}, {0, 2}, {}},
    };
    for (const LineCase& c : cases) ExpectLine(c);
}

TEST(LineTo, HonoursTheClipAndToleratesNoSurface)
{
    Drawing d(6, 5);
    // Columns 2 and 3 stay open. The diagonal would paint (0,0) to (4,4), so (2,2) and (3,3)
    // remain, at the places they have in the unclipped line.
    d.canvas.Handle()->Clip = Rect(2, 0, 4, 5);
    d.canvas.MoveTo(0, 0);
    d.canvas.LineTo(5, 5);
    EXPECT_EQ(d.Mask(), (std::vector<std::string>{"......", "......", "..#...", "...#..", "......"}));
    d.ExpectChangesReported();

    TCanvas none;
    none.MoveTo(0, 0);
    none.LineTo(10, 10);
    none.FrameRect(Rect(0, 0, 5, 5));
    none.FillRect(Rect(0, 0, 5, 5));
    // The pen position is kept by the canvas even with no surface to draw on.
    EXPECT_EQ(none.PenPos(), Point(10, 10));
    // There is no result to compare; a null handle passes if the call returns.
    GdiLineTo(nullptr, 1, 1);
}

// Source 2x2: red, green / blue, white.
struct BlendTest : ::testing::Test {
    TBitmap source;
    Drawing d{6, 5};
    void SetUp() override
    {
        // The size comes first, since setting a pixel outside the bitmap has no effect.
        source.SetSize(2, 2);
        source.Canvas()->SetPixels(0, 0, clRed);
        source.Canvas()->SetPixels(1, 0, clLime);
        source.Canvas()->SetPixels(0, 1, clBlue);
        source.Canvas()->SetPixels(1, 1, clWhite);
    }
    // Draws from the fixture's source onto its 6 x 5 drawing. With the default alpha of 255 the
    // source colours replace the destination, so most tests can compare plain colours. The casts
    // allow int arguments inside the braces, where narrowing is an error.
    BOOL Blend(int x, int y, int w, int h, int sx, int sy, int sw, int sh, int alpha = 255, int op = AC_SRC_OVER)
    {
        const BLENDFUNCTION f{static_cast<BYTE>(op), 0, static_cast<BYTE>(alpha), 0};
        return GdiAlphaBlend(d.canvas.Handle(), x, y, w, h, source.Canvas()->Handle(), sx, sy, sw, sh, f);
    }
};

TEST_F(BlendTest, ConstantAlphaMixesEachChannel)
{
    struct {
        int alpha;
        TColor expected;
    } const cases[] = {
        {0, RGB(0, 3, 255)},
        // d + (s - d) * y / 256 rounded, y = round(90 * 256 / 255) = 90: red 70.3, green 36.9, blue 165.3
        {90, RGB(70, 37, 165)},
        {255, RGB(200, 100, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.alpha);
        source.Canvas()->SetPixels(0, 0, RGB(200, 100, 0));
        d.canvas.SetPixels(2, 2, RGB(0, 3, 255));
        // Clears what setting up the destination pixel may have reported, so that the list holds
        // the blend's own reports.
        d.changes.clear();
        EXPECT_TRUE(Blend(2, 2, 1, 1, 0, 0, 1, 1, c.alpha));
        EXPECT_EQ(d.canvas.Pixels(2, 2), c.expected);
        EXPECT_EQ(d.canvas.Pixels(3, 2), RGBFromPixel(kSentinel));
        // An alpha of 0 succeeds but changes nothing and must not notify; any other value reports
        // exactly the one pixel.
        EXPECT_EQ(d.changes, c.alpha ? std::vector<TRect>{Rect(2, 2, 3, 3)} : std::vector<TRect>{});
    }
}

// Rows long enough for the vector path and its tail: every channel within one level of the exact mix, and
// every path alike, so a colour blended over itself stays itself wherever it lies in the row.
TEST(AlphaBlend, EveryPixelOfALongRowFollowsTheChannelFormula)
{
    // 27 is no multiple of 4, 8 or 16, so a loop taking that many pixels at a time leaves some for
    // the tail.
    const int w = 27, h = 3;
    TBitmap source, target;
    source.SetSize(w, h);
    target.SetSize(w, h);
    // A fixed pattern within 0 to 255 that varies along both axes and between channels; column 1
    // of row 0 gives 53 * 7 % 256 = 115 for channel 0. The target uses it with x and y swapped, so
    // the two images differ.
    auto channel = [](int x, int y, int c) { return (x * 53 + y * 97 + c * 31) * 7 % 256; };
    for (int alpha : {1, 90, 128, 254}) {
        SCOPED_TRACE(alpha);
        // Both images are written again for each alpha, because the previous round left its blend
        // in the target.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                source.Canvas()->SetPixels(x, y, RGB(channel(x, y, 0), channel(x, y, 1), channel(x, y, 2)));
                target.Canvas()->SetPixels(x, y, RGB(channel(y, x, 2), channel(y, x, 0), 255 - channel(x, y, 1)));
            }
        ASSERT_TRUE(GdiAlphaBlend(target.Canvas()->Handle(), 0, 0, w, h, source.Canvas()->Handle(), 0, 0, w, h,
                                  {AC_SRC_OVER, 0, static_cast<BYTE>(alpha), 0}));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const int src[3] = {channel(x, y, 0), channel(x, y, 1), channel(x, y, 2)};
                const int dst[3] = {channel(y, x, 2), channel(y, x, 0), 255 - channel(x, y, 1)};
                const TColor got = target.Canvas()->Pixels(x, y);
                const int out[3] = {GetRValue(got), GetGValue(got), GetBValue(got)};
                // The 255.0 keeps the division in floating point. Source 200 over 0 at alpha 90 is
                // 70.59 exactly, so both 70 and 71 pass.
                for (int c = 0; c < 3; ++c)
                    EXPECT_LT(std::abs(out[c] - (src[c] * alpha + dst[c] * (255.0 - alpha)) / 255), 1.0)
                        << x << "," << y << " channel " << c;
                // The constant alpha must not leak into the stored pixel, which stays opaque.
                EXPECT_EQ(target.Surface().Pixel(x, y) >> 24, 0xFFu);
            }
        TBitmap same;
        same.SetSize(w, 1);
        same.Surface().Fill(PixelFromRGB(RGB(17, 128, 254)));
        ASSERT_TRUE(GdiAlphaBlend(same.Canvas()->Handle(), 0, 0, w, 1, same.Canvas()->Handle(), 0, 0, w, 1,
                                  {AC_SRC_OVER, 0, static_cast<BYTE>(alpha), 0}));
        for (int x = 0; x < w; ++x) EXPECT_EQ(same.Canvas()->Pixels(x, 0), RGB(17, 128, 254)) << x;
    }
}

TEST_F(BlendTest, ScalesByNearestPixelBothWays)
{
    // Twice the size in both directions turns each source pixel into a 2 x 2 block.
    ASSERT_TRUE(Blend(1, 1, 4, 4, 0, 0, 2, 2));
    const TColor expected[4][4] = {{clRed, clRed, clLime, clLime},
                                   {clRed, clRed, clLime, clLime},
                                   {clBlue, clBlue, clWhite, clWhite},
                                   {clBlue, clBlue, clWhite, clWhite}};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(d.canvas.Pixels(x + 1, y + 1), expected[y][x]) << x << "," << y;
    EXPECT_EQ(d.Mask()[0], "......");
    EXPECT_EQ(d.Mask()[1], ".####.");

    // Halving samples at the middle of each destination pixel: column 0 maps to 0.5 * 2 = 1 and
    // column 1 to 1.5 * 2 = 3. Sampling at left edges would give 0 and 2.
    Drawing small(2, 2);
    const BLENDFUNCTION f{AC_SRC_OVER, 0, 255, 0};
    TBitmap wide;
    wide.SetSize(4, 1);
    for (int x = 0; x < 4; ++x) wide.Canvas()->SetPixels(x, 0, RGB(x, 0, 0));
    ASSERT_TRUE(GdiAlphaBlend(small.canvas.Handle(), 0, 0, 2, 1, wide.Canvas()->Handle(), 0, 0, 4, 1, f));
    EXPECT_EQ(small.canvas.Pixels(0, 0), RGB(1, 0, 0));
    EXPECT_EQ(small.canvas.Pixels(1, 0), RGB(3, 0, 0));
}

TEST_F(BlendTest, SourceRectangleIsKeptInsideTheSource)
{
    // Of the columns -2 to 1 asked for, only 0 and 1 lie in the source: they alone are stretched over the destination.
    ASSERT_TRUE(Blend(0, 0, 4, 1, -2, 0, 4, 1));
    const TColor row[] = {clRed, clRed, clLime, clLime};
    for (int x = 0; x < 4; ++x) EXPECT_EQ(d.canvas.Pixels(x, 0), row[x]) << x;
    Drawing other(6, 5);
    const BLENDFUNCTION f{AC_SRC_OVER, 0, 255, 0};
    // Starting at column 1 with a width of INT_MAX, the right edge overflows an int. Cut to the
    // source, one green column is left and fills the whole destination.
    ASSERT_TRUE(GdiAlphaBlend(other.canvas.Handle(), 0, 0, 4, 2, source.Canvas()->Handle(), 1, 0, INT_MAX, 2, f));
    for (int x = 0; x < 4; ++x) EXPECT_EQ(other.canvas.Pixels(x, 0), clLime);

    d.changes.clear();
    // Column 2 is the first one past the source, so nothing is left to read. That counts as
    // failure, unlike a source rectangle that is partly inside.
    EXPECT_FALSE(Blend(0, 0, 2, 2, 2, 0, 2, 2));
    EXPECT_FALSE(Blend(0, 0, 2, 2, INT_MIN, INT_MIN, 5, 5));
    EXPECT_TRUE(d.changes.empty());
}

TEST_F(BlendTest, DestinationIsClippedToSurfaceAndClip)
{
    d.canvas.Handle()->Clip = Rect(0, 0, 4, 5);
    // The 3 x 3 destination starts at (-1,-1), so only its last two columns and rows land on the
    // surface.
    ASSERT_TRUE(Blend(-1, -1, 3, 3, 0, 0, 2, 2));
    // The far edge, 3 + INT_MAX, does not fit in an int. The clip leaves column 3 in rows 3 and 4,
    // and at this scale both still show the first source pixel, red.
    ASSERT_TRUE(Blend(3, 3, INT_MAX, INT_MAX, 0, 0, 2, 2));
    EXPECT_EQ(d.Mask(), (std::vector<std::string>{"##....", "##....", "......", "...#..", "...#.."}));
    EXPECT_EQ(d.canvas.Pixels(3, 4), clRed);
    d.ExpectChangesReported();
}

TEST_F(BlendTest, RefusesBadArgumentsAndDrawsNothing)
{
    const BLENDFUNCTION f{AC_SRC_OVER, 0, 255, 0};
    EXPECT_FALSE(GdiAlphaBlend(nullptr, 0, 0, 2, 2, source.Canvas()->Handle(), 0, 0, 2, 2, f));
    EXPECT_FALSE(GdiAlphaBlend(d.canvas.Handle(), 0, 0, 2, 2, nullptr, 0, 0, 2, 2, f));
    // Zero and negative sizes are refused on either side; a negative one does not mirror the
    // image. The last call passes an operation other than AC_SRC_OVER.
    EXPECT_FALSE(Blend(0, 0, 0, 2, 0, 0, 2, 2));
    EXPECT_FALSE(Blend(0, 0, 2, -1, 0, 0, 2, 2));
    EXPECT_FALSE(Blend(0, 0, 2, 2, 0, 0, 0, 2));
    EXPECT_FALSE(Blend(0, 0, 2, 2, 0, 0, 2, -2));
    EXPECT_FALSE(Blend(0, 0, 2, 2, 0, 0, 2, 2, 255, 1));
    EXPECT_TRUE(d.changes.empty());
    EXPECT_EQ(d.Mask(), Drawing(6, 5).Mask());
}

TEST(AlphaBlend, OverlappingSourceAndDestinationOnOneSurfaceReadTheOriginal)
{
    TBitmap bitmap;
    bitmap.SetSize(4, 1);
    for (int x = 0; x < 4; ++x) bitmap.Canvas()->SetPixels(x, 0, RGB(10 * (x + 1), 0, 0));
    HDC dc = bitmap.Canvas()->Handle();
    // Shifts three pixels right by one within the same row. Copying in place from the left would
    // read pixels already overwritten and give 10, 10, 10, 10.
    ASSERT_TRUE(GdiAlphaBlend(dc, 1, 0, 3, 1, dc, 0, 0, 3, 1, {AC_SRC_OVER, 0, 255, 0}));
    const TColor expected[] = {RGB(10, 0, 0), RGB(10, 0, 0), RGB(20, 0, 0), RGB(30, 0, 0)};
    for (int x = 0; x < 4; ++x) EXPECT_EQ(bitmap.Canvas()->Pixels(x, 0), expected[x]) << x;
}

} // namespace
