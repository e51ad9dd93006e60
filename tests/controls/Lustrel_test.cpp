/*
 * Checks the button's painting, its colour arithmetic, its properties, and its window and
 * lifetime. The painting tests fill a bitmap with a sentinel colour, let the button paint on it
 * and read single pixels back, taking the expected face from the same gradient drawn alone. The
 * property tests use the sentinel on the button's own surface to learn whether a write repainted
 * it. The window tests cover what happens when the handle is created, and the last test covers
 * registration for the palette.
 */
#include <lustrel/Lustrel.h>
#include <lustrel/components/Registry.h>
#include "support/TestButton.h"
#include "support/Gradients.h"
#include "IconData.h"
#include "support/ButtonCoreProbe.h"

#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace lustrel;

namespace {

// A pixel that still has this colour after painting was left untouched.
constexpr TColor kSentinel = RGB(1, 2, 3);
// The literal is cut after each \xA2 because a hex escape takes in every hex digit that follows,
// so a digit of the text would become part of it.
const char* kBlueNormal = "V\xE2\x80\xA2" "4\xE2\x80\xA2" "0\xE2\x80\xA2" "16577000\xE2\x80\xA2" "424\xE2\x80\xA2"
                          "16577001\xE2\x80\xA2" "425\xE2\x80\xA2" "16048594\xE2\x80\xA2" "1000\xE2\x80\xA2"
                          "16643051\xE2\x80\xA2";

// Opens the protected input methods to the tests, as the platform calls them.
using Button = TestButton;

// The demo's "Perspective" button without its caption, so that every face pixel is the gradient's.
void ConfigurePerspective(TLustrel& b)
{
    b.SetBounds(8, 8, 97, 25);
    b.NormalGradient()->SetStoredString(kBlueNormal);
    // 12161911 is 0xB99377, which is RGB(119, 147, 185) because the low byte is red.
    b.SetNormalRect(12161911);
    b.SetRound(true);
}

struct PaintTest : ::testing::Test {
    Button button;
    TBitmap bitmap;

    void Paint(int w, int h)
    {
        bitmap.SetSize(w, h);
        bitmap.Surface().Fill(PixelFromRGB(kSentinel));
        // PaintCanvas draws on a canvas that is not the button's own, so the button's font is put
        // on it first.
        bitmap.Canvas()->SetFont(button.Font());
        button.PaintCanvas(bitmap.Canvas(), w, h);
    }
    TColor At(int x, int y) { return bitmap.Canvas()->Pixels(x, y); }
    // The face as the gradient alone draws it.
    TColor Face(const TCoolGradient& g, int x, int y, int w, int h, int s)
    {
        // s is 1 for a framed button, whose gradient starts one row down, and 0 when no frame is
        // drawn. A pixel matches the painted face only if the size and s are those of the paint
        // being checked.
        TBitmap face;
        face.SetSize(w, h);
        g.Draw(face.Canvas()->Handle(), 0, s, w, h - s);
        return face.Canvas()->Pixels(x, y);
    }
    void ExpectOuterRing(int w, int h, TColor c, bool corners)
    {
        // The corners are left out here and checked below, since a round button leaves them
        // unpainted. A failed ASSERT returns from this helper only, and the calling test goes on.
        for (int x = 1; x < w - 1; ++x) {
            ASSERT_EQ(At(x, 0), c) << x;
            ASSERT_EQ(At(x, h - 1), c) << x;
        }
        for (int y = 1; y < h - 1; ++y) {
            ASSERT_EQ(At(0, y), c) << y;
            ASSERT_EQ(At(w - 1, y), c) << y;
        }
        for (TPoint p : {Point(0, 0), Point(w - 1, 0), Point(0, h - 1), Point(w - 1, h - 1)})
            EXPECT_EQ(At(p.X, p.Y), corners ? c : kSentinel) << p.X << "," << p.Y;
    }
    void ExpectInnerRing(int w, int h, TColor c)
    {
        // Starts at 2 and stops before w - 2, because the four pixels where the inner lines meet
        // may be softened and are checked by ExpectSoftCorners.
        for (int x = 2; x < w - 2; ++x) {
            ASSERT_EQ(At(x, 1), c) << x;
            ASSERT_EQ(At(x, h - 2), c) << x;
        }
        for (int y = 2; y < h - 2; ++y) {
            ASSERT_EQ(At(1, y), c) << y;
            ASSERT_EQ(At(w - 2, y), c) << y;
        }
    }
    void ExpectSoftCorners(int w, int h, TColor c)
    {
        for (TPoint p : {Point(1, 1), Point(w - 2, 1), Point(1, h - 2), Point(w - 2, h - 2)})
            EXPECT_EQ(At(p.X, p.Y), c) << p.X << "," << p.Y;
    }
};

TEST_F(PaintTest, PerspectiveButtonFramesCornersAndFace)
{
    ConfigurePerspective(button);
    Paint(97, 25);
    ExpectOuterRing(97, 25, 12161911, false);
    ExpectInnerRing(97, 25, RGB(219, 247, 255));
    // The inner colour is moved towards the frame by 150 / 255. Red goes from 219 towards 119:
    // -100 * 150 / 255 is -58.82, cut to -58, which gives 161.
    ExpectSoftCorners(97, 25, RGB(161, 189, 214));
    // Rows 2 to 22 and columns 2 to 94 are what the two one-pixel rings leave of 97 by 25.
    for (int y = 2; y <= 22; ++y)
        for (int x : {2, 48, 94}) ASSERT_EQ(At(x, y), Face(*button.NormalGradient(), x, y, 97, 25, 1)) << y;
}

struct FrameCase {
    TColor frame;
    int32_t increment;
    TColor inner;
    TColor corner;
};

TEST_F(PaintTest, FrameColoursGiveInnerFrameAndSoftenedCorners)
{
    // The inner frame is the frame plus the increment, with each channel capped at 255, and the
    // corner is worked out from the capped value. 6662593 is RGB(193, 169, 101): red becomes 293,
    // capped to 255, and then 255 - 62 * 150 / 255 = 219. With an increment of 0 both colours are
    // equal, so the blend changes nothing.
    const FrameCase cases[] = {
        {12161911, 100, RGB(219, 247, 255), RGB(161, 189, 214)},
        {6662593, 100, RGB(255, 255, 201), RGB(219, 205, 143)},
        {4483208, 100, RGB(236, 204, 168), RGB(178, 146, 110)},
        {13224393, 100, RGB(255, 255, 255), RGB(224, 224, 224)},
        {7368816, 131, RGB(243, 243, 243), RGB(166, 166, 166)},
        {7368816, 0, 7368816, 7368816},
        {4483208, 255, clWhite, BlendColor(clWhite, 4483208, 150)},
    };
    ConfigurePerspective(button);
    for (const FrameCase& c : cases) {
        SCOPED_TRACE(c.frame);
        button.SetNormalRect(c.frame);
        button.SetInnerIncrement(c.increment);
        Paint(97, 25);
        ExpectOuterRing(97, 25, c.frame, false);
        ExpectInnerRing(97, 25, c.inner);
        ExpectSoftCorners(97, 25, c.corner);
    }
}

TEST_F(PaintTest, EachStateUsesItsFrameAndGradient)
{
    ConfigurePerspective(button);
    // Faces differ in red and frames in green, so a pixel shows which of the two was drawn and for
    // which state.
    const TColor faces[] = {RGB(10, 0, 0), RGB(20, 0, 0), RGB(30, 0, 0), RGB(40, 0, 0), RGB(50, 0, 0)};
    TCoolGradient* gradients[] = {button.NormalGradient(), button.HoverGradient(), button.DownGradient(),
                                  button.DisabledGradient(), button.FocusedGradient()};
    // The index here must equal the state's number, because the checks below look faces up by
    // state. The gradient list therefore runs normal, hover, down, disabled, focused.
    for (int i = 0; i < 5; ++i) gradients[i]->SetStoredString(FlatGradient(faces[i]));
    button.SetNormalRect(RGB(0, 10, 0));
    button.SetHoverRect(RGB(0, 20, 0));
    button.SetDownRect(RGB(0, 30, 0));
    button.SetDisabledRect(RGB(0, 40, 0));
    button.SetFocusedRect(RGB(0, 50, 0));

    struct Step {
        const char* name;
        std::function<void()> act;
        TLustrel::EButtonState state;
    };
    // The steps build on each other: each one starts in the state the step before it left. The
    // release of the space key leads to the focused state although the mouse has entered.
    const Step steps[] = {
        {"start", [] {}, TLustrel::bsNormal},
        {"enter", [&] { button.Perform(CM_MOUSEENTER, 0, 0); }, TLustrel::bsHover},
        {"space down", [&] { uint16_t k = 32; button.KeyDown(k, 0); }, TLustrel::bsDown},
        {"space up", [&] { uint16_t k = 32; button.KeyUp(k, 0); }, TLustrel::bsFocused},
        {"disable", [&] { button.SetEnabled(false); }, TLustrel::bsDisabled},
    };
    for (const Step& step : steps) {
        step.act();
        // Checked before painting, since the expected colours are derived from the state. For
        // bsDown, which is 2, the frame is RGB(0, 30, 0).
        ASSERT_EQ(button.Core().State(), step.state) << step.name;
        Paint(97, 25);
        EXPECT_EQ(At(10, 0), RGB(0, 10 * (step.state + 1), 0)) << step.name;
        EXPECT_EQ(At(10, 12), faces[step.state]) << step.name;
    }
}

TEST_F(PaintTest, ShowRectOffFillsEverythingWithTheFace)
{
    ConfigurePerspective(button);
    button.SetShowRect(false);
    Paint(97, 25);
    // Round is still on, yet the corner pixels are filled as well: without a frame nothing is left
    // out. The gradient starts at row 0, hence s = 0.
    for (int y = 0; y < 25; ++y)
        for (int x : {0, 1, 50, 95, 96}) ASSERT_EQ(At(x, y), Face(*button.NormalGradient(), x, y, 97, 25, 0)) << y;
}

TEST_F(PaintTest, SquareCornersFrameTheWholeRingAndSoftenNothing)
{
    ConfigurePerspective(button);
    button.SetRound(false);
    Paint(97, 25);
    ExpectOuterRing(97, 25, 12161911, true);
    ExpectInnerRing(97, 25, RGB(219, 247, 255));
    // The meeting points of the inner lines keep the plain inner colour.
    ExpectSoftCorners(97, 25, RGB(219, 247, 255));
}

TEST_F(PaintTest, WithoutInnerFrameTheFaceIsSoftened)
{
    ConfigurePerspective(button);
    button.SetShowInner(false);
    Paint(97, 25);
    ExpectOuterRing(97, 25, 12161911, false);
    // With no inner line the face reaches row 1, and the softening works on the face's own colour
    // at (1, 1) and (95, 23).
    EXPECT_EQ(At(2, 1), Face(*button.NormalGradient(), 2, 1, 97, 25, 1));
    EXPECT_EQ(At(1, 1), BlendColor(Face(*button.NormalGradient(), 1, 1, 97, 25, 1), 12161911, 150));
    EXPECT_EQ(At(95, 23), BlendColor(Face(*button.NormalGradient(), 95, 23, 97, 25, 1), 12161911, 150));
}

TEST_F(PaintTest, SystemColourFrameResolvesForTheArithmetic)
{
    ConfigurePerspective(button);
    button.SetNormalRect(clBtnFace);
    Paint(97, 25);
    // A system colour is a symbolic number and not channel values, so it must be resolved before
    // it can be lightened or blended.
    const TColor face = ColorToRGB(clBtnFace);
    ExpectOuterRing(97, 25, face, false);
    ExpectInnerRing(97, 25, LightenColor(face, 100));
    ExpectSoftCorners(97, 25, BlendColor(LightenColor(face, 100), face, 150));
}

TEST_F(PaintTest, AnySizeStaysInsideTheCanvas)
{
    ConfigurePerspective(button);
    button.SetCaption("Perspective");
    // These sizes have too little room for two rings, a face and a caption. No pixel is checked in
    // the loop; painting has to get through without a fault.
    for (auto [w, h] : {std::pair{0, 0}, {1, 1}, {2, 2}, {3, 1}, {1, 30}, {200, 2}}) {
        Paint(w, h);
        bitmap.SetSize(8, 8);
        bitmap.Surface().Fill(PixelFromRGB(kSentinel));
        button.PaintCanvas(bitmap.Canvas(), w, h); // a size larger than the canvas clips
    }
    button.SetCaption("");
    Paint(4, 4);
    // At 4 by 4 the round corner is still left out and the pixel next to it is already frame.
    EXPECT_EQ(At(0, 0), kSentinel);
    EXPECT_EQ(At(1, 0), 12161911);
}

// Icon and caption -----------------------------------------------------------------------------------------

std::unique_ptr<TPicture> MakeIconPicture(int size)
{
    // The picture belongs to the caller. SetIcon copies it into the button's own picture, so it
    // need not outlive that call.
    auto picture = std::make_unique<TPicture>();
    picture->LoadFromStoredData(StoredIcon(MakeIco(size, size, [](int x, int y) {
        return (x == 0 && y == 0) ? 0x00000000u : 0xFF00FF00u; // top-left pixel transparent, the rest green
    })));
    return picture;
}

struct Box {
    // Starts inside out, so the first pixel found sets all four sides. If none is found, right
    // stays -1, which callers test for.
    int left = INT32_MAX, top = INT32_MAX, right = -1, bottom = -1;
};

// The bounding box of pixels that differ from what a caption-less paint leaves.
Box CaptionBox(PaintTest& t, int w, int h)
{
    // Paints twice, without and with the caption, and compares pixel by pixel, so that the
    // gradient, frame and icon drop out. The caption is saved here and put back for the second
    // paint.
    const AnsiString caption = t.button.Caption();
    t.button.SetCaption("");
    t.Paint(w, h);
    // A copy is needed because the next Paint clears and reuses the same bitmap.
    TBitmap plain;
    plain.SetSize(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) plain.Canvas()->SetPixels(x, y, t.At(x, y));
    t.button.SetCaption(caption);
    t.Paint(w, h);
    Box box;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (t.At(x, y) != plain.Canvas()->Pixels(x, y)) {
                box.left = std::min(box.left, x), box.right = std::max(box.right, x);
                box.top = std::min(box.top, y), box.bottom = std::max(box.bottom, y);
            }
    return box;
}

TEST_F(PaintTest, IconSitsLeftAndCentredVertically)
{
    ConfigurePerspective(button);
    auto icon = MakeIconPicture(32);
    button.SetIcon(icon.get());
    Paint(161, 49);
    // The 32 pixel icon starts at x = 4 and y = (49 - 32) / 2 = 8, so it covers columns 4 to 35
    // and rows 8 to 39. The checks lie just inside and just outside these limits.
    EXPECT_EQ(At(4 + 1, 8), clLime);
    EXPECT_EQ(At(4 + 31, 8 + 31), clLime);
    EXPECT_NE(At(4 + 32, 8 + 31), clLime);
    EXPECT_NE(At(4 + 1, 7), clLime);
    EXPECT_EQ(At(4, 8), Face(*button.NormalGradient(), 4, 8, 161, 49, 1)); // its transparent pixel

    Paint(97, 25); // taller than the button: y = (25 - 32) / 2 = -3
    // The icon covers rows -3 to 28, so both the first and the last row of the button are green,
    // with no frame on top.
    EXPECT_EQ(At(5, 0), clLime);
    EXPECT_EQ(At(5, 24), clLime);
    EXPECT_EQ(At(4 + 32, 12), Face(*button.NormalGradient(), 36, 12, 97, 25, 1));
}

TEST_F(PaintTest, CaptionIsCentredRightOfTheIcon)
{
    ConfigurePerspective(button);
    button.Font()->SetHeight(-12);
    button.SetCaption("Lustrel with icon");
    const Box plain = CaptionBox(*this, 161, 49);
    ASSERT_GE(plain.right, 0) << "no caption drawn";
    // The box measures the drawn ink and not the text's full cell, so the centre may be off by a
    // little. Vertically the allowance is larger, as letters fill their line unevenly.
    EXPECT_NEAR((plain.left + plain.right + 1) / 2.0, 161 / 2.0, 2.0);
    EXPECT_NEAR((plain.top + plain.bottom + 1) / 2.0, 49 / 2.0, 4.0);

    auto icon = MakeIconPicture(32);
    button.SetIcon(icon.get());
    const Box shifted = CaptionBox(*this, 161, 49);
    // The icon ends at 4 + 32 = 36, so the caption is centred between 36 and 161, at 98.5 instead
    // of 80.5.
    EXPECT_NEAR((shifted.left + shifted.right + 1) / 2.0, (36 + 161) / 2.0, 2.0);

    // A picture without a graphic must take no room: the caption returns to where it was without
    // an icon.
    TPicture empty;
    button.SetIcon(&empty);
    const Box none = CaptionBox(*this, 161, 49);
    EXPECT_EQ(none.left, plain.left);
    EXPECT_EQ(none.right, plain.right);
}

TEST_F(PaintTest, EmptyCaptionDrawsNoText)
{
    ConfigurePerspective(button);
    EXPECT_LT(CaptionBox(*this, 97, 25).right, 0);
}

// Colour arithmetic -----------------------------------------------------------------------------------------

TEST(ColourArithmetic, TruncatesTowardZeroBothWays)
{
    struct Case {
        TColor color, target;
        int32_t weight;
        TColor expected;
    };
    // Each channel moves by (target - color) * weight / 255, so a weight of 0 keeps the colour and
    // 255 gives the target. Rounding down instead of towards zero would turn -58.82 into -59 and
    // darken the corners by one.
    const Case cases[] = {
        {RGB(219, 247, 255), 0xB99377, 150, RGB(161, 189, 214)}, // -58.82 gives -58
        {RGB(100, 0, 0), RGB(200, 0, 0), 150, RGB(158, 0, 0)},   // +58.82 gives +58
        {0x7F123456, 0x7F654321, 0, 0x123456},                    // top bytes ignored
        {0x123456, 0x654321, 255, 0x654321},
    };
    for (const Case& c : cases) EXPECT_EQ(BlendColor(c.color, c.target, c.weight), c.expected);
    EXPECT_EQ(LightenColor(0xB99377, 100), RGB(219, 247, 255));
    EXPECT_EQ(LightenColor(0x7F000000, 0), 0);
    // Each channel would be 1 + 255 = 256 and must stop at 255 without carrying into the next
    // channel.
    EXPECT_EQ(LightenColor(0x010101, 255), clWhite);
}

// Properties ------------------------------------------------------------------------------------------------

struct PropertyTest : ::testing::Test {
    Button button;
    void SetUp() override { button.SetBounds(0, 0, 40, 20); }
    // Whether `write` repainted the button's own surface.
    bool Repaints(const std::function<void()>& write, bool reading)
    {
        // The surface is filled with the sentinel, the write runs with csReading on or off, and
        // the middle pixel of the 40 by 20 button is read. If it has changed, the write painted at
        // once.
        button.Canvas()->Surface()->Fill(PixelFromRGB(kSentinel));
        button.SetComponentState(csReading, reading);
        write();
        button.SetComponentState(csReading, false);
        return button.Surface().Pixel(20, 10) != PixelFromRGB(kSentinel);
    }
};

TEST_F(PropertyTest, Defaults)
{
    EXPECT_TRUE(button.Enabled());
    EXPECT_TRUE(button.Visible());
    EXPECT_TRUE(button.ShowRect());
    EXPECT_FALSE(button.Round());
    EXPECT_TRUE(button.ShowInner());
    EXPECT_EQ(button.InnerIncrement(), 100);
    EXPECT_EQ(button.HoverStyle(), hsBlend);
    EXPECT_EQ(button.EffectStyle(), esPerspective);
    EXPECT_EQ(button.Caption(), "");
    EXPECT_EQ(button.Core().State(), TLustrel::bsNormal);
    for (TColor c : {button.NormalRect(), button.HoverRect(), button.DownRect(), button.DisabledRect(),
                     button.FocusedRect()})
        EXPECT_EQ(c, 0);
    // The five gradients exist from construction, so they can be written to without being assigned
    // first.
    for (TCoolGradient* g : {button.NormalGradient(), button.HoverGradient(), button.DownGradient(),
                             button.DisabledGradient(), button.FocusedGradient()}) {
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->Count(), 2);
    }
    // The picture object is there from the start too, but holds no graphic.
    EXPECT_EQ(button.Icon()->Graphic(), nullptr);
    EXPECT_EQ(TButtonCoreProbe::HoverStep(button.Core()), 0);
    EXPECT_EQ(button.Core().ShadowStep(), 0);
    EXPECT_FALSE(button.TabStop()); // construction leaves it to the window's creation
    EXPECT_FALSE(button.HandleAllocated());
    EXPECT_EQ(button.ComponentCount(), 2); // the two timers
    EXPECT_FALSE(TButtonCoreProbe::HoverTimer(button.Core())->Enabled());
    EXPECT_FALSE(TButtonCoreProbe::ShadowTimer(button.Core())->Enabled());
}

TEST_F(PropertyTest, InnerIncrementIsClamped)
{
    // Values are limited to 0 to 255 when written, so the getter returns the limited value: -5
    // reads as 0 and 300 as 255.
    for (auto [written, read] : {std::pair{-5, 0}, {300, 255}, {255, 255}, {0, 0}, {131, 131}, {INT32_MIN, 0}}) {
        button.SetInnerIncrement(written);
        EXPECT_EQ(button.InnerIncrement(), read) << written;
    }
}

TEST_F(PropertyTest, WhichWritersRepaint)
{
    TFont font;
    font.SetHeight(-20);
    auto icon = MakeIconPicture(16);
    struct Case {
        const char* name;
        std::function<void()> write;
        bool repaints, repaintsWhileReading;
    };
    // The rows run in order on one button in its normal state, so colours and gradients of other
    // states need no repaint. Caption, font, frame and inner frame writes hold back while reading;
    // the icon, the normal gradient and Enabled do not. Enabled is toggled, so that its two runs
    // leave the button enabled for the rows after it.
    const Case cases[] = {
        {"Caption", [&] { button.SetCaption("x"); }, true, false},
        {"Font", [&] { button.SetFont(&font); }, true, false},
        {"NormalRect", [&] { button.SetNormalRect(clRed); }, true, false},
        {"ShowRect", [&] { button.SetShowRect(false); }, true, false},
        {"InnerIncrement", [&] { button.SetInnerIncrement(300); }, true, false},
        {"ShowInner", [&] { button.SetShowInner(false); }, true, false},
        {"Icon", [&] { button.SetIcon(icon.get()); }, true, true},
        {"NormalGradient text", [&] { button.NormalGradient()->SetStoredString(FlatGradient(clRed)); }, true, true},
        {"Enabled", [&] { button.SetEnabled(!button.Enabled()); }, true, true},
        {"HoverGradient text", [&] { button.HoverGradient()->SetStoredString(FlatGradient(clRed)); }, false, false},
        {"HoverRect", [&] { button.SetHoverRect(clRed); }, false, false},
        {"DownRect", [&] { button.SetDownRect(clRed); }, false, false},
        {"DisabledRect", [&] { button.SetDisabledRect(clRed); }, false, false},
        {"FocusedRect", [&] { button.SetFocusedRect(clRed); }, false, false},
        {"HoverStyle", [&] { button.SetHoverStyle(hsStretch); }, false, false},
        {"EffectStyle", [&] { button.SetEffectStyle(esZoom); }, false, false},
        {"Visible", [&] { button.SetVisible(true); }, false, false},
        {"Round", [&] { button.SetRound(false); }, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Repaints(c.write, false), c.repaints) << c.name;
        EXPECT_EQ(Repaints(c.write, true), c.repaintsWhileReading) << c.name << " while reading";
    }
}

TEST_F(PropertyTest, WritersStoreWhileReading)
{
    // Reading holds back the repaint of some writers but not the stored value, the limits or the
    // change of state.
    button.SetComponentState(csReading, true);
    button.SetCaption("Zoom");
    button.SetInnerIncrement(-5);
    button.SetEnabled(false);
    button.SetComponentState(csReading, false);
    EXPECT_EQ(button.Caption(), "Zoom");
    EXPECT_EQ(button.InnerIncrement(), 0);
    EXPECT_EQ(button.Core().State(), TLustrel::bsDisabled);
    EXPECT_FALSE(button.TabStop());
}

TEST_F(PropertyTest, FontAndIconAreCopiedIntoTheButtonsOwnObjects)
{
    // The pointer is taken before the write, to show that the button keeps its own object and
    // copies the contents. The source font ends with the inner block, so the values read
    // afterwards cannot come from it.
    TFont* own = button.Font();
    {
        TFont font;
        font.SetName("Segoe UI");
        font.SetHeight(-12);
        font.SetColor(4079166);
        button.SetFont(&font);
    }
    EXPECT_EQ(button.Font(), own);
    EXPECT_EQ(own->Name(), "Segoe UI");
    EXPECT_EQ(own->Height(), -12);
    EXPECT_EQ(own->Color(), 4079166);
    TPicture* ownIcon = button.Icon();
    {
        auto icon = MakeIconPicture(16);
        button.SetIcon(icon.get());
    }
    EXPECT_EQ(button.Icon(), ownIcon);
    ASSERT_NE(ownIcon->Graphic(), nullptr);
    EXPECT_EQ(ownIcon->Width(), 16);
}

TEST_F(PropertyTest, ReplacedGradientIsOwnedAndSilent)
{
    auto replacement = std::make_unique<TCoolGradient>();
    // Taken before the move, which leaves the unique_ptr empty.
    TCoolGradient* raw = replacement.get();
    button.SetNormalGradient(std::move(replacement));
    EXPECT_EQ(button.NormalGradient(), raw);
    // A gradient put in this way does not tell the button of its changes, whereas a text written
    // to the gradient the button was built with repaints it.
    EXPECT_FALSE(Repaints([&] { raw->SetStoredString(""); }, false));
}

// Window, shape and lifetime ---------------------------------------------------------------------------------

TEST(LustrelWindow, CreationConfiguresTabStopAndTimers)
{
    Button enabled;
    // Set to the opposite of what is expected, so the check passes only if creating the window
    // sets TabStop from Enabled. The disabled button below starts from the opposite value for the
    // same reason.
    enabled.SetTabStop(false);
    enabled.Handle();
    EXPECT_TRUE(enabled.TabStop());
    EXPECT_EQ(TButtonCoreProbe::HoverTimer(enabled.Core())->Interval(), 10u);
    EXPECT_EQ(TButtonCoreProbe::ShadowTimer(enabled.Core())->Interval(), 10u);
    EXPECT_FALSE(TButtonCoreProbe::HoverTimer(enabled.Core())->Enabled());
    EXPECT_FALSE(TButtonCoreProbe::ShadowTimer(enabled.Core())->Enabled());

    Button disabled;
    disabled.SetEnabled(false);
    disabled.SetTabStop(true);
    disabled.Handle();
    EXPECT_FALSE(disabled.TabStop());
    EXPECT_EQ(disabled.Core().State(), TLustrel::bsDisabled);
    EXPECT_TRUE(disabled.Widget()->isEnabled()); // the window itself stays enabled
}

TEST(LustrelWindow, RoundShapesTheWindowAndFollowsResizes)
{
    Button button;
    int resized = 0;
    button.SetOnResize([&](TObject*) { ++resized; });
    button.SetBounds(0, 0, 97, 25);
    EXPECT_FALSE(button.HandleAllocated());
    button.SetRound(true);
    ASSERT_TRUE(button.HandleAllocated()); // applying the shape brings the window into existence
    // The region is fetched on every call, because a resize or a change of Round may have replaced
    // it.
    auto inside = [&](int x, int y) { return PtInRegion(GetWindowRgn(button.Handle()), x, y); };
    EXPECT_FALSE(inside(0, 0));
    EXPECT_FALSE(inside(96, 0));
    EXPECT_FALSE(inside(0, 24));
    EXPECT_FALSE(inside(96, 24));
    EXPECT_TRUE(inside(1, 0));
    EXPECT_TRUE(inside(0, 1));
    EXPECT_TRUE(inside(96, 23));
    EXPECT_TRUE(inside(48, 12));
    EXPECT_FALSE(inside(97, 12));

    button.SetBounds(0, 0, 132, 25);
    // The cut corner has moved with the new size: the last column is now 131.
    EXPECT_FALSE(inside(131, 24));
    EXPECT_TRUE(inside(130, 24));

    button.SetRound(false);
    EXPECT_TRUE(inside(0, 0));
    EXPECT_TRUE(inside(131, 24));
    button.SetBounds(0, 0, 150, 30); // a rectangular shape stays as it was made
    // The shape is still 132 wide, so x = 140 lies outside it although the button is 150 wide.
    EXPECT_FALSE(inside(140, 5));
    // None of the SetBounds calls above raises the resize event.
    EXPECT_EQ(resized, 0);
}

TEST(LustrelWindow, OwnerReleasesTheButtonAndItsTimers)
{
    auto owner = std::make_unique<TComponent>(nullptr);
    auto* owned = new TLustrel(owner.get());
    owned->SetBounds(0, 0, 40, 20);
    // Round brings the window into existence and the mouse message begins a hover change, so the
    // owner has more to release than a bare button.
    owned->SetRound(true);
    owned->Perform(CM_MOUSEENTER, 0, 0);
    EXPECT_EQ(owner->ComponentCount(), 1);
    owner.reset(); // the sanitizer build reports anything left behind
}

} // namespace

TEST(Palette, RegisterPutsTheButtonOnTheSamplesPage)
{
    Register();
    const auto classes = PaletteClasses("Samples");
    EXPECT_EQ(std::count(classes.begin(), classes.end(), "TLustrel"), 1);
    const TComponentClass* found = FindClass("TLustrel");
    ASSERT_NE(found, nullptr);
    TComponent owner(nullptr);
    // Made through the registered class, as a form reader would do it. The owner deletes it at the
    // end of the test.
    TComponent* made = found->Create(&owner);
    EXPECT_NE(dynamic_cast<TLustrel*>(made), nullptr);
    EXPECT_EQ(made->Owner(), &owner);
}
