/*
 * Drives the hover fade of a real button tick by tick and reads the result back from its surface.
 * Entering captures the hover look in a bitmap and starts a timer; eighteen ticks blend that
 * bitmap over what is already on the surface, and the nineteenth drops it and paints the current
 * look directly. The tests then interrupt this run by leaving, clicking, changing style, resizing,
 * replacing the window or deleting the button. Flat colours let one pixel stand for a whole face.
 */
#include <lustrel/Lustrel.h>
#include "support/ButtonOnForm.h"
#include "support/ButtonCoreProbe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace lustrel;

namespace {

constexpr TColor kNormal = RGB(10, 100, 200), kHover = RGB(250, 30, 120), kDown = RGB(0, 60, 0);

// A frameless button of flat faces.
struct HoverTest : ::testing::Test, ButtonOnForm {
    HoverTest() : ButtonOnForm({0, 0, 300, 100}, {10, 10, 97, 25})
    {
        button->SetShowRect(false);
        Flat({button->NormalGradient()}, kNormal);
        Flat({button->HoverGradient()}, kHover);
        Flat({button->DownGradient()}, kDown);
        CreateWindows();
    }
    void Show() { button->SetNormalRect(0); } // paints the current look
    // Counts surface pixels that differ from a raw pixel value, so callers convert their colour
    // with PixelFromRGB first.
    int Changed(uint32_t before) const
    {
        int n = 0;
        const TSurface& s = button->Surface();
        for (int y = 0; y < s.Height(); ++y)
            for (int x = 0; x < s.Width(); ++x) n += s.Pixel(x, y) != before;
        return n;
    }
    // A fade needs both the running timer and the captured bitmap; false means that at least one
    // is gone, so tests that need both gone check the bitmap separately.
    bool Fading() const { return TButtonCoreProbe::HoverTimer(button->Core())->Enabled() && TButtonCoreProbe::HoverBitmap(button->Core()); }
};

// Each channel: source x a / 255 + destination x (255 - a) / 255, within one level.
void ExpectBlended(TColor got, TColor before, TColor source, int a, int tick)
{
    for (int shift : {0, 8, 16}) {
        const int s = (source >> shift) & 0xFF, d = (before >> shift) & 0xFF;
        // Red at the first tick: (250 x 5 + 10 x 250) / 255 = 14.7, so 14 and 15 both pass,
        // whichever way the blend rounds.
        const double exact = (s * a + d * (255.0 - a)) / 255;
        EXPECT_LT(std::abs(((got >> shift) & 0xFF) - exact), 1.0) << "tick " << tick << " shift " << shift;
    }
}

TEST_F(HoverTest, BlendFadesInOverEighteenTicksAndPaintsOnTheNineteenth)
{
    Show();
    button->Perform(CM_MOUSEENTER, 0, 0);
    EXPECT_TRUE(Fading());
    EXPECT_EQ(At(48, 12), kNormal); // nothing drawn until the first tick
    for (int tick = 1; tick <= 18; ++tick) {
        // Read before each tick because the blends pile up: each one starts from the previous
        // result, not from the normal look.
        const TColor before = At(0, 0);
        Tick();
        EXPECT_EQ(TButtonCoreProbe::HoverStep(button->Core()), 5 * tick);
        ExpectBlended(At(0, 0), before, kHover, 5 * tick, tick);
        EXPECT_EQ(At(96, 24), At(0, 0)) << tick; // the whole control, evenly
    }
    // Even at the last opacity, 90 of 255, a blend moves only about a third of the way. After all
    // eighteen some 2% of the distance is left, about five levels in red.
    EXPECT_NE(At(0, 0), kHover); // 18 partial blends do not reach the hover look
    Tick();
    EXPECT_FALSE(TButtonCoreProbe::HoverTimer(button->Core())->Enabled());
    EXPECT_EQ(TButtonCoreProbe::HoverBitmap(button->Core()), nullptr);
    EXPECT_EQ(At(0, 0), kHover);
    EXPECT_EQ(At(96, 24), kHover);
    EXPECT_EQ(TButtonCoreProbe::HoverStep(button->Core()), 90);
}

TEST_F(HoverTest, StretchGrowsFromTheCentre)
{
    button->SetHoverStyle(hsStretch);
    Show();
    const uint32_t normal = PixelFromRGB(kNormal);
    button->Perform(CM_MOUSEENTER, 0, 0);
    Tick();
    EXPECT_EQ(Changed(normal), 1); // the 1 x 1 rectangle at (48, 12)
    EXPECT_NE(At(48, 12), kNormal);
    Tick();
    // The pixel from the first tick lies inside this rectangle, so the count is 21 and not 22.
    EXPECT_EQ(Changed(normal), 7 * 3);
    EXPECT_NE(At(45, 11), kNormal); // 7 x 3 at (45, 11)
    EXPECT_EQ(At(51, 13), At(45, 11));
    EXPECT_EQ(At(44, 11), kNormal);
    EXPECT_EQ(At(52, 13), kNormal);
    EXPECT_EQ(At(51, 14), kNormal);
    // The rectangle of tick 17 starts at x = 2, which leaves column 0 untouched until the next
    // tick.
    for (int tick = 3; tick <= 17; ++tick) Tick();
    EXPECT_EQ(At(0, 12), kNormal); // 93 x 25 at tick 17
    Tick();
    EXPECT_NE(At(0, 12), kNormal); // full size at tick 18
    Tick();
    EXPECT_EQ(At(0, 0), kHover);
}

TEST_F(HoverTest, EvenWidthFirstTickDrawsNothing)
{
    button->SetBounds(10, 10, 132, 25);
    button->SetHoverStyle(hsStretch);
    Show();
    button->Perform(CM_MOUSEENTER, 0, 0);
    Tick();
    EXPECT_EQ(Changed(PixelFromRGB(kNormal)), 0);
    // The step advances although the rectangle was 0 wide; otherwise the fade would stay stuck
    // here.
    EXPECT_EQ(TButtonCoreProbe::HoverStep(button->Core()), 5);
    Tick();
    EXPECT_EQ(Changed(PixelFromRGB(kNormal)), 8 * 3);
}

TEST_F(HoverTest, LeavingStopsTheFadeAndShowsTheNewLookAtOnce)
{
    Show();
    button->Perform(CM_MOUSEENTER, 0, 0);
    for (int i = 0; i < 5; ++i) Tick();
    button->Perform(CM_MOUSELEAVE, 0, 0);
    EXPECT_FALSE(Fading());
    EXPECT_EQ(TButtonCoreProbe::HoverBitmap(button->Core()), nullptr);
    EXPECT_EQ(At(0, 0), kNormal);
    clock.Advance(500);
    EXPECT_EQ(At(0, 0), kNormal);
    // Leaving keeps the step where five ticks put it, 5 x 5; it is the next fade that starts from
    // 0 again.
    EXPECT_EQ(TButtonCoreProbe::HoverStep(button->Core()), 25);
}

TEST_F(HoverTest, AClickRestartsTheFadeOverThePressedLook)
{
    Show();
    button->Perform(CM_MOUSEENTER, 0, 0);
    for (int i = 0; i < 7; ++i) Tick();
    button->MouseDown(mbLeft, ssLeft, 5, 5);
    EXPECT_FALSE(Fading());
    EXPECT_EQ(At(0, 0), kDown);
    button->MouseUp(mbLeft, 0, 5, 5);
    EXPECT_TRUE(Fading());
    // The release only arms the new fade. The surface keeps the pressed look, which becomes the
    // background of the first blend.
    EXPECT_EQ(TButtonCoreProbe::HoverStep(button->Core()), 0);
    EXPECT_EQ(At(0, 0), kDown);
    Tick();
    ExpectBlended(At(0, 0), kDown, kHover, 5, 1);
}

TEST_F(HoverTest, StyleChangesAndRepaintingWritersTakeEffectAtTheNextTick)
{
    Show();
    button->Perform(CM_MOUSEENTER, 0, 0);
    Tick();
    // The rectangle is 7 wide from x = 45, so (48, 12) is blended a second time while (44, 12),
    // one pixel outside, still equals the corner.
    button->SetHoverStyle(hsStretch); // step 5: insets 45, 11
    Tick();
    const TColor edge = At(0, 0);
    EXPECT_NE(At(48, 12), edge);
    EXPECT_EQ(At(44, 12), edge);

    // The writer shows the current look at once; the remaining ticks still blend what the fade captured.
    button->HoverGradient()->SetStoredString(FlatGradient(kDown));
    button->SetNormalRect(0);
    EXPECT_EQ(At(0, 0), kDown);
    button->SetHoverStyle(hsBlend);
    Tick();
    // Step 10 gives opacity 15, and the source is still kHover although the gradient now holds
    // kDown.
    ExpectBlended(At(0, 0), kDown, kHover, 15, 3);
    while (TButtonCoreProbe::HoverTimer(button->Core())->Enabled()) Tick();
    EXPECT_EQ(At(0, 0), kDown); // the closing paint shows the current look
}

TEST_F(HoverTest, AResizeScalesTheCapturedLookAndNeverReadsPastIt)
{
    Show();
    button->Perform(CM_MOUSEENTER, 0, 0);
    Tick();
    button->SetBounds(10, 10, 160, 40);
    Tick();
    // Still the width at capture: a resize does not render the hover look again.
    EXPECT_EQ(TButtonCoreProbe::HoverBitmap(button->Core())->Width(), 97);
    EXPECT_NE(At(150, 35), clWhite); // the captured look reaches the new corner, where the surface grew white
    button->SetBounds(10, 10, 30, 8);
    // Two ticks ran before, so these seventeen reach the nineteenth, which ends the fade at the
    // new size.
    for (int i = 0; i < 17; ++i) Tick();
    EXPECT_FALSE(Fading());
    EXPECT_EQ(At(29, 7), kHover);
}

TEST_F(HoverTest, ANewWindowEndsTheFadeWithTheFullLook)
{
    Show();
    button->Perform(CM_MOUSEENTER, 0, 0);
    for (int i = 0; i < 4; ++i) Tick();
    button->SetParent(nullptr); // the window goes with the parent
    button->SetParent(&form);   // and is made again
    ASSERT_TRUE(button->HandleAllocated());
    EXPECT_FALSE(Fading());
    EXPECT_EQ(TButtonCoreProbe::HoverBitmap(button->Core()), nullptr);
    // The hover state outlives the window, so the new one is painted with the hover look instead
    // of starting another fade.
    EXPECT_EQ(button->Core().State(), TLustrel::bsHover);
    EXPECT_EQ(At(0, 0), kHover);
}

TEST_F(HoverTest, DestroyingTheButtonMidFadeStopsItsTicks)
{
    Show();
    button->Perform(CM_MOUSEENTER, 0, 0);
    Tick();
    // Fetched while the button lives. After the delete the pointer is stale and serves only to ask
    // the clock about it; it must not be dereferenced.
    const TTimer* timer = TButtonCoreProbe::HoverTimer(button->Core());
    EXPECT_TRUE(clock.Scheduled(timer));
    delete button;
    EXPECT_FALSE(clock.Scheduled(timer));
    clock.Advance(300); // the sanitizer build reports a tick on freed memory
}

} // namespace
