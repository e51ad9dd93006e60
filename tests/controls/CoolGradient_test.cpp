/*
 * Checks TCoolGradient along the way its data takes: a stored text is parsed into an orientation
 * and parallel lists of positions and colours, and Draw fills a rectangle from them. The opposite
 * way is StoredText, which writes stops as text, and Check, which explains in words why a text
 * would be refused. Parsing works in place, so many cases pin what a failed parse leaves behind.
 * The drawing tests paint on a small bitmap filled with a marker colour, so untouched pixels can
 * be told from painted ones.
 */
#include <lustrel/CoolGradient.h>
#include <lustrel/graphics/Graphics.h>

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

using namespace lustrel;

namespace {

// Texts in tests write the separator as '*'.
std::string G(std::string text)
{
    std::string out;
    // The separator is the bullet, three bytes in UTF-8 but one character, so byte offsets and
    // character positions differ in these texts.
    for (char c : text) out += c == '*' ? std::string("\xE2\x80\xA2") : std::string(1, c);
    return out;
}

// The two lists run in parallel: positions[i] and colors[i] make up stop i.
struct Stops {
    bool horizontal;
    std::vector<int32_t> positions;
    std::vector<TColor> colors;
};

// How the setter must end: without an exception, with ERangeError, or with EConvertError.
enum class Fails { No, Range, Convert };

// One text with the way its parse ends and the stops it leaves, which matter for failing texts as
// well.
struct ParseCase {
    const char* name;
    std::string text;
    Fails fails;
    std::string message; // for Convert
    Stops after;         // state after the assignment, from the default gradient
};

// What a new gradient holds, and so what remains when a text is empty or fails before it changes
// anything.
const Stops kDefault{true, {0, 1000}, {0, 0}};

// GoogleTest finds this by the argument's type and prints the name instead of the raw bytes of the
// case.
void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }

class ParseTest : public ::testing::TestWithParam<ParseCase> {};

// The setter keeps the text even when parsing it throws, so StoredString equals the input in every
// case. After a failure the stops are whatever the parse had reached, and nobody is notified.
TEST_P(ParseTest, StopsNotificationsAndErrorsMatchTheText)
{
    const ParseCase& c = GetParam();
    TCoolGradient gradient;
    int notified = 0;
    gradient.SetOnChange([&](TObject* sender) {
        EXPECT_EQ(sender, &gradient);
        ++notified;
    });
    const std::string text = G(c.text);
    switch (c.fails) {
    case Fails::No: gradient.SetStoredString(text); break;
    case Fails::Range: EXPECT_THROW(gradient.SetStoredString(text), ERangeError); break;
    case Fails::Convert:
        try {
            gradient.SetStoredString(text);
            ADD_FAILURE() << "no exception";
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message(), c.message);
        }
        break;
    }
    EXPECT_EQ(gradient.StoredString(), text);
    // A successful assignment notifies twice, once more than ParseStoredString does on its own; a
    // failed one does not notify.
    EXPECT_EQ(notified, c.fails == Fails::No ? 2 : 0);
    EXPECT_EQ(gradient.Horizontal(), c.after.horizontal);
    EXPECT_EQ(gradient.Count(), static_cast<int32_t>(c.after.positions.size()));
    EXPECT_EQ(gradient.Positions(), c.after.positions);
    EXPECT_EQ(gradient.Colors(), c.after.colors);
}

// Four stops, each a position and a decimal colour with red in the lowest byte: 16577000 is
// 0xFCF1E8, that is RGB(0xE8, 0xF1, 0xFC). Positions 424 and 425 lie side by side to make a sharp
// edge.
const char* kDemo = "V*4*0*16577000*424*16577001*425*16048594*1000*16643051*";

// Only a capital H means horizontal. The second character is skipped whatever it is, so in "V4*2*"
// the count field starts at the separator and is empty. The count takes effect before the stops
// are read: "V*3*10*20*30*40*" runs out after two pairs and leaves 10, 30, 0. A position is stored
// before its colour, so a missing last separator still leaves 1000 in place with colour 0.
// Negative and huge counts are refused with the old stops kept, though the orientation has already
// changed.
INSTANTIATE_TEST_SUITE_P(
    StoredString, ParseTest,
    ::testing::Values(
        ParseCase{"Vertical", "V*2*0*255*1000*65280*", Fails::No, "", {false, {0, 1000}, {255, 65280}}},
        ParseCase{"Horizontal", "H*2*0*255*1000*65280*", Fails::No, "", {true, {0, 1000}, {255, 65280}}},
        ParseCase{"DemoNormal", kDemo, Fails::No, "",
                  {false, {0, 424, 425, 1000}, {16577000, 16577001, 16048594, 16643051}}},
        ParseCase{"LowerCaseH", "h*1*5*6*", Fails::No, "", {false, {5}, {6}}},
        ParseCase{"AnyLetterAndAnySecondChar", "Qx1*5*6*", Fails::No, "", {false, {5}, {6}}},
        ParseCase{"MultibyteLetters", "\xC3\xA9\xE2\x82\xAC" "1*5*6*", Fails::No, "", {false, {5}, {6}}},
        ParseCase{"MalformedUtf8Letter", "\xE2\x80" "1*5*6*", Fails::No, "", {false, {5}, {6}}},
        ParseCase{"Empty", "", Fails::No, "", kDefault},
        ParseCase{"NoStops", "V*0*", Fails::No, "", {false, {}, {}}},
        ParseCase{"FewerCountThanPairs", "H*1*7*8*9*10*junk", Fails::No, "", {true, {7}, {8}}},
        ParseCase{"BlanksBeforeField", "V*1*   424*$FF*", Fails::No, "", {false, {424}, {255}}},
        ParseCase{"SystemColourAndOddPositions", "V*3*1200*-2147483633*-5*1*500*2*", Fails::No, "",
                  {false, {1200, -5, 500}, {-2147483633, 1, 2}}},
        ParseCase{"DigitAfterLetterIsSkipped", "V4*2*0*255*1000*65280*", Fails::Convert,
                  "'' is not a valid integer value", {false, {0, 1000}, {0, 0}}},
        ParseCase{"LetterOnly", "H", Fails::Range, "", kDefault},
        ParseCase{"LetterAndSeparator", "V*", Fails::Range, "", {false, {0, 1000}, {0, 0}}},
        ParseCase{"MissingLastSeparator", "V*2*0*255*1000*65280", Fails::Range, "", {false, {0, 1000}, {255, 0}}},
        ParseCase{"LettersInColour", "V*2*0*red*1000*65280*", Fails::Convert, "'red' is not a valid integer value",
                  {false, {0, 1000}, {0, 0}}},
        ParseCase{"TrailingBlank", "V*1*424 *0*", Fails::Convert, "'424 ' is not a valid integer value",
                  {false, {0}, {0}}},
        ParseCase{"CountBeyondPairs", "V*3*10*20*30*40*", Fails::Range, "", {false, {10, 30, 0}, {20, 40, 0}}},
        ParseCase{"CountOutOf32Bits", "V*4294967296*", Fails::Convert,
                  "'4294967296' is not a valid integer value", {false, {0, 1000}, {0, 0}}},
        ParseCase{"NegativeCount", "V*-1*0*0*", Fails::Range, "", {false, {0, 1000}, {0, 0}}},
        ParseCase{"HugeCount", "V*2000000000*0*0*", Fails::Range, "", {false, {0, 1000}, {0, 0}}}),
    [](const auto& info) { return info.param.name; });

// The two black stops do not come from a text: StoredString is empty, so the default cannot be
// recognised or restored by parsing it.
TEST(CoolGradient, StartsHorizontalBlackToBlackWithoutText)
{
    TCoolGradient gradient;
    EXPECT_TRUE(gradient.Horizontal());
    EXPECT_EQ(gradient.Positions(), (std::vector<int32_t>{0, 1000}));
    EXPECT_EQ(gradient.Colors(), (std::vector<TColor>{0, 0}));
    EXPECT_EQ(gradient.StoredString(), "");
    EXPECT_FALSE(gradient.OnChange());
}

// The count grows from 3 to 4 first, which keeps the old stops and adds a zero one. The pair 7, 8
// then overwrites stop 0 and the text ends, so positions 1, 3, 5 become 7, 3, 5, 0.
TEST(CoolGradient, FailedParseKeepsStopsBelowTheOldCount)
{
    TCoolGradient gradient;
    gradient.SetStoredString(G("V*3*1*2*3*4*5*6*"));
    EXPECT_THROW(gradient.SetStoredString(G("H*4*7*8*")), ERangeError);
    EXPECT_TRUE(gradient.Horizontal());
    EXPECT_EQ(gradient.Positions(), (std::vector<int32_t>{7, 3, 5, 0}));
    EXPECT_EQ(gradient.Colors(), (std::vector<TColor>{8, 4, 6, 0}));
}

// Parsing alone changes the stops but not StoredString, so the two can disagree afterwards.
TEST(CoolGradient, ParseLeavesTheStoredTextAndNotifiesOnce)
{
    TCoolGradient gradient;
    int notified = 0;
    gradient.SetOnChange([&](TObject*) { ++notified; });
    gradient.ParseStoredString(G("V*1*5*6*"));
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(gradient.StoredString(), "");
    EXPECT_EQ(gradient.Count(), 1);
}

// Shrinking drops stops from the end, and growing again gives zeroes rather than the old values.
TEST(CoolGradient, SetCountKeepsLeadingStopsAndZeroesNewOnes)
{
    TCoolGradient gradient;
    gradient.SetStoredString(G("V*2*10*20*30*40*"));
    gradient.SetCount(3);
    EXPECT_EQ(gradient.Positions(), (std::vector<int32_t>{10, 30, 0}));
    gradient.SetCount(1);
    EXPECT_EQ(gradient.Colors(), (std::vector<TColor>{20}));
    gradient.SetCount(0);
    EXPECT_EQ(gradient.Count(), 0);
    // Capacity, not size: a count of zero must give the memory back as well.
    EXPECT_EQ(gradient.Positions().capacity(), 0u);
}

// Writing and checking texts ------------------------------------------------------------------------------

struct RoundTrip {
    const char* name;
    bool horizontal;
    std::vector<TGradientStop> stops;
};

void PrintTo(const RoundTrip& c, std::ostream* os) { *os << c.name; }

class RoundTripTest : public ::testing::TestWithParam<RoundTrip> {};

// StoredText and the setter must be inverses, and Check must accept whatever StoredText writes.
TEST_P(RoundTripTest, StoredTextReadsBackToTheSameStops)
{
    const RoundTrip& c = GetParam();
    const std::string text = TCoolGradient::StoredText(c.horizontal, c.stops);
    EXPECT_EQ(TCoolGradient::Check(text), "");
    TCoolGradient gradient;
    gradient.SetStoredString(text);
    EXPECT_EQ(gradient.StoredString(), text);
    EXPECT_EQ(gradient.Horizontal(), c.horizontal);
    // An ASSERT, since the loop below indexes the gradient's lists by the size of the expected
    // ones.
    ASSERT_EQ(gradient.Count(), static_cast<int32_t>(c.stops.size()));
    for (size_t i = 0; i < c.stops.size(); ++i) {
        EXPECT_EQ(gradient.Positions()[i], c.stops[i].Position) << "stop " << i;
        EXPECT_EQ(gradient.Colors()[i], c.stops[i].Color) << "stop " << i;
    }
}

// The stops are written in the order given, neither sorted nor merged nor limited to 0..1000, so
// backward, repeated and extreme positions must come back unchanged, as must negative colours.
INSTANTIATE_TEST_SUITE_P(
    StoredText, RoundTripTest,
    ::testing::Values(
        RoundTrip{"NoStops", false, {}},
        RoundTrip{"OneStop", true, {{500, 255}}},
        RoundTrip{"DemoNormal", false, {{0, 16577000}, {424, 16577001}, {425, 16048594}, {1000, 16643051}}},
        RoundTrip{"SystemColoursAndExtremes", true,
                  {{INT32_MIN, clBtnFace}, {-5, INT32_MIN}, {INT32_MAX, 0x00FFFFFF}, {0, -1}}},
        RoundTrip{"BackwardsAndRepeated", false, {{1000, 1}, {0, 2}, {0, 3}}}),
    [](const auto& info) { return info.param.name; });

TEST(CoolGradientText, StoredTextWritesTheDemoTextAndTheLetterOfEachOrientation)
{
    EXPECT_EQ(TCoolGradient::StoredText(
                  false, {{0, 16577000}, {424, 16577001}, {425, 16048594}, {1000, 16643051}}),
              G(kDemo));
    EXPECT_EQ(TCoolGradient::StoredText(true, {{0, -2147483633}}), G("H*1*0*-2147483633*"));
    EXPECT_EQ(TCoolGradient::StoredText(false, {}), G("V*0*"));
}

// Uses a new gradient for each text, because a failed parse would leave its stops to the next one.
// ERangeError and EConvertError both arrive as Exception; anything else passes through and fails
// the test.
bool SetterAccepts(const std::string& text)
{
    TCoolGradient gradient;
    try {
        gradient.SetStoredString(text);
    } catch (const Exception&) {
        return false;
    }
    return true;
}

// Field 1 is the letter, and characters count from 1 with a bullet as one. In "V*2*0*red*" the
// characters V, bullet, 2, bullet, 0, bullet come first, so red is field 4 at character 7. A text
// that simply ends is reported by the last field it has.
TEST(CoolGradientText, CheckNamesTheFieldWhereTheParseStopsAndWhatItExpected)
{
    const struct {
        std::string text, message;
    } cases[] = {
        {"", ""},
        {"V*2*0*255*1000*65280*", ""},
        {"H*1*7*8*9*10*junk", ""},
        {"H", "ends after field 1: expected the count of stops"},
        {"V*", "ends after field 1: expected the count of stops"},
        {"V4*2*0*255*", "field 2, count, at character 3: expected an integer, found \"\""},
        {"V*2*0*red*1000*65280*", "field 4, colour of stop 1, at character 7: expected an integer, found \"red\""},
        {"V*1*424 *0*", "field 3, position of stop 1, at character 5: expected an integer, found \"424 \""},
        {"V*2*0*255*1000*65280",
         "field 6, colour of stop 2, at character 16: expected \"\xE2\x80\xA2\" after \"65280\""},
        {"V*4*0*1*2*3*", "ends after field 6: expected 4 stops, found 2"},
        {"V*3*10*20*30*40*50*", "ends after field 7: expected the colour of stop 3"},
        {"V*-1*0*0*", "field 2, count, at character 3: expected 0 or more stops, found \"-1\""},
        {"V*2000000000*0*0*", "field 2, count, at character 3: expected at most 1025 stops, found \"2000000000\""},
        {"V*4294967296*", "field 2, count, at character 3: expected an integer, found \"4294967296\""},
        // Characters, not bytes, are counted; what cannot be shown is a '?', and a long field is cut short.
        {"\xC3\xA9\xE2\x82\xAC" "1*5*\xC3\xA9\x01\xFF*", "field 4, colour of stop 1, at character 7: expected an "
                                                    "integer, found \"\xC3\xA9??\""},
        {"V*1*0*" + std::string(40, '7') + "*",
         "field 4, colour of stop 1, at character 7: expected an integer, found \"" + std::string(24, '7') + "...\""},
    };
    for (const auto& c : cases) {
        const std::string text = G(c.text);
        EXPECT_EQ(TCoolGradient::Check(text), c.message) << c.text;
        // Ties the two together on each row: an empty message must mean that the setter takes the
        // text, and any other that it throws.
        EXPECT_EQ(SetterAccepts(text), c.message.empty()) << c.text;
    }
}

// Every text the gradient fuzzer kept: Check refuses exactly what the setter refuses, in one line.
TEST(CoolGradientText, CheckAgreesWithTheSetterOnTheFuzzCorpus)
{
    const std::filesystem::path corpus = std::filesystem::path(LUSTREL_SOURCE_DIR) / "fuzz/corpus/gradient";
    int files = 0, refused = 0;
    for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
        // Binary, so that no line ending is translated; the corpus already holds raw bytes and
        // does not go through G.
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        const bool accepted = SetterAccepts(text);
        const std::string message = TCoolGradient::Check(text);
        EXPECT_EQ(message.empty(), accepted) << entry.path() << ": " << message;
        // The message may quote bytes from the file, so a line feed among them must not get into
        // it.
        EXPECT_EQ(message.find('\n'), std::string::npos) << entry.path();
        ++files;
        refused += !accepted;
    }
    // A corpus that could not be read, or one that holds only good or only bad texts, shows nothing.
    EXPECT_GT(refused, 0);
    // With the check above this demands at least one refused and one accepted text.
    EXPECT_LT(refused, files);
}

// Drawing -------------------------------------------------------------------------------------------------

constexpr TColor kSentinel = RGB(1, 2, 3);

// Each test starts with a 97 by 25 bitmap full of the marker colour and a default gradient.
struct DrawTest : ::testing::Test {
    TBitmap bitmap;
    TCoolGradient gradient;
    void SetUp() override
    {
        bitmap.SetSize(97, 25);
        Clear();
    }
    void Clear() { bitmap.Surface().Fill(PixelFromRGB(kSentinel)); }
    TColor At(int x, int y) { return bitmap.Canvas()->Pixels(x, y); }
    void ExpectRow(int y, TColor c)
    {
        // ASSERT leaves only this helper, so a wrong row gives one failure and the test goes on
        // with the next.
        for (int x = 0; x < bitmap.Width(); ++x) ASSERT_EQ(At(x, y), c) << "row " << y << " column " << x;
    }
    void ExpectColumn(int x, TColor c, int top, int bottom)
    {
        for (int y = top; y < bottom; ++y) ASSERT_EQ(At(x, y), c) << "column " << x << " row " << y;
    }
    // The colour a two-stop fill gives at offset k of n, from the vertices' 16-bit channels.
    static TColor Shade(TColor a, TColor b, int k, int n)
    {
        // Channels are widened by 8 bits, interpolated and cut back, so fractions are dropped.
        // From 0xD2 to 0xEB at k = 13 of 14: 53760 + 6400 * 13 / 14 = 59702, and 59702 >> 8 = 233
        // = 0xE9. As k stays below n, the end colour itself need not appear.
        auto channel = [&](int ca, int cb) { return ((ca << 8) + ((cb - ca) << 8) * k / n) >> 8; };
        return RGB(channel(GetRValue(a), GetRValue(b)), channel(GetGValue(a), GetGValue(b)),
                   channel(GetBValue(a), GetBValue(b)));
    }
};

// The rectangle is 23 rows high and starts at row 1. Positions 424 and 425 both give 9 (424 * 23 /
// 1000 = 9.75, cut), so the segment between them is empty and the second band begins at row 10.
// The bands are 9 and 14 rows high, and rows 0 and 24 stay untouched.
TEST_F(DrawTest, DemoGradientRampsEachBandRowByRow)
{
    gradient.SetStoredString(G(kDemo));
    gradient.Draw(bitmap.Canvas()->Handle(), 0, 1, 97, 24);
    ExpectRow(0, kSentinel);
    ExpectRow(24, kSentinel);
    for (int y = 1; y <= 9; ++y) ExpectRow(y, Shade(RGB(0xE8, 0xF1, 0xFC), RGB(0xE9, 0xF1, 0xFC), y - 1, 9));
    for (int y = 10; y <= 23; ++y) ExpectRow(y, Shade(RGB(0xD2, 0xE1, 0xF4), RGB(0xEB, 0xF3, 0xFD), y - 10, 14));
    EXPECT_EQ(At(5, 1), RGB(0xE8, 0xF1, 0xFC));
    EXPECT_EQ(At(5, 10), RGB(0xD2, 0xE1, 0xF4));
    EXPECT_EQ(At(5, 23), RGB(0xE9, 0xF1, 0xFC));
}

TEST_F(DrawTest, DemoGradientTurnedHorizontalRampsColumnByColumn)
{
    std::string text = G(kDemo);
    // The letter is a single byte, so it can be replaced in place without disturbing the
    // separators.
    text[0] = 'H';
    gradient.SetStoredString(text);
    gradient.Draw(bitmap.Canvas()->Handle(), 0, 1, 97, 24);
    ExpectRow(0, kSentinel);
    ExpectRow(24, kSentinel);
    // 424 * 97 / 1000 = 41.1 and 425 * 97 / 1000 = 41.2 both cut to 41, which leaves 41 columns
    // for the first band and 56 for the second.
    for (int x = 0; x < 41; ++x) ExpectColumn(x, Shade(RGB(0xE8, 0xF1, 0xFC), RGB(0xE9, 0xF1, 0xFC), x, 41), 1, 24);
    for (int x = 41; x < 97; ++x)
        ExpectColumn(x, Shade(RGB(0xD2, 0xE1, 0xF4), RGB(0xEB, 0xF3, 0xFD), x - 41, 56), 1, 24);
}

TEST_F(DrawTest, DefaultGradientFillsBlack)
{
    gradient.Draw(bitmap.Canvas()->Handle(), 0, 0, 97, 25);
    for (int y = 0; y < 25; ++y) ExpectRow(y, clBlack);
}

// A fill needs a pair of stops, so none or one gives no segment. Rectangles without width or
// height are tried in both orientations, because only one of the two dimensions scales the
// positions.
TEST_F(DrawTest, FewerThanTwoStopsOrEmptyRectanglesDrawNothing)
{
    for (const char* text : {"V*0*", "V*1*0*255*"}) {
        gradient.SetStoredString(G(text));
        gradient.Draw(bitmap.Canvas()->Handle(), 0, 0, 97, 25);
    }
    gradient.SetStoredString(G("H*2*0*255*1000*255*"));
    gradient.Draw(bitmap.Canvas()->Handle(), 10, 0, 10, 25);
    gradient.Draw(bitmap.Canvas()->Handle(), 0, 7, 97, 7);
    gradient.SetStoredString(G("V*2*0*255*1000*255*"));
    gradient.Draw(bitmap.Canvas()->Handle(), 10, 0, 10, 25);
    gradient.Draw(bitmap.Canvas()->Handle(), 0, 7, 97, 7);
    for (int y = 0; y < 25; ++y) ExpectRow(y, kSentinel);
}

// The stop holds a system colour's number, not an RGB value; it is turned into the current colour
// when drawing, so the stored text follows a change of scheme.
TEST_F(DrawTest, SystemColourStopUsesTheCurrentScheme)
{
    gradient.SetStoredString(G("V*2*0*-2147483633*1000*-2147483633*"));
    gradient.Draw(bitmap.Canvas()->Handle(), 0, 0, 97, 25);
    ExpectRow(0, ColorToRGB(clBtnFace));
    ExpectRow(24, ColorToRGB(clBtnFace));
}

TEST_F(DrawTest, LaterSegmentsOverlapEarlierAndPositionsPassUnclamped)
{
    // 0..600 red, then 400..2000 green: the green segment starts at row 10 and runs past the bottom.
    gradient.SetStoredString(G("V*4*0*255*600*255*400*65280*2000*65280*"));
    // With 25 rows, 600 falls on row 15, 400 on row 10 and 2000 on row 50. Red covers rows 0 to 14
    // at first, and green, drawn later, takes over from row 10.
    gradient.Draw(bitmap.Canvas()->Handle(), 0, 0, 97, 25);
    for (int y = 0; y < 10; ++y) ExpectRow(y, clRed);
    for (int y = 10; y < 25; ++y) ExpectRow(y, clLime);
    // The segment 600..400 runs backwards; it covers rows 10..14 and lies under the green one.
}

// Rows 0 and 24 lie outside the rectangle that is passed in, yet they turn red: positions outside
// 0..1000 reach beyond it, and only the surface limits the fill. Position -1000 over 23 rows gives
// -23, while 2147483647 * 23 no longer fits in 32 bits.
TEST_F(DrawTest, NegativeAndOverflowingProductsStayInsideTheSurface)
{
    gradient.SetStoredString(G("V*2*-1000*255*2147483647*255*"));
    gradient.Draw(bitmap.Canvas()->Handle(), 0, 1, 97, 24);
    ExpectRow(0, clRed); // the edge lies 23 rows before the top, not four million rows after it
    ExpectRow(24, clRed);
    Clear();
    gradient.SetStoredString(G("H*2*0*65280*1000*65280*"));
    // The width here is 4294967295, more than a signed 32-bit value can hold.
    gradient.Draw(bitmap.Canvas()->Handle(), INT32_MIN, 0, INT32_MAX, 25);
    ExpectRow(3, clLime);
    Clear();
    gradient.SetStoredString(G("V*2*0*65280*1000*65280*"));
    // Bottom lies above top, so the height is -2: position 0 falls on row 1 and position 1000 on
    // row -1. The band between them covers row 0 and leaves row 1 alone, unlike an empty
    // rectangle, which draws nothing.
    gradient.Draw(bitmap.Canvas()->Handle(), 0, 1, 97, -1); // a frame on a button one pixel high
    ExpectRow(0, clLime);
    ExpectRow(1, kSentinel);
}

} // namespace
