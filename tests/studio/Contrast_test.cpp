#include "Contrast.h"

#include <gtest/gtest.h>

using namespace studio;

namespace {

// Colours are 0x00BBGGRR.
TEST(StudioContrast, RatiosOfKnownPairs)
{
    const struct {
        TColor Text, Background;
        double Ratio;
    } cases[] = {
        {0x000000, 0xFFFFFF, 21.0},
        {0xFFFFFF, 0x000000, 21.0},  // either way round
        {0xFFFFFF, 0xFFFFFF, 1.0},
        {0x0000FF, 0xFFFFFF, 3.998}, // pure red on white
        {0x00FF00, 0x000000, 15.3},  // pure green on black
        {0xFF0000, 0xFFFFFF, 8.592}, // pure blue on white
        {0x767676, 0xFFFFFF, 4.542}, // the lightest grey that passes on white
        {0x777777, 0xFFFFFF, 4.478}, // one step lighter fails
    };
    for (const auto& c : cases)
        EXPECT_NEAR(ContrastRatio(c.Text, c.Background), c.Ratio, 0.005) << std::hex << c.Text << " on " << c.Background;
}

TEST(StudioContrast, FaceIsTheMeanOfTheSpanDrawn)
{
    const struct {
        std::vector<GradientStop> Stops;
        TColor Face;
    } cases[] = {
        {{{0, 0x000000}, {1000, 0xFFFFFF}}, 0x808080},                    // 0..255 evenly: 127.5 rounds up
        {{{0, 0x0000FF}, {500, 0x0000FF}, {1000, 0x0000FF}}, 0x0000FF},   // one colour
        {{{0, 0xFFFFFF}, {500, 0xFFFFFF}, {501, 0x000000}, {1000, 0x000000}}, 0x808080},
        {{{400, 0x000000}, {600, 0x000000}}, 0x000000},                   // outside the stops nothing is drawn
        {{{250, 0x123456}}, 0x123456},                                    // one stop: its colour
    };
    for (const auto& c : cases) {
        LookDesign look;
        look.Stops = c.Stops;
        EXPECT_EQ(FaceColor(look), c.Face) << c.Stops.size() << " stops";
    }
}

TEST(StudioContrast, EachLookAgainstTheCaptionWarnsUnderTheMinimum)
{
    ButtonDesign design;
    design.Options.FontColor = 0x000000;
    design.Look(lustrel::bsNormal).Stops = {{0, 0xFFFFFF}, {1000, 0xFFFFFF}};
    design.Look(lustrel::bsHover).Stops = {{0, 0x767676}, {1000, 0x767676}}; // 4.62 against black: enough
    design.Look(lustrel::bsDown).Stops = {{0, 0x707070}, {1000, 0x707070}};  // 4.24: a warning
    const struct {
        EButtonState Look;
        double Ratio;
        bool Enough;
    } cases[] = {
        {lustrel::bsNormal, 21.0, true},
        {lustrel::bsHover, 4.62, true},
        {lustrel::bsDown, 4.24, false},
        {lustrel::bsDisabled, 1.0, false}, // black on a new look's black
    };
    for (const auto& c : cases) {
        const LookContrast contrast = CaptionContrast(design, c.Look);
        EXPECT_NEAR(contrast.Ratio, c.Ratio, 0.01) << LookName(c.Look);
        EXPECT_EQ(contrast.Enough(), c.Enough) << LookName(c.Look);
    }
}

} // namespace
