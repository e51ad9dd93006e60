/*
 * Pins down the text that CopyText writes for a button design. The gradient, style sheet, C++ and
 * QML texts are compared whole with literals, while the form object and the form inside the render
 * command are read back with ReadButton and must equal the design they came from. One sample
 * design, chosen so that swapped channels, lost quotes or a wrong direction show up, serves most
 * of the tests. The rest feed awkward file names and captions to the quoting code.
 */
#include "CopyAs.h"
#include "FormFile.h"

#include <gtest/gtest.h>

using namespace studio;

namespace {

// A vertical red-to-blue normal look with a green frame, a hover frame whose channels differ, the other looks
// new; a caption with a quote, a double quote, a mnemonic and a character outside ASCII.
ButtonDesign SampleDesign()
{
    ButtonDesign design;
    LookDesign& normal = design.Look(lustrel::bsNormal);
    normal.Horizontal = false;
    // Colours keep red in the lowest byte, so 0x0000FF is red and must appear as #ff0000 in the
    // sheet, the C++ and the QML, but as 255 in the stored gradient.
    normal.Stops = {{0, 0x0000FF}, {1000, 0xFF0000}};
    normal.Frame = 0x00FF00;
    // Comes out as #563412 with the bytes turned round. A pure green or black frame would look
    // right even if they were not.
    design.Look(lustrel::bsHover).Frame = 0x123456;
    ButtonOptions& o = design.Options;
    o.Caption = "It's \"A&B\" \xC3\xA9";
    o.Width = 120;
    o.Height = 30;
    o.Round = true;
    o.ShowInner = false;
    o.InnerIncrement = 40;
    o.HoverStyle = lustrel::hsStretch;
    // The generated texts spell this style Reverse, so the name is translated and not copied.
    o.EffectStyle = lustrel::esRevers;
    return design;
}

// Expected is the complete text, so indentation, the order of the lines and the final line break
// all count.
struct CopyCase {
    CopyFormat Format;
    const char* Expected;
};

// The stored form of a look nobody has edited: left to right, 2 stops, colour 0 at position 0 and
// colour 0 at 1000. A bullet ends each field, the last one included.
const char* const kNew = "H\u2022" "2\u2022" "0\u2022" "0\u2022" "1000\u2022" "0\u2022";

// The gradient format writes just the look chosen in the source, and the other three write all
// five looks. In C++ and QML the vertical look is given by its stops alone. The horizontal ones
// need the stored text, which is what carries their direction.
TEST(StudioCopyAs, EachFormatGivesItsText)
{
    const ButtonDesign design = SampleDesign();
    const CopyCase cases[] = {
        {CopyFormat::Gradient, "V\u2022" "2\u2022" "0\u2022" "255\u2022" "1000\u2022" "16711680\u2022"},
        {CopyFormat::StyleSheet,
         "/* For the lustrel::Button whose objectName is \"Lustrel3\". */\n"
         "lustrel--Button#Lustrel3 {\n"
         "    color: #000000;\n"
         "    font-family: \"MS Sans Serif\";\n"
         "    font-size: 11px;\n"
         "    font-weight: normal;\n"
         "    font-style: normal;\n"
         "    text-decoration: none;\n"
         "    /* top to bottom: #ff0000 at 0, #0000ff at 1000 */\n"
         "    qproperty-normalGradient: \"V\u2022" "2\u2022" "0\u2022" "255\u2022" "1000\u2022" "16711680\u2022" "\";\n"
         "    /* left to right: #000000 at 0, #000000 at 1000 */\n"
         "    qproperty-hoverGradient: \"H\u2022" "2\u2022" "0\u2022" "0\u2022" "1000\u2022" "0\u2022" "\";\n"
         "    /* left to right: #000000 at 0, #000000 at 1000 */\n"
         "    qproperty-downGradient: \"H\u2022" "2\u2022" "0\u2022" "0\u2022" "1000\u2022" "0\u2022" "\";\n"
         "    /* left to right: #000000 at 0, #000000 at 1000 */\n"
         "    qproperty-disabledGradient: \"H\u2022" "2\u2022" "0\u2022" "0\u2022" "1000\u2022" "0\u2022" "\";\n"
         "    /* left to right: #000000 at 0, #000000 at 1000 */\n"
         "    qproperty-focusedGradient: \"H\u2022" "2\u2022" "0\u2022" "0\u2022" "1000\u2022" "0\u2022" "\";\n"
         "    qproperty-normalFrameColor: #00ff00;\n"
         "    qproperty-hoverFrameColor: #563412;\n"
         "    qproperty-downFrameColor: #000000;\n"
         "    qproperty-disabledFrameColor: #000000;\n"
         "    qproperty-focusedFrameColor: #000000;\n"
         "    qproperty-round: true;\n"
         "    qproperty-showRect: true;\n"
         "    qproperty-showInner: false;\n"
         "    qproperty-innerIncrement: 40;\n"
         "    qproperty-hoverStyle: Stretch;\n"
         "    qproperty-effectStyle: Reverse;\n"
         "}\n"},
        {CopyFormat::Cpp,
         "auto* button = new lustrel::Button(QStringLiteral(\"It's \\\"A&B\\\" \\u00E9\"), parent);\n"
         "button->setObjectName(QStringLiteral(\"Lustrel3\"));\n"
         "QFont font(QStringLiteral(\"MS Sans Serif\"));\n"
         "font.setPixelSize(11);\n"
         "button->setFont(font);\n"
         "QPalette palette = button->palette();\n"
         "palette.setColor(QPalette::ButtonText, QColor::fromString(\"#000000\"));\n"
         "button->setPalette(palette);\n"
         "button->setNormalStops({{0.000, QColor::fromString(\"#ff0000\")}, {1.000, QColor::fromString(\"#0000ff\")}});\n"
         "button->setHoverGradient(QStringLiteral(\"H\\u20222\\u20220\\u20220\\u20221000\\u20220\\u2022\")); // left to right; the stops follow\n"
         "button->setHoverStops({{0.000, QColor::fromString(\"#000000\")}, {1.000, QColor::fromString(\"#000000\")}});\n"
         "button->setDownGradient(QStringLiteral(\"H\\u20222\\u20220\\u20220\\u20221000\\u20220\\u2022\")); // left to right; the stops follow\n"
         "button->setDownStops({{0.000, QColor::fromString(\"#000000\")}, {1.000, QColor::fromString(\"#000000\")}});\n"
         "button->setDisabledGradient(QStringLiteral(\"H\\u20222\\u20220\\u20220\\u20221000\\u20220\\u2022\")); // left to right; the stops follow\n"
         "button->setDisabledStops({{0.000, QColor::fromString(\"#000000\")}, {1.000, QColor::fromString(\"#000000\")}});\n"
         "button->setFocusedGradient(QStringLiteral(\"H\\u20222\\u20220\\u20220\\u20221000\\u20220\\u2022\")); // left to right; the stops follow\n"
         "button->setFocusedStops({{0.000, QColor::fromString(\"#000000\")}, {1.000, QColor::fromString(\"#000000\")}});\n"
         "button->setNormalFrameColor(QColor::fromString(\"#00ff00\"));\n"
         "button->setHoverFrameColor(QColor::fromString(\"#563412\"));\n"
         "button->setDownFrameColor(QColor::fromString(\"#000000\"));\n"
         "button->setDisabledFrameColor(QColor::fromString(\"#000000\"));\n"
         "button->setFocusedFrameColor(QColor::fromString(\"#000000\"));\n"
         "button->setRound(true);\n"
         "button->setShowRect(true);\n"
         "button->setShowInner(false);\n"
         "button->setInnerIncrement(40);\n"
         "button->setHoverStyle(lustrel::Button::HoverStyle::Stretch);\n"
         "button->setEffectStyle(lustrel::Button::EffectStyle::Reverse);\n"
         "button->setFixedSize(120, 30);\n"},
        {CopyFormat::Qml,
         "import QtQuick\n"
         "import Lustrel\n"
         "\n"
         "LustrelButton {\n"
         "    text: \"It's \\\"A&B\\\" \\u00E9\"\n"
         "    width: 120\n"
         "    height: 30\n"
         "    font.family: \"MS Sans Serif\"\n"
         "    font.pixelSize: 11\n"
         "    textColor: \"#000000\"\n"
         "    normalStops: [{position: 0.000, color: \"#ff0000\"}, {position: 1.000, color: \"#0000ff\"}]\n"
         "    // left to right: #000000 at 0, #000000 at 1000\n"
         "    hoverGradient: \"H\\u20222\\u20220\\u20220\\u20221000\\u20220\\u2022\"\n"
         "    // left to right: #000000 at 0, #000000 at 1000\n"
         "    downGradient: \"H\\u20222\\u20220\\u20220\\u20221000\\u20220\\u2022\"\n"
         "    // left to right: #000000 at 0, #000000 at 1000\n"
         "    disabledGradient: \"H\\u20222\\u20220\\u20220\\u20221000\\u20220\\u2022\"\n"
         "    // left to right: #000000 at 0, #000000 at 1000\n"
         "    focusedGradient: \"H\\u20222\\u20220\\u20220\\u20221000\\u20220\\u2022\"\n"
         "    normalFrameColor: \"#00ff00\"\n"
         "    hoverFrameColor: \"#563412\"\n"
         "    downFrameColor: \"#000000\"\n"
         "    disabledFrameColor: \"#000000\"\n"
         "    focusedFrameColor: \"#000000\"\n"
         "    round: true\n"
         "    showRect: true\n"
         "    showInner: false\n"
         "    innerIncrement: 40\n"
         "    hoverStyle: LustrelButton.Stretch\n"
         "    effectStyle: LustrelButton.Reverse\n"
         "}\n"},
    };
    // The file path is set here but appears in none of the expected texts.
    CopySource source{&design, lustrel::bsNormal, "Lustrel3", "/forms/Unit1.form"};
    for (const CopyCase& c : cases) EXPECT_EQ(CopyText(c.Format, source), c.Expected) << CopyFormatTitle(c.Format);

    // Only the chosen look changes. The sample design leaves the focused look new, so the text
    // must switch from the red-to-blue gradient to kNew.
    source.Look = lustrel::bsFocused;
    EXPECT_EQ(CopyText(CopyFormat::Gradient, source), kNew);
}

// Checks a few lines as text and then the whole by reading it back, so a property that is written
// but not understood by the reader fails too.
TEST(StudioCopyAs, FormObjectReadsBackAsTheDesign)
{
    const ButtonDesign design = SampleDesign();
    const std::string object = CopyText(CopyFormat::FormObject, {&design, lustrel::bsNormal, "Lustrel3", ""});
    // 26 is the length of this first line with its line break.
    EXPECT_EQ(object.substr(0, 26), "object Lustrel3: TLustrel\n");
    EXPECT_EQ(object.substr(object.size() - 4), "end\n");
    // The non-ASCII character stands outside the quotes as its decimal code: 0xE9 is 233.
    EXPECT_NE(object.find("\n  Caption = 'It''s \"A&B\" '#233\n"), std::string::npos) << object;
    EXPECT_NE(object.find("\n  Round = True\n"), std::string::npos) << object;
    // The green frame 0x00FF00 is written by its colour name and not as a number.
    EXPECT_NE(object.find("\n  NormalRect = clLime\n"), std::string::npos) << object;
    // Pasted into a form, it is the same button.
    const std::string form = "object Form1: TForm1\n" + object + "end\n";
    // The object brings its own end, so the one added above closes the form. The comparison covers
    // the whole design, looks and options alike.
    EXPECT_EQ(ReadButton(form, "Lustrel3").Design, design);
}

// Words made of letters, digits and the marks . / - _ stay bare in these cases, and the others are
// put in single quotes, where the shell expands nothing. A single quote inside closes the string,
// adds \' and opens it again: it's.form becomes 'it'\''s.form'. An empty word must become '' or
// the argument would vanish.
TEST(StudioCopyAs, ShellWordsCannotChangeTheCommand)
{
    const std::pair<const char*, const char*> cases[] = {
        {"Unit1.form", "Unit1.form"},
        {"/a/b-c_d.form", "/a/b-c_d.form"},
        {"my form.form", "'my form.form'"},
        {"it's.form", "'it'\\''s.form'"},
        {"$(rm -rf ~);`x`|y&z>w", "'$(rm -rf ~);`x`|y&z>w'"},
        {"a\nb", "'a\nb'"},
        {"", "''"},
    };
    for (const auto& [text, word] : cases) EXPECT_EQ(ShellWord(text), word) << text;

    // The command carries the design as it is now, edits not saved included, as a form on standard input.
    ButtonDesign design = SampleDesign();
    // The caption holds a line equal to the here-document's end mark, followed by a command.
    // Written raw, it would end the document early and the shell would run the rest.
    design.Options.Caption = "LUSTREL_FORM\n$(touch x)";
    const std::string command =
        CopyText(CopyFormat::RenderCommand, {&design, lustrel::bsNormal, "Lustrel1", "/tmp/it's here.form"});
    const std::string first = command.substr(0, command.find('\n') + 1);
    // The quotes round the end mark stop the shell from expanding $ and backquotes in the body.
    // The form arrives on standard input, so the file's own path is not in the command.
    EXPECT_EQ(first, "lustrel-render --form /dev/stdin --button Lustrel1 --state all -o Lustrel1.png <<'LUSTREL_FORM'\n");
    const std::string body = command.substr(first.size());
    // Guards the subtraction below, which would wrap round on a shorter body. 13 is the 12 letters
    // of the end mark plus its line break.
    ASSERT_GE(body.size(), 13u);
    EXPECT_EQ(body.substr(body.size() - 13), "LUSTREL_FORM\n");
    // What remains without the end mark is the form exactly as the program would read it.
    const std::string form = body.substr(0, body.size() - 13);
    // No line of the form ends the here-document early.
    EXPECT_EQ(("\n" + form).find("\nLUSTREL_FORM\n"), std::string::npos);
    // The line break and the end mark inside the caption must come back unchanged, which shows
    // they were encoded and not dropped.
    EXPECT_EQ(ReadButton(form, "Lustrel1").Design, design);
}

TEST(StudioCopyAs, LiteralsEscapeWhatTheLanguagesNeed)
{
    ButtonDesign design;
    design.Options.Caption = "a\\b\n\xF0\x9F\x98\x80"; // backslash, line break, U+1F600
    const CopySource source{&design, lustrel::bsNormal, "Lustrel1", ""};
    const std::string cpp = CopyText(CopyFormat::Cpp, source);
    // Cutting at the first real line break also proves that the one in the caption was escaped, or
    // the statement would stop short here.
    EXPECT_EQ(cpp.substr(0, cpp.find('\n')),
              "auto* button = new lustrel::Button(QStringLiteral(\"a\\\\b\\n\\U0001F600\"), parent);");
    const std::string qml = CopyText(CopyFormat::Qml, source);
    // QML gets the character as two UTF-16 halves: 0x1F600 less 0x10000 is 0xF600, whose upper ten
    // bits give D83D and lower ten DE00. C++ takes the single form \U0001F600.
    EXPECT_NE(qml.find("    text: \"a\\\\b\\n\\uD83D\\uDE00\"\n"), std::string::npos) << qml;
}

} // namespace
