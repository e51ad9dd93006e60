/*
 * Checks text drawing through DrawTextA by looking at the pixels it leaves, since glyph shapes
 * depend on the installed fonts. The TextTest fixture gives each test a fresh white surface, a
 * canvas with a known font and a list of reported changes; its helpers draw a line, find the ink
 * or copy the surface. Early tests cover placement, clipping, modes, mnemonics and odd input. The
 * later ones compare drawings made with a cleared text cache with repeated ones, and read the
 * cache's counters to learn whether a line was laid out again. The cache outlives a canvas, so
 * tests that depend on its state clear it first.
 */
#include <lustrel/graphics/Graphics.h>
#include "TextCache_p.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

using namespace lustrel;

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFF;
// One line, centred both ways: the flags used unless a test names its own.
constexpr UINT kCentred = DT_SINGLELINE | DT_CENTER | DT_VCENTER;

// Starts inside out, with the least edge at INT_MAX and the greatest at INT_MIN, so the first
// pixel found sets all four. Empty can therefore look at the horizontal edges alone.
struct Box {
    int Left = INT_MAX, Top = INT_MAX, Right = INT_MIN, Bottom = INT_MIN; // inclusive
    bool Empty() const { return Right < Left; }
};

struct TextTest : ::testing::Test {
    TSurface surface{120, 30, kWhite};
    TCanvas canvas{&surface};
    std::vector<TRect> changes;

    void SetUp() override
    {
        // Glyph shapes and widths come from this font. A height of -12 asks for 12 pixels of
        // character height; the sign matters, as a later test shows.
        canvas.Font()->SetName("DejaVu Sans");
        canvas.Font()->SetHeight(-12);
        canvas.Font()->SetColor(clBlack);
        canvas.SetOnChange([this](const TRect& r) { changes.push_back(r); });
        // With a transparent background the pixels that change are ink alone, which Changed
        // depends on.
        SetBkMode(canvas.Handle(), TRANSPARENT);
    }

    // The rectangle is a copy, so what the call writes to it never reaches the test's own. The
    // length is passed explicitly, which lets a NUL inside the string count as text.
    int Draw(const std::string& text, TRect rect, UINT flags = kCentred)
    {
        return DrawTextA(canvas.Handle(), text.data(), static_cast<int>(text.size()), &rect, flags);
    }

    // The pixels that differ from `background`.
    Box Changed(uint32_t background = kWhite) const
    {
        Box box;
        for (int y = 0; y < surface.Height(); ++y)
            for (int x = 0; x < surface.Width(); ++x)
                if (surface.Pixel(x, y) != background) {
                    box.Left = std::min(box.Left, x);
                    box.Right = std::max(box.Right, x);
                    box.Top = std::min(box.Top, y);
                    box.Bottom = std::max(box.Bottom, y);
                }
        return box;
    }

    std::vector<uint32_t> Pixels() const
    {
        std::vector<uint32_t> out;
        for (int y = 0; y < surface.Height(); ++y)
            out.insert(out.end(), surface.Row(y), surface.Row(y) + surface.Width());
        return out;
    }

    // What `draw` leaves on a fresh white surface.
    template <class F>
    std::vector<uint32_t> Fresh(F draw)
    {
        // The fill comes first, so each result shows one drawing alone and two results can be
        // compared directly.
        surface.Fill(kWhite);
        draw();
        return Pixels();
    }
};

TEST_F(TextTest, CentresTheLineInTheRectangle)
{
    const TRect rect = Rect(10, 4, 110, 26);
    const int height = Draw("HHH", rect);
    const Box box = Changed();
    ASSERT_FALSE(box.Empty());
    // The rectangle's middle is (10 + 110) / 2 = 60. Box edges are inclusive, so 1 is added to the
    // right one before halving. Vertically the middle is (4 + 26) / 2 = 15, with more leeway
    // because the line is centred and not the ink.
    EXPECT_NEAR((box.Left + box.Right + 1) / 2.0, 60, 1.0);
    EXPECT_NEAR((box.Top + box.Bottom + 1) / 2.0, 15, 1.5);
    // The return value is the line's height: more than the 12 pixels of the characters, as it
    // includes the room above and below.
    EXPECT_GT(height, 12);
    EXPECT_LT(height, 20);

    // Four more pixels of width and height move the ink by exactly two.
    surface.Fill(kWhite);
    Draw("HHH", Rect(10, 4, 114, 30));
    const Box moved = Changed();
    EXPECT_EQ(moved.Left, box.Left + 2);
    EXPECT_EQ(moved.Top, box.Top + 2);
    EXPECT_EQ(moved.Right, box.Right + 2);
}

TEST_F(TextTest, AlignsLeftRightTopAndBottom)
{
    const TRect rect = Rect(10, 2, 110, 28);
    struct {
        UINT flags;
        bool left, right, top, bottom; // which ink edges sit near the rectangle's
    } const cases[] = {
        {DT_SINGLELINE, true, false, true, false},
        {DT_SINGLELINE | DT_RIGHT | DT_BOTTOM, false, true, false, true},
        {DT_SINGLELINE | DT_RIGHT | DT_VCENTER, false, true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        surface.Fill(kWhite);
        Draw("HH", rect, c.flags);
        const Box box = Changed();
        ASSERT_FALSE(box.Empty());
        // Both sides are booleans, so a case also fails when ink sits near an edge where it should
        // not.
        EXPECT_EQ(box.Left - rect.Left <= 3, c.left);
        // The rectangle's right edge is exclusive and the box's is inclusive: ink touching the
        // edge at 110 has box.Right = 109 and a distance of 0.
        EXPECT_EQ(rect.Right - 1 - box.Right <= 3, c.right);
        EXPECT_EQ(box.Top - rect.Top <= 4, c.top);      // above the cap height sits the ascent's slack
        EXPECT_EQ(rect.Bottom - 1 - box.Bottom <= 4, c.bottom); // below the baseline, the descent
    }
}

TEST_F(TextTest, ClipsToTheRectangleAndTheContextUnlessTold)
{
    const TRect rect = Rect(40, 5, 70, 25);
    Draw("A much longer caption", rect);
    Box box = Changed();
    ASSERT_FALSE(box.Empty());
    EXPECT_GE(box.Left, rect.Left);
    EXPECT_LT(box.Right, rect.Right);
    EXPECT_GE(box.Top, rect.Top);
    EXPECT_LT(box.Bottom, rect.Bottom);

    surface.Fill(kWhite);
    Draw("A much longer caption", rect, kCentred | DT_NOCLIP);
    box = Changed();
    // The caption is much wider than the 30 pixels of the rectangle and is centred, so without
    // clipping it sticks out on both sides.
    EXPECT_LT(box.Left, rect.Left - 10);
    EXPECT_GT(box.Right, rect.Right + 10);

    surface.Fill(kWhite);
    changes.clear();
    // DT_NOCLIP lifts the rectangle's limit, not the context's. Ink may pass the rectangle's left
    // edge but has to stop before column 50, and so must the reported changes.
    canvas.Handle()->Clip = Rect(0, 0, 50, 30);
    Draw("A much longer caption", rect, kCentred | DT_NOCLIP);
    box = Changed();
    EXPECT_LT(box.Left, rect.Left - 10);
    EXPECT_LT(box.Right, 50);
    for (const TRect& r : changes) EXPECT_LE(r.Right, 50);
}

TEST_F(TextTest, TransparentLeavesEverythingOutsideTheGlyphsAndOpaqueFillsTheRectangle)
{
    const TRect rect = Rect(5, 3, 115, 27);
    // This drawing on white is the map for the rest of the test: a white pixel was not touched by
    // a glyph, a black one was fully covered.
    const auto onWhite = Fresh([&] { Draw("Wave & ink", rect, kCentred | DT_NOPREFIX); });

    // A background where every pixel differs.
    auto pattern = [](int x, int y) { return 0xFF000000u | uint32_t(x * 2) << 16 | uint32_t(y * 8) << 8 | 0x77u; };
    for (int y = 0; y < surface.Height(); ++y)
        for (int x = 0; x < surface.Width(); ++x) surface.Row(y)[x] = pattern(x, y);
    Draw("Wave & ink", rect, kCentred | DT_NOPREFIX);
    int inked = 0, backgroundChanged = 0, solidNotSolid = 0;
    for (int y = 0; y < surface.Height(); ++y)
        for (int x = 0; x < surface.Width(); ++x) {
            const uint32_t white = onWhite[size_t(y) * surface.Width() + x];
            // Each comparison adds 0 or 1. Pixels that are partly covered are left out of the last
            // two counts, because their blend depends on what lies beneath.
            inked += white != kWhite;
            backgroundChanged += white == kWhite && surface.Pixel(x, y) != pattern(x, y);
            solidNotSolid += white == 0xFF000000u && surface.Pixel(x, y) != 0xFF000000u;
        }
    EXPECT_GT(inked, 40);
    EXPECT_EQ(backgroundChanged, 0);
    EXPECT_EQ(solidNotSolid, 0);

    surface.Fill(kWhite);
    SetBkMode(canvas.Handle(), OPAQUE);
    // In opaque mode the fill colour comes from the canvas's brush. The whole rectangle is filled,
    // not just the part behind the line.
    canvas.Brush()->SetColor(clBlue);
    Draw("Wave & ink", rect, kCentred | DT_NOPREFIX);
    int outsideChanged = 0, notFilled = 0;
    for (int y = 0; y < surface.Height(); ++y)
        for (int x = 0; x < surface.Width(); ++x) {
            const bool inside = x >= rect.Left && x < rect.Right && y >= rect.Top && y < rect.Bottom;
            const uint32_t white = onWhite[size_t(y) * surface.Width() + x];
            outsideChanged += !inside && surface.Pixel(x, y) != kWhite;
            // Looks only at pixels that no glyph touched, since edge pixels mix the text's black
            // with the blue.
            notFilled += inside && white == kWhite && surface.Pixel(x, y) != PixelFromRGB(clBlue);
        }
    EXPECT_EQ(outsideChanged, 0);
    EXPECT_EQ(notFilled, 0);
}

TEST_F(TextTest, EdgesAreGreyLevelsOfTheTextColour)
{
    Draw("Subpixel-free edges", Rect(0, 0, 120, 30));
    int partial = 0;
    for (int y = 0; y < surface.Height(); ++y)
        for (int x = 0; x < surface.Width(); ++x) {
            const uint32_t p = surface.Pixel(x, y);
            const uint32_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
            // Black on white must give equal channels everywhere; smoothing by subpixels would
            // tint the edges. The count of partial levels below proves that the edges are smoothed
            // at all.
            EXPECT_TRUE(r == g && g == b) << x << "," << y;
            partial += r > 0 && r < 255;
        }
    EXPECT_GT(partial, 10);
}

TEST_F(TextTest, AmpersandsMarkMnemonicsAndDoubleToOne)
{
    const TRect rect = Rect(0, 0, 120, 30);
    // A doubled ampersand must give the very pixels of a single one drawn with DT_NOPREFIX.
    EXPECT_EQ(Fresh([&] { Draw("A&&B", rect); }), Fresh([&] { Draw("A&B", rect, kCentred | DT_NOPREFIX); }));

    // A colour of its own lets the fully covered pixels of the underline be recognised exactly.
    canvas.Font()->SetColor(RGB(200, 0, 0));
    Fresh([&] { Draw("File", rect, kCentred | DT_NOPREFIX); });
    const Box word = Changed();
    Fresh([&] { Draw("&File", rect); });
    // Below the letters, which have no descenders, only the underline of the F is drawn.
    Box underline;
    int longestRun = 0;
    // Starts just below the lowest ink of the plain word, so whatever is found there was added by
    // the mnemonic.
    for (int y = word.Bottom + 1; y < surface.Height(); ++y) {
        int run = 0;
        for (int x = 0; x < surface.Width(); ++x) {
            const uint32_t p = surface.Pixel(x, y);
            // Counts neighbouring pixels in the full text colour and starts again at any other, so
            // the longest run shows that the underline is a solid stroke.
            run = p == PixelFromRGB(RGB(200, 0, 0)) ? run + 1 : 0;
            longestRun = std::max(longestRun, run);
            if (p == kWhite) continue;
            underline.Left = std::min(underline.Left, x);
            underline.Right = std::max(underline.Right, x);
            underline.Top = std::min(underline.Top, y);
            underline.Bottom = std::max(underline.Bottom, y);
        }
    }
    ASSERT_FALSE(underline.Empty());
    EXPECT_LE(underline.Top - word.Bottom, 3);
    EXPECT_LE(underline.Bottom - underline.Top, 1);
    EXPECT_GE(underline.Left, word.Left - 1);
    // The underline has to end in the left half of the word, which rules out underlining all four
    // letters.
    EXPECT_LT(underline.Right, word.Left + (word.Right - word.Left) / 2);
    EXPECT_GE(longestRun, 4);

    // A lone ampersand marks nothing and is not shown, so the surface stays white, the same as
    // after drawing nothing.
    EXPECT_EQ(Fresh([&] { Draw("&", rect); }), Fresh([] {}));
}

TEST_F(TextTest, LineBreaksDoNotStartASecondLine)
{
    const TRect rect = Rect(0, 0, 120, 30);
    // The words joined by a space give the height and the rows that each broken version must
    // match.
    const int single = Draw("Top Bottom", rect);
    const Box line = Changed();
    // The last literal is in two parts because a hex escape takes every hex digit that follows:
    // without the split, the B of Bottom would be read as part of it.
    for (const char* text : {"Top\nBottom", "Top\r\nBottom", "Top\xE2\x80\xA8" "Bottom"}) {
        SCOPED_TRACE(text);
        surface.Fill(kWhite);
        EXPECT_EQ(Draw(text, rect), single);
        const Box box = Changed();
        EXPECT_EQ(box.Top, line.Top);
        EXPECT_EQ(box.Bottom, line.Bottom);
        // The ink must be almost as wide as the reference, at most 2 pixels narrower, so both
        // words stand side by side and neither is lost.
        EXPECT_GE(box.Right - box.Left, line.Right - line.Left - 2);
    }
}

TEST_F(TextTest, EmptyTextDrawsNothingInEitherMode)
{
    TRect rect = Rect(0, 0, 50, 20);
    for (int mode : {TRANSPARENT, OPAQUE}) {
        SetBkMode(canvas.Handle(), mode);
        // A length of -1 means up to the terminating NUL, so this text is empty by content and the
        // next one by its length. Both return 0, and even opaque mode fills nothing.
        EXPECT_EQ(DrawTextA(canvas.Handle(), "", -1, &rect, kCentred), 0);
        EXPECT_EQ(DrawTextA(canvas.Handle(), "abc", 0, &rect, kCentred), 0);
    }
    EXPECT_TRUE(Changed().Empty());
    EXPECT_TRUE(changes.empty());
}

TEST_F(TextTest, LengthCountsBytesAndMalformedTextIsSafe)
{
    const TRect rect = Rect(0, 0, 120, 30);
    const auto five = Fresh([&] {
        TRect r = rect;
        DrawTextA(canvas.Handle(), "Hello, world", 5, &r, kCentred);
    });
    // Five bytes of "Hello, world" must look like "Hello" alone, so nothing past the given length
    // is measured or drawn.
    EXPECT_EQ(five, Fresh([&] { Draw("Hello", rect); }));

    // In order: a lead byte without its continuation and two bytes UTF-8 never uses, a three-byte
    // sequence cut after two, a code above U+10FFFF, and a NUL within ten counted bytes. Each must
    // still draw as a line with a height.
    const std::string malformed[] = {"\xC3\x28\xFF\xFE", "ab\xE2\x82", "\xF4\x90\x80\x80", {"nul\0inside", 10}};
    for (const std::string& bad : malformed) {
        surface.Fill(kWhite);
        EXPECT_GT(Draw(bad, rect), 0);
    }
    TRect r = rect;
    // A null text, a negative length other than -1, a null rectangle and a null context each
    // return 0.
    EXPECT_EQ(DrawTextA(canvas.Handle(), nullptr, 4, &r, kCentred), 0);
    EXPECT_EQ(DrawTextA(canvas.Handle(), "abc", -2, &r, kCentred), 0);
    EXPECT_EQ(DrawTextA(canvas.Handle(), "abc", 3, nullptr, kCentred), 0);
    EXPECT_EQ(DrawTextA(nullptr, "abc", 3, &r, kCentred), 0);
}

TEST_F(TextTest, ExtremeRectanglesStayInsideTheSurface)
{
    SetBkMode(canvas.Handle(), OPAQUE);
    canvas.Brush()->SetColor(clLime);
    // The first rectangle's width, INT_MAX - INT_MIN, does not fit an int, so placement cannot
    // rely on plain int differences. The last one has its edges in reverse order.
    const TRect extremes[] = {Rect(INT_MIN, INT_MIN, INT_MAX, INT_MAX), Rect(INT_MIN, 0, 5, 30),
                              Rect(INT_MAX - 5, 0, INT_MAX, 30), Rect(0, 0, INT_MAX, INT_MAX), Rect(60, 20, 0, 0)};
    for (TRect rect : extremes) {
        for (UINT flags : {kCentred, kCentred | DT_NOCLIP, UINT{DT_RIGHT | DT_BOTTOM | DT_NOCLIP}}) {
            surface.Fill(kWhite);
            // The height is returned even when no part of the line lands on the surface.
            EXPECT_GT(Draw("Far away", rect, flags), 0);
        }
    }
    // Only the rectangle's visible part is filled.
    surface.Fill(kWhite);
    // The rectangle ends at column 5, exclusive, so the fill covers columns 0 to 4. Its centre
    // lies far to the left, which keeps the letter itself off the surface.
    Draw("x", Rect(INT_MIN, INT_MIN, 5, INT_MAX), kCentred);
    const Box box = Changed();
    EXPECT_EQ(box.Left, 0);
    EXPECT_EQ(box.Right, 4);
}

TEST_F(TextTest, FontHeightSignChoosesCharacterOrCellHeight)
{
    const TRect rect = Rect(0, 0, 120, 30);
    // A positive height is that of the whole cell, so the line measures about 20. With -20 the
    // characters alone take 20 pixels and the line comes out taller.
    canvas.Font()->SetHeight(20);
    const int cell = Draw("Hg", rect);
    EXPECT_NEAR(cell, 20, 1);
    canvas.Font()->SetHeight(-20);
    const int character = Draw("Hg", rect);
    EXPECT_GT(character, 20);

    canvas.Font()->SetHeight(-12);
    surface.Fill(kWhite);
    Draw("H", rect);
    const Box regular = Changed();
    canvas.Font()->SetStyle(fsBold);
    surface.Fill(kWhite);
    Draw("H", rect);
    const Box bold = Changed();
    EXPECT_GT(bold.Right - bold.Left, regular.Right - regular.Left);
}

// Each call drawn after a cold start must look the same as when the cache already holds it or its neighbours.
TEST_F(TextTest, CachedTextIsPixelIdenticalToFreshlyRenderedText)
{
    // All the inputs that may change a drawing. Most calls differ from the first in one of them,
    // so a cache key that left one out would return another call's pixels.
    struct Call {
        const char* text;
        TRect rect;
        UINT flags;
        TColor color;
        int height;
        TFontStyles style;
        TRect clip;
        int mode;
    };
    // A clip this large cuts nothing off; the surface itself is then the limit.
    const TRect all = Rect(0, 0, INT_MAX, INT_MAX);
    const Call calls[] = {
        {"&Cache me", Rect(0, 0, 120, 30), kCentred, clBlack, -12, 0, all, TRANSPARENT},
        {"&Cache me", Rect(0, 0, 120, 30), kCentred, clRed, -12, 0, all, TRANSPARENT},
        {"&Cache me", Rect(0, 0, 120, 30), kCentred, clHighlight, -12, 0, all, TRANSPARENT},
        {"&Cache me", Rect(0, 0, 100, 25), kCentred, clBlack, -12, 0, all, TRANSPARENT},
        {"&Cache me", Rect(10, 2, 110, 27), kCentred, clBlack, -12, 0, all, TRANSPARENT},
        {"&Cache me", Rect(7, 3, 127, 33), kCentred, clBlack, -12, 0, all, TRANSPARENT},
        {"&Cache me", Rect(0, 0, 120, 30), kCentred, clBlack, -12, fsBold, all, TRANSPARENT},
        {"&Cache me", Rect(0, 0, 120, 30), kCentred, clBlack, -12, fsUnderline, all, TRANSPARENT},
        {"&Cache me", Rect(0, 0, 120, 30), kCentred, clBlack, -13, 0, all, TRANSPARENT},
        {"&Cache me", Rect(0, 0, 120, 30), kCentred | DT_NOPREFIX, clBlack, -12, 0, all, TRANSPARENT},
        {"&Cache me", Rect(0, 0, 120, 30), DT_SINGLELINE, clBlack, -12, 0, all, TRANSPARENT},
        {"&Cache me", Rect(0, 0, 100, 30), kCentred, clBlack, -12, 0, all, TRANSPARENT},
        {"&Cache me", Rect(0, 0, 120, 30), kCentred, clBlack, -12, 0, Rect(0, 0, 60, 30), TRANSPARENT},
        {"&Cache me", Rect(-40, 0, 80, 30), kCentred, clBlack, -12, 0, all, TRANSPARENT},
        {"&Cache me", Rect(40, 0, 60, 30), kCentred | DT_NOCLIP, clBlack, -12, 0, all, TRANSPARENT},
        {"&Cache me", Rect(50, 0, 70, 30), kCentred | DT_NOCLIP, clBlack, -12, 0, all, TRANSPARENT},
        {"&Cache me", Rect(0, 0, 120, 30), kCentred, clBlack, -12, 0, all, OPAQUE},
        {"&Cache mf", Rect(0, 0, 120, 30), kCentred, clBlack, -12, 0, all, TRANSPARENT},
        {"&Cache me too", Rect(0, 0, 120, 30), kCentred, clBlack, -12, 0, all, TRANSPARENT},
    };
    auto draw = [&](const Call& c) {
        // The fill is neither white nor black, so blending cached glyphs with the wrong background
        // or colour would show. Every setting is written again on each call, which makes the
        // result independent of the call before.
        surface.Fill(0xFF336699);
        canvas.Font()->SetColor(c.color);
        canvas.Font()->SetHeight(c.height);
        canvas.Font()->SetStyle(c.style);
        canvas.Brush()->SetColor(RGB(154, 205, 50));
        canvas.Handle()->Clip = c.clip;
        SetBkMode(canvas.Handle(), c.mode);
        TRect rect = c.rect;
        DrawTextA(canvas.Handle(), c.text, -1, &rect, c.flags);
        return Pixels();
    };
    std::vector<std::vector<uint32_t>> cold;
    for (const Call& c : calls) {
        // Cleared before every call, so each reference drawing is laid out from nothing.
        ClearTextCache();
        cold.push_back(draw(c));
    }
    ClearTextCache();
    // This pass begins with an empty cache and then keeps it. Calls meet entries left by others:
    // 100 x 25 at (0, 0) and at (10, 2) differ in position alone and may share one.
    for (size_t i = 0; i < std::size(calls); ++i) EXPECT_EQ(draw(calls[i]), cold[i]) << "call " << i;
    const TextCacheCounters warm = TextCacheStatistics();
    EXPECT_GT(warm.Hits, 0u); // placements that differ only by where the rectangle lies share an entry
    for (size_t i = 0; i < std::size(calls); ++i) EXPECT_EQ(draw(calls[i]), cold[i]) << "call " << i << ", cached";
    // In the third pass each call must count exactly one hit and no miss, so the hits rise by the
    // number of calls.
    EXPECT_EQ(TextCacheStatistics().Hits, warm.Hits + std::size(calls));
    EXPECT_EQ(TextCacheStatistics().Misses, warm.Misses);
}

// A line is placed by the size it is measured at: in a rectangle exactly that wide, left and right alignment put
// the same pixels in the same place. Short lines, lines wider than a first guess at their room, and lines whose
// mnemonic is underlined (shaped in pieces) are each laid out their own way.
TEST_F(TextTest, ALineDrawsWhereItsMeasureSaysWhateverItsLength)
{
    const std::vector<std::string> texts = {"Hi", "WWWWWWWWWW", std::string(40, 'W'), "&Fast", "Count, &round"};
    for (const std::string& text : texts) {
        ClearTextCache();
        TRect measured = Rect(0, 0, 0, 0);
        // With DT_CALCRECT the call writes the line's size into the rectangle and draws nothing.
        DrawTextA(canvas.Handle(), text.data(), static_cast<int>(text.size()), &measured, DT_SINGLELINE | DT_CALCRECT);
        ASSERT_GT(measured.Width(), 0) << text;
        // Leaves 20 pixels free on either side of the measured width, so ink that overhangs would
        // be seen and not cut off by the surface.
        TSurface wide{measured.Width() + 40, 30, kWhite};
        TCanvas wideCanvas{&wide};
        // The new canvas has a font of its own; without this copy the line would be drawn in
        // another font than it was measured in.
        wideCanvas.Font()->Assign(canvas.Font());
        SetBkMode(wideCanvas.Handle(), TRANSPARENT);
        std::vector<uint32_t> placed[2];
        for (int i = 0; i < 2; ++i) {
            wide.Fill(kWhite);
            TRect rect = Rect(20, 0, 20 + measured.Width(), 30);
            DrawTextA(wideCanvas.Handle(), text.data(), static_cast<int>(text.size()), &rect,
                      DT_SINGLELINE | DT_VCENTER | (i ? DT_RIGHT : DT_LEFT));
            // Copies the surface as one run from row 0, which relies on the rows lying one after
            // another without gaps.
            placed[i].assign(wide.Row(0), wide.Row(0) + size_t(wide.Width()) * size_t(wide.Height()));
        }
        EXPECT_EQ(placed[0], placed[1]) << text;
        int left = wide.Width(), right = -1;
        for (int y = 0; y < wide.Height(); ++y)
            for (int x = 0; x < wide.Width(); ++x)
                if (wide.Pixel(x, y) != kWhite) left = std::min(left, x), right = std::max(right, x);
        // Equal pixels alone would also come out if nothing were drawn; this asks for ink across
        // more than three quarters of the width.
        EXPECT_GT(right - left + 1, measured.Width() * 3 / 4) << text << ": the line's ink spans its measure";
    }
}

// Lines without a shown mnemonic are redrawn from pictures of their glyphs, kept beyond the last few lines: the
// same pixels as the line's first drawing, for glyphs whose ink meets (tt, ff), marks over letters, fallback
// fonts, both directions, colour glyphs and a line of only spaces.
TEST_F(TextTest, ALineRedrawnFromItsGlyphsIsTheLineFirstDrawn)
{
    // The accented text is split before the e, because e is a hex digit and would be taken into
    // the escape before it. "&Fast" is drawn with DT_NOPREFIX below, so its ampersand is shown and
    // nothing is underlined.
    const std::string texts[] = {"Button 123",
                                 "ffi tt AV",
                                 "a\xCC\x81" "e\xCC\x80 o\xCC\x88",
                                 "\xE6\x97\xA5\xE6\x9C\xAC ok",
                                 "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D ok",
                                 "emoji \xF0\x9F\x98\x80",
                                 "   ",
                                 "&Fast"};
    const int heights[] = {-12, -9, -17};
    const TFontStyles styles[] = {0, fsBold | fsItalic};
    const TColor colors[] = {clBlack, RGB(200, 30, 60)};
    for (const std::string& text : texts)
        for (int height : heights)
            for (TFontStyles style : styles)
                for (TColor color : colors) {
                    canvas.Font()->SetHeight(height);
                    canvas.Font()->SetStyle(style);
                    canvas.Font()->SetColor(color);
                    const auto draw = [&] {
                        surface.Fill(0xFF336699);
                        Draw(text, Rect(2, 1, 118, 29), kCentred | DT_NOPREFIX);
                        return Pixels();
                    };
                    // Clearing makes the next drawing the line's first, so it cannot come from a
                    // picture kept by an earlier combination.
                    ClearTextCache();
                    const std::vector<uint32_t> first = draw();
                    // A hundred other lines push this one out of the most recent ones, so the
                    // redraw has to be put together from its glyphs.
                    for (int i = 0; i < 100; ++i) Draw("Other line " + std::to_string(i), Rect(0, 0, 120, 30));
                    // Read after the other lines, so the difference below belongs to the one
                    // redraw, which must count as a hit.
                    const TextCacheCounters before = TextCacheStatistics();
                    EXPECT_EQ(draw(), first) << text << " at " << height << ", style " << int(style);
                    EXPECT_EQ(TextCacheStatistics().Hits, before.Hits + 1) << text << ": drawn again from its glyphs";
                }
}

// A window of many distinct captions is repainted without laying any out again; lines drawn after the glyphs'
// pictures reached their bounds (large glyphs of many letters) and were cleared still come out as first drawn.
TEST_F(TextTest, ManyLinesAndManyGlyphsAreRedrawnAsFirstDrawn)
{
    ClearTextCache();
    for (int i = 0; i < 1000; ++i) Draw("Button " + std::to_string(i), Rect(0, 0, 97, 25));
    const TextCacheCounters warm = TextCacheStatistics();
    for (int i = 0; i < 1000; ++i) Draw("Button " + std::to_string(i), Rect(0, 0, 97, 25));
    // The second pass over the same thousand captions may not add a single miss, so the cache must
    // hold at least that many lines.
    EXPECT_EQ(TextCacheStatistics().Misses, warm.Misses);

    // Six letters a line from the Latin, Greek and Cyrillic blocks, each line drawn first on a clear cache.
    TSurface large{600, 120, kWhite};
    TCanvas largeCanvas{&large};
    largeCanvas.Font()->SetName("DejaVu Sans");
    // Letters 90 pixels tall make each glyph's picture large, so that few lines are enough to
    // reach the bounds.
    largeCanvas.Font()->SetHeight(-90);
    SetBkMode(largeCanvas.Handle(), TRANSPARENT);
    std::vector<std::string> lines;
    // Four starting points with 30 letters each, taken six at a time, give five lines apiece and
    // 20 in all.
    for (char32_t first : {U'\u00C0', U'\u0391', U'\u0410', U'\u0430'})
        for (char32_t c = first; c < first + 30; c += 6) {
            std::string line;
            for (char32_t k = c; k < c + 6; ++k) { // two bytes each in UTF-8
                // The upper bits go into the lead byte and the lower six into the second: U+0410
                // gives 0xC0 | 16 = D0 and 0x80 | 0x10 = 90. This holds from U+0080 to U+07FF,
                // where all these letters lie.
                line += static_cast<char>(0xC0 | (k >> 6));
                line += static_cast<char>(0x80 | (k & 0x3F));
            }
            lines.push_back(line);
        }
    const auto draw = [&](const std::string& line) {
        large.Fill(kWhite);
        TRect rect = Rect(0, 0, 600, 120);
        DrawTextA(largeCanvas.Handle(), line.data(), static_cast<int>(line.size()), &rect, kCentred);
        return std::vector<uint32_t>(large.Row(0), large.Row(0) + size_t(large.Width()) * size_t(large.Height()));
    };
    std::vector<std::vector<uint32_t>> first;
    for (const std::string& line : lines) {
        ClearTextCache();
        first.push_back(draw(line));
    }
    // The cache is not cleared between lines here, so glyph pictures pile up. The second round
    // returns to lines whose glyphs may have been dropped in the meantime.
    for (int round = 0; round < 2; ++round)
        for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(draw(lines[i]), first[i]) << "line " << i;
}

} // namespace

