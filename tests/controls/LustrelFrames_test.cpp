/*
 * Checks the figures behind the hover fade and the shadow without making a button or running a
 * timer. Each test passes a style, an animation position and a control size, or a step and a half
 * size, and compares the result with literal values. No state passes between tests, so a failure
 * points at the arithmetic alone.
 */
#include <lustrel/LustrelFrames.h>

#include <gtest/gtest.h>

#include <vector>

using namespace lustrel;

namespace {

struct HoverRow {
    int tick;
    int step; // before the tick
    int opacity, x0, y0, width, height;
};

TEST(HoverFrame, StretchOnA97By25ButtonGrowsFromTheCentre)
{
    // Step 40 traced: the half sizes are 48 and 12, and 48 x 45 / 85 = 25.4 and 12 x 45 / 85 =
    // 6.35 are cut to insets 25 and 6, leaving 97 - 50 = 47 by 25 - 12 = 13.
    const HoverRow rows[] = {
        {1, 0, 5, 48, 12, 1, 1},     {2, 5, 10, 45, 11, 7, 3},   {3, 10, 15, 42, 10, 13, 5},
        {9, 40, 45, 25, 6, 47, 13},  {16, 75, 80, 5, 1, 87, 23}, {17, 80, 85, 2, 0, 93, 25},
        {18, 85, 90, 0, 0, 97, 25},
    };
    for (const HoverRow& r : rows) {
        const THoverFrame f = HoverFrame(hsStretch, r.step, 97, 25);
        EXPECT_EQ(f.Opacity, r.opacity) << "tick " << r.tick;
        EXPECT_EQ(f.Destination, Rect(r.x0, r.y0, r.x0 + r.width, r.y0 + r.height)) << "tick " << r.tick;
    }
}

TEST(HoverFrame, BlendAlwaysCoversTheWholeControl)
{
    for (int step = 0; step <= 85; step += 5) {
        const THoverFrame f = HoverFrame(hsBlend, step, 97, 25);
        EXPECT_EQ(f.Destination, Rect(0, 0, 97, 25));
        EXPECT_EQ(f.Opacity, step + 5);
    }
}

TEST(HoverFrame, EvenWidthStartsWithAnEmptyDestination)
{
    const int widths[] = {0, 8, 16};
    for (int tick = 0; tick < 3; ++tick) {
        const THoverFrame f = HoverFrame(hsStretch, tick * 5, 132, 25);
        EXPECT_EQ(f.Destination.Left, 66 - 4 * tick);
        EXPECT_EQ(f.Destination.Width(), widths[tick]);
    }
}

TEST(StretchInset, HalfSizeSeventeenLosesOneWhereTheExactProductIsWhole)
{
    // The exact inset here is (85 - step) / 5, whole at each step. Truncation still costs one at
    // some of them: step 5 gives 15 instead of 16, while step 25 keeps 12.
    const std::vector<int> expected = {17, 15, 14, 13, 12, 12, 11, 10, 9, 7, 6, 6, 5, 3, 3, 1, 0, 0};
    std::vector<int> insets;
    for (int step = 0; step <= 85; step += 5) insets.push_back(StretchInset(step, 17));
    EXPECT_EQ(insets, expected);
}

// The integer emulation is what platforms without extended floating point use; here both exist to compare.
TEST(StretchInset, EmulationMatchesExtendedPrecisionEverywhere)
{
    std::vector<int> halves;
    for (int h = 0; h <= 4000; ++h) halves.push_back(h);
    // 17017 is a multiple of 17, so whole products occur here too; at the largest int, half times
    // step no longer fits 32 bits.
    for (int h : {17 * 1001, 65535, 1 << 20, (1 << 30) + 17, 2147483647}) halves.push_back(h);
    for (int h : halves)
        for (int step = 0; step <= 85; ++step)
            ASSERT_EQ(StretchInsetEmulated(step, h), StretchInset(step, h)) << "half " << h << " step " << step;
}

struct ShadowRow {
    int a;
    TShadowFrame perspective, revers, zoom, sine;
};

TEST(ShadowFrame, EachStyleOnA97By25Button)
{
    // Perspective at 75: alpha is 75 x 2.5 cut to 187, and dx is 97 x 25 / 200 cut to 12. Revers
    // has the same values at 100 - a. Sine grows like zoom but loses 4 alpha per unit from the
    // nearer end: 255 - 4 x 25 = 155.
    const ShadowRow rows[] = {
        {95, {237, 2, 0}, {12, 46, 11}, {255, 3, 0}, {235, 3, 0}},
        {75, {187, 12, 3}, {62, 36, 9}, {255, 17, 4}, {155, 17, 4}},
        {50, {125, 24, 6}, {125, 24, 6}, {255, 24, 6}, {55, 24, 6}},
        {25, {62, 36, 9}, {187, 12, 3}, {255, 17, 4}, {155, 17, 4}},
        {5, {12, 46, 11}, {237, 2, 0}, {255, 3, 0}, {235, 3, 0}},
    };
    const auto expect = [](EEffectStyle style, int a, const TShadowFrame& want) {
        const TShadowFrame got = ShadowFrame(style, a, 97, 25);
        EXPECT_EQ(got.Alpha, want.Alpha) << "style " << int(style) << " a " << a;
        EXPECT_EQ(got.Dx, want.Dx) << "style " << int(style) << " a " << a;
        EXPECT_EQ(got.Dy, want.Dy) << "style " << int(style) << " a " << a;
    };
    for (const ShadowRow& r : rows) {
        expect(esPerspective, r.a, r.perspective);
        expect(esRevers, r.a, r.revers);
        expect(esZoom, r.a, r.zoom);
        expect(esSine, r.a, r.sine);
    }
}

TEST(ShadowFrame, ZoomIsLopsidedAndSineMatchesTheLargerButton)
{
    EXPECT_EQ(ShadowFrame(esZoom, 85, 97, 25).Dx, 10);
    EXPECT_EQ(ShadowFrame(esZoom, 15, 97, 25).Dx, 11);
    const TShadowFrame first = ShadowFrame(esSine, 95, 161, 49), middle = ShadowFrame(esSine, 50, 161, 49);
    EXPECT_EQ(first.Alpha, 235);
    // Dx and Dy count for one side, so the full size adds them twice: 161 + 2 x 6 = 173.
    EXPECT_EQ(161 + 2 * first.Dx, 173);
    EXPECT_EQ(49 + 2 * first.Dy, 51);
    EXPECT_EQ(middle.Alpha, 55);
    EXPECT_EQ(161 + 2 * middle.Dx, 241);
    EXPECT_EQ(49 + 2 * middle.Dy, 73);
    for (int a = 5; a <= 95; a += 5)
        for (EEffectStyle style : {esPerspective, esRevers, esZoom, esSine}) {
            const int alpha = ShadowFrame(style, a, 97, 25).Alpha;
            EXPECT_TRUE(alpha >= 0 && alpha <= 255) << a;
        }
}

} // namespace
