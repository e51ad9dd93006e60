/*
 * Checks the plain functions that work on one look or a whole design, with no document or undo
 * stack behind them. The stop functions change a look in place and answer with an index or with
 * whether they did anything. The others compare looks or convert them: a look to a gradient and
 * back, a design to a theme and back, where the round trip has to give an equal value. Tables hold
 * the stop cases, and a failure names its case.
 */
#include "Design.h"
#include "GradientText.h"

#include <lustrel/CoolGradient.h>

#include <gtest/gtest.h>

using namespace studio;
using lustrel::TColor;

namespace {

// The lowest byte of a colour is red, so 0x0000FF is red and 0xFF0000 blue, the reverse of the
// order in a "#rrggbb" text.
constexpr TColor kWhite = 0xFFFFFF;
constexpr TColor kRed = 0x0000FF;
constexpr TColor kBlue = 0xFF0000;

LookDesign Look(std::vector<GradientStop> stops)
{
    LookDesign look;
    look.Stops = std::move(stops);
    return look;
}

const std::vector<GradientStop> kBlackToWhite{{0, 0}, {1000, kWhite}};
// The demo's sharp edge: two stops one apart.
const std::vector<GradientStop> kEdge{{0, kRed}, {424, kRed}, {425, kBlue}, {1000, kBlue}};

TEST(StudioStops, AddTakesTheColourShownThereAndKeepsTheOrder)
{
    struct Case {
        const char* name;
        std::vector<GradientStop> stops;
        int32_t position;
        size_t index;
        std::vector<GradientStop> after;
    };
    // A new stop goes after the stops at or before its position. Halfway from 0 to 255 is 127.5,
    // rounded to 0x80; a quarter is 63.75, rounded to 0x40. Outside the stops the nearest one
    // gives the colour, so 900 after a last stop at 600 is blue.
    const Case cases[] = {
        {"middle of a blend", kBlackToWhite, 500, 1, {{0, 0}, {500, 0x808080}, {1000, kWhite}}},
        {"a quarter, rounded", kBlackToWhite, 250, 1, {{0, 0}, {250, 0x404040}, {1000, kWhite}}},
        {"before the range: clamped, after the stop at 0", kBlackToWhite, -70, 1,
         {{0, 0}, {0, 0}, {1000, kWhite}}},
        {"beyond the range: clamped, last", kBlackToWhite, 4000, 2, {{0, 0}, {1000, kWhite}, {1000, kWhite}}},
        {"on the near side of an edge", kEdge, 424, 2, {{0, kRed}, {424, kRed}, {424, kRed}, {425, kBlue}, {1000, kBlue}}},
        {"on the far side of an edge", kEdge, 425, 3, {{0, kRed}, {424, kRed}, {425, kBlue}, {425, kBlue}, {1000, kBlue}}},
        {"beyond a gradient that stops early", {{100, kRed}, {600, kBlue}}, 900, 2,
         {{100, kRed}, {600, kBlue}, {900, kBlue}}},
        {"before a gradient that starts late", {{100, kRed}, {600, kBlue}}, 20, 0,
         {{20, kRed}, {100, kRed}, {600, kBlue}}},
    };
    for (const Case& c : cases) {
        LookDesign look = Look(c.stops);
        EXPECT_EQ(AddStop(look, c.position), c.index) << c.name;
        EXPECT_EQ(look.Stops, c.after) << c.name;
    }
}

TEST(StudioStops, MoveClampsAndPassesTheStopsItCrosses)
{
    // The colours 1, 2 and 3 only tell the stops apart, so the expected lists show which stop went
    // where.
    const std::vector<GradientStop> three{{0, 1}, {500, 2}, {1000, 3}};
    struct Case {
        const char* name;
        size_t index;
        int32_t position;
        size_t movedTo;
        std::vector<GradientStop> after;
    };
    // A moved stop also passes the stops at its new place, in the direction of its travel: from 0
    // to 500 it ends up after the stop there, from 1000 to 500 before it. Clamped positions follow
    // the same rule: 1500 becomes 1000, after the stop already there. An index out of range is
    // returned as it came and moves nothing.
    const Case cases[] = {
        {"within its neighbours", 1, 700, 1, {{0, 1}, {700, 2}, {1000, 3}}},
        {"past the right neighbour", 0, 800, 1, {{500, 2}, {800, 1}, {1000, 3}}},
        {"past the left neighbour", 2, 200, 1, {{0, 1}, {200, 3}, {500, 2}}},
        {"onto the right neighbour: goes after it", 0, 500, 1, {{500, 2}, {500, 1}, {1000, 3}}},
        {"onto the left neighbour: goes before it", 2, 500, 1, {{0, 1}, {500, 3}, {500, 2}}},
        {"beyond the end: clamped", 1, 1500, 2, {{0, 1}, {1000, 3}, {1000, 2}}},
        {"below the start: clamped", 1, -9, 0, {{0, 2}, {0, 1}, {1000, 3}}},
        {"to where it is", 1, 500, 1, three},
        {"an index out of range", 3, 100, 3, three},
    };
    for (const Case& c : cases) {
        LookDesign look = Look(three);
        EXPECT_EQ(MoveStop(look, c.index, c.position), c.movedTo) << c.name;
        EXPECT_EQ(look.Stops, c.after) << c.name;
    }
}

TEST(StudioStops, RemoveKeepsOneStop)
{
    LookDesign look = Look({{0, 1}, {1000, 2}});
    EXPECT_FALSE(RemoveStop(look, 2));
    EXPECT_TRUE(RemoveStop(look, 0));
    EXPECT_EQ(look.Stops, (std::vector<GradientStop>{{1000, 2}}));
    // Index 0 is in range here but names the last stop left, which is refused just as the index
    // out of range was above.
    EXPECT_FALSE(RemoveStop(look, 0));
    EXPECT_EQ(look.Stops.size(), 1u);
    EXPECT_FALSE(SetStopColor(look, 1, 5));
    EXPECT_TRUE(SetStopColor(look, 0, 5));
    EXPECT_EQ(look.Stops[0].Color, 5);
}

TEST(StudioGradientText, ReadsBackThroughTheGradient)
{
    const std::string bullet = "\xE2\x80\xA2";
    // The text is the direction, the number of stops, then the position and colour of each stop,
    // with a bullet after every item, the last one included.
    EXPECT_EQ(StoredText(false, {{0, 16577000}, {1000, 16643051}}),
              "V" + bullet + "2" + bullet + "0" + bullet + "16577000" + bullet + "1000" + bullet + "16643051" + bullet);
    // Negative colours are the system colours; one stop and no stops are texts the gradient takes too.
    const LookDesign looks[] = {Look(kEdge), Look({{0, TColor(0x8000000F)}, {1000, 0}}), Look({{300, kRed}}),
                                Look({})};
    for (LookDesign look : looks) {
        for (bool horizontal : {false, true}) {
            look.Horizontal = horizontal;
            // The stored text has no place for the frame, so LookOf is handed it separately; the
            // value here and the one passed below must be the same.
            look.Frame = 77;
            lustrel::TCoolGradient gradient;
            ApplyLook(gradient, look);
            EXPECT_EQ(LookOf(gradient, 77), look) << gradient.StoredString();
        }
    }
}

TEST(StudioLooks, DifferencesFromTheNormalLook)
{
    ButtonDesign design;
    EXPECT_FALSE(DifferencesFromNormal(design, lustrel::bsHover).Any());
    // Each look gets one difference of its own kind, so a flag raised for the wrong reason shows;
    // the disabled look stays untouched.
    design.Look(lustrel::bsHover).Frame = 9;
    design.Look(lustrel::bsDown).Horizontal = false;
    design.Look(lustrel::bsFocused).Stops[0].Color = 9;
    const LookDifferences hover = DifferencesFromNormal(design, lustrel::bsHover);
    const LookDifferences down = DifferencesFromNormal(design, lustrel::bsDown);
    const LookDifferences focused = DifferencesFromNormal(design, lustrel::bsFocused);
    EXPECT_TRUE(hover.Frame && !hover.Direction && !hover.Stops);
    EXPECT_TRUE(down.Direction && !down.Frame && !down.Stops);
    EXPECT_TRUE(focused.Stops && !focused.Frame && !focused.Direction);
    EXPECT_FALSE(DifferencesFromNormal(design, lustrel::bsDisabled).Any());
}

} // namespace

TEST(StudioTheme, ADesignIsAWholeThemeAndATakesOnlyWhatAThemeHolds)
{
    ButtonDesign design;
    design.Look(lustrel::bsNormal) = {false, {{0, 0x0000FF}, {424, 0x00FF00}, {1000, 0xFF0000}}, 0x123456};
    design.Options.Caption = "Sine";
    design.Options.Round = true;
    design.Options.InnerIncrement = 40;
    design.Options.EffectStyle = lustrel::esSine;
    const lustrel::TButtonTheme theme = ThemeOf(design);
    for (EButtonState look : kLooks) {
        // An empty look ends the test here, because a gradient is dereferenced below.
        ASSERT_TRUE(theme.Looks[look].Gradient);
        ASSERT_TRUE(theme.Looks[look].Frame);
    }
    EXPECT_EQ(theme.Looks[lustrel::bsNormal].Gradient->Stops[1], (lustrel::TGradientStop{424, 0x00FF00}));
    EXPECT_EQ(theme.InnerIncrement, 40);
    // Only the looks are compared, as the base is a default design without the caption set above.
    // The next check starts from the design itself, which supplies what the theme lacks, and so
    // can compare everything.
    EXPECT_EQ(WithTheme(ButtonDesign{}, theme).Looks, design.Looks);
    EXPECT_EQ(WithTheme(design, lustrel::ReadTheme(lustrel::WriteTheme(theme))), design);

    // A partial theme: what it leaves out, and what a theme never holds, stay.
    const ButtonDesign taken =
        WithTheme(design, lustrel::ReadTheme(R"({"looks": {"hover": {"frame": "#ff0000"}}, "round": false})"));
    EXPECT_EQ(taken.Look(lustrel::bsHover).Frame, 0x0000FF);
    EXPECT_EQ(taken.Look(lustrel::bsHover).Stops, design.Look(lustrel::bsHover).Stops);
    EXPECT_EQ(taken.Look(lustrel::bsNormal), design.Look(lustrel::bsNormal));
    EXPECT_FALSE(taken.Options.Round);
    EXPECT_EQ(taken.Options.Caption, "Sine");
    EXPECT_EQ(taken.Options.EffectStyle, lustrel::esSine);
}
