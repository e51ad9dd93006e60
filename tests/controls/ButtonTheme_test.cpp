// Theme files: what they read to, what they write, and the messages of faulty ones.

#include <lustrel/ButtonTheme.h>

#include <gtest/gtest.h>

#include <string>

using namespace lustrel;

namespace {

// The demo's Zoom button, written as a person would.
constexpr const char* kHandWritten = R"({
  "looks": {
    "normal": {"direction": "vertical", "stops": [[0, "#e8f1fc"], [0.424, "#e9f1fc"], [0.425, "#d2e1f4"],
               [1, "#ebf3fd"]], "frame": "#7793b9"},
    "hover": {"stops": [[0, "#FFF"], [0.5, "#fcebb7"]]},
    "focused": {"frame": "#3399ff"}
  },
  "round": true, "frame": true, "inner": false, "innerIncrement": 40,
  "hoverStyle": "stretch", "effectStyle": "zoom"
})";

} // namespace

// Positions in a file run from 0 to 1 and are kept in thousandths, so 0.424 reads as 424 and 1 as
// 1000. Whatever the file leaves out stays unset rather than taking a fixed value.
TEST(ButtonTheme, AHandWrittenFileReadsToItsLooksAndOptions)
{
    const TButtonTheme theme = ReadTheme(kHandWritten);
    const TLookValue& normal = theme.Looks[bsNormal];
    // An ASSERT, because the lines below dereference the optional; without a gradient they must
    // not run.
    ASSERT_TRUE(normal.Gradient);
    EXPECT_FALSE(normal.Gradient->Horizontal);
    const std::vector<TGradientStop> stops = {{0, RGB(0xe8, 0xf1, 0xfc)},
                                              {424, RGB(0xe9, 0xf1, 0xfc)},
                                              {425, RGB(0xd2, 0xe1, 0xf4)},
                                              {1000, RGB(0xeb, 0xf3, 0xfd)}};
    EXPECT_EQ(normal.Gradient->Stops, stops);
    EXPECT_EQ(normal.Frame, RGB(0x77, 0x93, 0xb9));
    // Left out: the direction is vertical, the frame and the other looks follow the palette.
    ASSERT_TRUE(theme.Looks[bsHover].Gradient);
    // The short form doubles each digit, so "#FFF" reads as 255, 255, 255.
    EXPECT_EQ(theme.Looks[bsHover].Gradient->Stops.front().Color, RGB(255, 255, 255));
    EXPECT_FALSE(theme.Looks[bsHover].Frame);
    // The state is not named in the file at all, so its look equals a default one, with neither
    // gradient nor frame.
    EXPECT_EQ(theme.Looks[bsDown], TLookValue{});
    EXPECT_FALSE(theme.Looks[bsFocused].Gradient);
    EXPECT_EQ(theme.Looks[bsFocused].Frame, RGB(0x33, 0x99, 0xff));
    EXPECT_EQ(theme.Round, true);
    EXPECT_EQ(theme.ShowRect, true);
    EXPECT_EQ(theme.ShowInner, false);
    EXPECT_EQ(theme.InnerIncrement, 40);
    EXPECT_EQ(theme.HoverStyle, hsStretch);
    EXPECT_EQ(theme.EffectStyle, esZoom);
    // The gradient is the stored text the button draws.
    TCoolGradient gradient;
    // Sends the value through the text form and back: StoredText writes it, the gradient parses
    // it, and Of collects the stops again. A value that lost a stop or its direction on the way
    // would differ.
    gradient.SetStoredString(normal.Gradient->StoredText());
    EXPECT_EQ(TGradientValue::Of(gradient), *normal.Gradient);

    // An empty object is a valid theme and equals the default one, so each key is optional.
    EXPECT_EQ(ReadTheme("{}"), TButtonTheme{});
}

// Reads, writes and reads again. Comparing the themes shows that nothing is lost, and comparing
// the bytes shows that a second writing changes nothing.
TEST(ButtonTheme, WritingWhatWasReadGivesTheSameThemeAndWritingItAgainTheSameBytes)
{
    TButtonTheme full = ReadTheme(kHandWritten);
    for (EButtonState state : kButtonStates) {
        // The state's number goes into the first colour, so looks written under the wrong state
        // would not compare equal. Only the down look is horizontal, which makes the writer
        // produce both directions.
        full.Looks[state].Gradient = TGradientValue{state == bsDown, {{0, RGB(state, 2, 3)}, {7, 0xFFFFFF}, {1000, 0}}};
        full.Looks[state].Frame = RGB(10 * state, 0, 255);
    }
    // A partly filled theme, one with a gradient and frame in every state, and an empty one, so
    // that unset values are written and read back too.
    for (const TButtonTheme& theme : {ReadTheme(kHandWritten), full, TButtonTheme{}}) {
        const std::string written = WriteTheme(theme);
        const TButtonTheme read = ReadTheme(written);
        EXPECT_EQ(read, theme) << written;
        EXPECT_EQ(WriteTheme(read), written);
    }
    const std::string written = WriteTheme(full);
    // State 0 gives RGB(0, 2, 3), hence "#000203", and position 7 is written as 7 / 1000 = 0.007.
    EXPECT_NE(written.find(R"("stops": [[0, "#000203"], [0.007, "#ffffff"], [1, "#000000"]])"), std::string::npos)
        << written;
    EXPECT_NE(written.find(R"("direction": "horizontal")"), std::string::npos);
}

// Each row holds one text and the complete message it must give, which names the line where the
// fault lies and, for a fault of content, the path of keys to it.
TEST(ButtonTheme, AFaultyFileIsRefusedWithTheLineAndTheKey)
{
    // Lines count from 1 and list indices from 0, so looks.down.stops[1][0] is the position of the
    // second stop. A number is quoted as it was written, which is why 1e999 appears unchanged. The
    // last row nests too deeply under an unknown key, and the depth is what gets reported.
    const struct {
        const char* json;
        const char* message;
    } rows[] = {
        {"", "line 1: expected a value, found the end of the text"},
        {"[1, 2]", "line 1: the theme: expected an object { ... }, found a list"},
        {"{\n\"round\": true,\n}", "line 3: expected a key in quotes, found \"}\""},
        {"{\"round\": true} x", "line 1: expected the end of the text after the theme, found \"x\""},
        {"{\"round\": true, \"round\": false}", "line 1: round: the key appears twice"},
        {"{\"rounded\": true}", "line 1: rounded: unknown key (expected looks, round, frame, inner, innerIncrement, "
                                "hoverStyle or effectStyle)"},
        {"{\"round\": \"yes\"}", "line 1: round: expected true or false, found \"yes\""},
        {"{\"innerIncrement\": 300}", "line 1: innerIncrement: expected a whole number from 0 to 255, found 300"},
        {"{\"innerIncrement\": 1.5}", "line 1: innerIncrement: expected a whole number from 0 to 255, found 1.5"},
        {"{\"innerIncrement\": 1e999}", "line 1: innerIncrement: expected a whole number from 0 to 255, found 1e999"},
        {"{\"hoverStyle\": \"fade\"}", "line 1: hoverStyle: expected \"blend\" or \"stretch\", found \"fade\""},
        {"{\"effectStyle\": 2}",
         "line 1: effectStyle: expected \"perspective\", \"reverse\", \"zoom\" or \"sine\", found 2"},
        {"{\"looks\": []}", "line 1: looks: expected an object of states, found a list"},
        {"{\"looks\": {\n\"pressed\": {}}}",
         "line 2: looks.pressed: unknown state (expected normal, hover, down, disabled or focused)"},
        {"{\"looks\": {\"down\": {\"colour\": 1}}}",
         "line 1: looks.down.colour: unknown key (expected direction, stops or frame)"},
        {"{\"looks\": {\"down\": {\"direction\": \"diagonal\", \"stops\": [[0, \"#000000\"]]}}}",
         "line 1: looks.down.direction: expected \"vertical\" or \"horizontal\", found \"diagonal\""},
        {"{\"looks\": {\"down\": {\"direction\": \"vertical\"}}}",
         "line 1: looks.down.direction: a direction without stops"},
        {"{\"looks\": {\"down\": {\"stops\": []}}}", "line 1: looks.down.stops: expected a list of 1 to 256 stops, "
                                                    "found a list"},
        {"{\"looks\": {\"down\": {\"stops\": [\"#000000\"]}}}",
         "line 1: looks.down.stops[0]: expected a stop [position, \"#rrggbb\"], found \"#000000\""},
        {"{\"looks\": {\"down\": {\"stops\": [[0, \"#000000\"],\n [1.5, \"#000000\"]]}}}",
         "line 2: looks.down.stops[1][0]: expected a position from 0 to 1, found 1.5"},
        {"{\"looks\": {\"down\": {\"stops\": [[0, \"banana\"]]}}}",
         "line 1: looks.down.stops[0][1]: expected a colour \"#rrggbb\", found \"banana\""},
        {"{\"looks\": {\"down\": {\"frame\": \"#12345678\"}}}",
         "line 1: looks.down.frame: expected a colour \"#rrggbb\", found \"#12345678\""},
        {"{\"looks\": {\"down\": {\"frame\": \"#12345\x01\"}}}",
         "line 1: a line break or control character inside a string"},
        {"{\"round\": tru}", "line 1: expected a value, found \"t\""},
        {"{\"innerIncrement\": 01}", "line 1: a malformed number"},
        {"{\"round\": \"\\ud800\"}", "line 1: an unpaired surrogate in \\u escapes"},
        {"{\"round\": \"open", "line 1: a string is not closed"},
        {"{\"a\": [[[[[[[[[[[[[[[[[[[[]]]]]]]]]]]]]]]]]]]}", "line 1: nested more than 16 deep"},
    };
    for (const auto& row : rows) {
        try {
            ReadTheme(row.json);
            // Reached only when ReadTheme returns, that is, when a faulty text was accepted.
            ADD_FAILURE() << "read: " << row.json;
        } catch (const EThemeError& error) {
            // Compares the whole message, so rewording one in the reader means changing its row
            // here.
            EXPECT_EQ(error.Message(), row.message) << row.json;
        }
    }
    // One byte more than the limit; only the type of the error is checked, not its message.
    EXPECT_THROW(ReadTheme(std::string(kMaxThemeBytes + 1, ' ')), EThemeError);
}
