/*
 * Checks that a button is read out of form text and saved back so that only the bytes of changed
 * values differ. ReadButton gives a design, a test edits it, and SaveButton writes the differences
 * into the text it is given; a further argument, the form as opened, lets a restored value get its
 * old bytes back. Expected texts are mostly the input with one piece replaced, so a stray change
 * anywhere shows. The tests on disk put such texts through real files and check that a failed save
 * leaves the folder as it was.
 */
#include "FormFile.h"
#include "GradientText.h"
#include "IconFile.h"

#include <lustrel/components/FormReader.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace studio;
using lustrel::Exception;

namespace {

// Odd spacing, a tab, a property the studio does not own, a second button without properties.
const std::string kOddForm = "object Form1: TForm1\n"
                             "  Caption   =    'Odd  spacing'#9'tab'\n"
                             "    ClientWidth=321\n"
                             "  object Lustrel1: TLustrel\n"
                             "      Left = 8\n"
                             "    Caption='A'\n"
                             "    NormalRect =   $00FF00\n"
                             "    HoverGradient.StoredString   =   'V'#8226'2'#8226'0'#8226'255'#8226'1000'#8226'65280'#8226\n"
                             "    TabOrder = 0\n"
                             "  end\n"
                             "  object Lustrel2: TLustrel\n"
                             "  end\n"
                             "end\n";

// A 1 x 1 blue icon of 32 bits, and its stored picture data as the saver lays it out.
const std::vector<uint8_t> kTinyIco{0, 0, 1, 0, 1, 0, 1, 1, 0, 0, 1, 0, 32, 0, 44, 0, 0, 0, 22, 0, 0, 0,
                                    40, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 1, 0, 32, 0, 0, 0, 0, 0, 0, 0,
                                    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 255, 0, 0, 255};
// A full row is 64 digits, 32 bytes, and the closing brace follows the last digit without a line
// break. The later rows carry their own indentation; the first takes it from the text this is
// added to.
const std::string kTinyIconRows = "055449636F6E00000100010001010000010020002C0000001600000028000000\n"
                                  "      0100000002000000010020000000000000000000000000000000000000000000\n"
                                  "      00000000FF0000FF}";

std::string DemoForm()
{
    return ReadTextFile(QStringLiteral(LUSTREL_DEMO_FORM));
}

// Replaces only the first occurrence, so the piece must be long enough to hit the right place. A
// piece that is not found fails the test and leaves the text unchanged; this is an EXPECT because
// ASSERT cannot be used in a function that returns a value.
std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

TEST(StudioFormFile, FindsButtonsByNameOrTheFirst)
{
    EXPECT_EQ(ButtonNames(kOddForm), (std::vector<std::string>{"Lustrel1", "Lustrel2"}));
    EXPECT_EQ(ReadButton(kOddForm, "").Name, "Lustrel1");
    // Names are matched without regard to case, and the button reports its name as the form spells
    // it.
    EXPECT_EQ(ReadButton(kOddForm, "lustrel2").Name, "Lustrel2");
    const FormButton first = ReadButton(kOddForm, "Lustrel1");
    EXPECT_EQ(first.Design.Options.Caption, "A");
    EXPECT_EQ(first.Design.Look(lustrel::bsNormal).Frame, 0x00FF00);
    EXPECT_EQ(first.Design.Look(lustrel::bsHover).Stops, (std::vector<GradientStop>{{0, 255}, {1000, 65280}}));
    // Form1 is in the form but is no TLustrel, so it is refused like a name that is not there. An
    // empty name means the first button and fails when there is none.
    EXPECT_THROW(ReadButton(kOddForm, "Form1"), Exception);
    EXPECT_THROW(ReadButton(kOddForm, "Lustrel9"), Exception);
    EXPECT_THROW(ReadButton("object Form1: TForm1\nend\n", ""), Exception);
}

TEST(StudioFormFile, SavesOnlyWhatChanged)
{
    using Edit = std::function<void(ButtonDesign&)>;
    struct Case {
        const char* name;
        std::string form;
        std::string button;
        Edit edit;
        std::string expected;
    };
    // Only two lines end in CR LF here, so the form is mixed. The ShowRect line added after
    // TabOrder has to end in CR LF, as the TabOrder line does.
    const std::string crlf = Replaced(Replaced(kOddForm, "'A'\n", "'A'\r\n"), "TabOrder = 0\n", "TabOrder = 0\r\n");
    // A stated property keeps its place and the spacing before its value; a new one goes after the
    // last stated property. A colour may be written by name, 255 as clRed, or as a decimal number:
    // 0x3E3E3E is 62 * 65536 + 62 * 256 + 62 = 4079166.
    const Case cases[] = {
        {"nothing", kOddForm, "Lustrel1", [](ButtonDesign&) {}, kOddForm},
        {"a colour: the spacing before it stays", kOddForm, "Lustrel1",
         [](ButtonDesign& d) { d.Look(lustrel::bsNormal).Frame = 255; },
         Replaced(kOddForm, "NormalRect =   $00FF00", "NormalRect =   clRed")},
        {"a caption with a quote and a bullet", kOddForm, "Lustrel1",
         [](ButtonDesign& d) { d.Options.Caption = "It's \xE2\x80\xA2 &Go"; },
         Replaced(kOddForm, "Caption='A'", "Caption='It''s '#8226' &Go'")},
        {"a stop: one line, its spacing kept", kOddForm, "Lustrel1",
         [](ButtonDesign& d) { d.Look(lustrel::bsHover).Stops[1].Position = 900; },
         Replaced(kOddForm, "#8226'1000'#8226'65280'", "#8226'900'#8226'65280'")},
        {"a property not stated: after the last one", kOddForm, "Lustrel1",
         [](ButtonDesign& d) { d.Options.Round = true; },
         Replaced(kOddForm, "    TabOrder = 0\n", "    TabOrder = 0\n    Round = True\n")},
        {"a button without properties", kOddForm, "Lustrel2",
         [](ButtonDesign& d) {
             // With no property to follow, the new lines go right below the object line, two
             // spaces deeper than it.
             d.Options.Round = true;
             d.Options.InnerIncrement = 7;
         },
         Replaced(kOddForm, "TLustrel\n  end\n", "TLustrel\n    Round = True\n    InnerIncrement = 7\n  end\n")},
        {"a long gradient: on lines of its own", kOddForm, "Lustrel2",
         [](ButtonDesign& d) {
             // Four stops take two rows: the value starts on the line below the equals sign, and a
             // plus joins the rows. The bullet is written as its character code, 8226, outside the
             // quotes.
             d.Look(lustrel::bsDown).Stops = {{0, 16577000}, {424, 16577001}, {425, 16048594}, {1000, 16643051}};
         },
         Replaced(kOddForm, "TLustrel\n  end\n",
                  "TLustrel\n    DownGradient.StoredString =\n"
                  "      'H'#8226'4'#8226'0'#8226'16577000'#8226'424'#8226'16577001'#8226 +\n"
                  "      '425'#8226'16048594'#8226'1000'#8226'16643051'#8226\n  end\n")},
        {"font colour and style", kOddForm, "Lustrel1",
         [](ButtonDesign& d) {
             d.Options.FontColor = 0x3E3E3E;
             d.Options.FontStyle = lustrel::fsBold | lustrel::fsStrikeOut;
         },
         Replaced(kOddForm, "    TabOrder = 0\n",
                  "    TabOrder = 0\n    Font.Color = 4079166\n    Font.Style = [fsBold, fsStrikeOut]\n")},
        {"a stated style: replaced in place", Replaced(kOddForm, "Left = 8", "Font.Style = [fsItalic]"), "Lustrel1",
         [](ButtonDesign& d) { d.Options.FontStyle = lustrel::fsUnderline; },
         Replaced(kOddForm, "Left = 8", "Font.Style = [fsUnderline]")},
        {"an icon: rows of hexadecimal digits", kOddForm, "Lustrel1",
         [](ButtonDesign& d) { d.Options.Icon = PictureData(kTinyIco); },
         Replaced(kOddForm, "    TabOrder = 0\n", "    TabOrder = 0\n    Icon.Data = {\n      " + kTinyIconRows + "\n")},
        {"an icon replaced in place", Replaced(kOddForm, "      Left = 8", "    Icon.Data = {\n      " + kTinyIconRows),
         "Lustrel1",
         [](ButtonDesign& d) {
             std::vector<uint8_t> red = kTinyIco;
             // The last four bytes go from FF 00 00 FF to 00 00 FF FF, and the expected rows
             // differ in just those digits.
             red.back() = 255;
             red.end()[-4] = 0;
             red.end()[-2] = 255;
             d.Options.Icon = PictureData(red);
         },
         Replaced(kOddForm, "      Left = 8",
                  "    Icon.Data = {\n      " + Replaced(kTinyIconRows, "00000000FF0000FF", "000000000000FFFF"))},
        {"an icon cleared", Replaced(kOddForm, "      Left = 8", "    Icon.Data = {\n      " + kTinyIconRows), "Lustrel1",
         [](ButtonDesign& d) { d.Options.Icon.clear(); }, Replaced(kOddForm, "      Left = 8", "    Icon.Data = {}")},
        {"a file with CR LF keeps them", crlf, "Lustrel1", [](ButtonDesign& d) { d.Options.ShowRect = false; },
         Replaced(crlf, "TabOrder = 0\r\n", "TabOrder = 0\r\n    ShowRect = False\r\n")},
    };
    for (const Case& c : cases) {
        ButtonDesign design = ReadButton(c.form, c.button).Design;
        c.edit(design);
        std::string saved;
        EXPECT_NO_THROW(saved = SaveButton(c.form, c.button, design)) << c.name;
        EXPECT_EQ(saved, c.expected) << c.name;
        // Reading the result back shows that the new bytes also mean the edited design, whatever
        // their layout.
        EXPECT_EQ(ReadButton(saved, c.button).Design, design) << c.name;
    }
}

// The demo's form: other buttons, an icon, multi-line gradients. One stop of Lustrel3's hover gradient moves;
// the bytes before its value and after it stay, and so does every other button.
TEST(StudioFormFile, SavingIntoTheDemoFormKeepsEveryOtherByte)
{
    const std::string form = DemoForm();
    const std::vector<std::string> names = ButtonNames(form);
    // Without this minimum the loop below would pass on a form in which no buttons were found.
    ASSERT_GE(names.size(), 7u);
    for (const std::string& name : names) EXPECT_EQ(SaveButton(form, name, ReadButton(form, name).Design), form) << name;

    ButtonDesign design = ReadButton(form, "Lustrel3").Design;
    design.Look(lustrel::bsHover).Stops[1].Position = 300;
    const std::string saved = SaveButton(form, "Lustrel3", design);

    const size_t object = form.find("object Lustrel3:");
    const size_t entry = form.find("HoverGradient.StoredString =", object);
    const size_t next = form.find("    DownGradient.StoredString", entry);
    // A search that starts at npos finds nothing, so a miss in either search above ends as npos
    // here too, and this one check covers all three.
    ASSERT_NE(next, std::string::npos);
    // The tail is measured from the end, because the new value may differ in length and move the
    // tail's start in the saved text.
    const size_t suffix = form.size() - next;
    EXPECT_EQ(saved.substr(0, entry), form.substr(0, entry));
    EXPECT_EQ(saved.substr(saved.size() - suffix), form.substr(next));
    EXPECT_EQ(saved.substr(entry, saved.size() - suffix - entry),
              "HoverGradient.StoredString =\n"
              "      'V'#8226'4'#8226'0'#8226'15072255'#8226'300'#8226'9428986'#8226 +\n"
              "      '425'#8226'3392244'#8226'1000'#8226'12053500'#8226\n");
    for (const std::string& name : names)
        if (name != "Lustrel3") {
            EXPECT_EQ(ReadButton(saved, name).Design, ReadButton(form, name).Design) << name;
        }
    EXPECT_EQ(ReadButton(saved, "Lustrel3").Design, design);
}

TEST(StudioFormFile, ValuesUndoneBackToTheOpenedTextSaveItsBytes)
{
    // Every line ends in CR LF here, unlike the mixed form of the table above.
    const std::string crlf = [] {
        std::string text;
        for (char c : kOddForm) text += c == '\n' ? std::string("\r\n") : std::string(1, c);
        return text;
    }();
    // Forms whose own line breaks and spacing the saver would not write again.
    for (const auto& [form, name] : {std::pair{DemoForm(), "Lustrel3"}, std::pair{kOddForm, "Lustrel1"},
                                     std::pair{crlf, "Lustrel1"}, std::pair{kOddForm, "Lustrel2"}}) {
        SCOPED_TRACE(name);
        const ButtonDesign original = ReadButton(form, name).Design;
        ButtonDesign edited = original;
        LookDesign& hover = edited.Look(lustrel::bsHover);
        hover.Stops.back().Color = 0x0000AA;
        hover.Frame = 0x123456;
        edited.Options.Caption = "Edited";
        edited.Options.FontColor = 0x00FF00; // stated by no button here: added
        const std::string saved = SaveButton(form, name, edited, form);
        // The edit has to leave a mark, or getting the opened text back below would prove nothing.
        ASSERT_NE(saved, form);
        // The last argument is the form as opened: values equal to the original's take their bytes
        // from there, and lines that the first save added, such as the font colour, go away again.
        EXPECT_EQ(SaveButton(saved, name, original, form), form);

        // One value back, the other still edited: only the first gets its bytes back.
        ButtonDesign half = edited;
        // The gradient and frame of the hover look go back, while the caption and the font colour
        // stay edited. This mixed state is checked by its values, and the full return after it by
        // its bytes.
        half.Look(lustrel::bsHover) = original.Look(lustrel::bsHover);
        const std::string halfSaved = SaveButton(saved, name, half, form);
        EXPECT_EQ(ReadButton(halfSaved, name).Design, half);
        EXPECT_EQ(SaveButton(halfSaved, name, original, form), form);
        // Without the opened text, the saver writes the value its own way.
        EXPECT_EQ(ReadButton(SaveButton(saved, name, original), name).Design, original);
    }
}

// Gives each test a folder of its own, removed together with the fixture, so the list of files
// shows only what that test left there.
class StudioFormFileOnDisk : public ::testing::Test {
protected:
    // The file is opened without text mode, so line breaks reach the disk as they are. It closes
    // when it goes out of scope on return, before a caller uses the path.
    QString Write(const std::string& text)
    {
        const QString path = FDir.filePath(QStringLiteral("Form.form"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.data(), qint64(text.size()));
        return path;
    }
    // Hidden files are listed too, so that a temporary file left behind by a save would show up.
    QStringList Files() const { return QDir(FDir.path()).entryList(QDir::Files | QDir::Hidden); }

    QTemporaryDir FDir;
};

TEST_F(StudioFormFileOnDisk, WritesTheSavedText)
{
    const QString path = Write(kOddForm);
    ButtonDesign design = ReadButton(kOddForm, "Lustrel1").Design;
    design.Options.Caption = "B";
    // True means the file was written. Saving the same design again finds no difference and
    // returns false.
    EXPECT_TRUE(SaveButtonToFile(path, "Lustrel1", design));
    EXPECT_EQ(ReadTextFile(path), Replaced(kOddForm, "Caption='A'", "Caption='B'"));
    EXPECT_FALSE(SaveButtonToFile(path, "Lustrel1", design)); // nothing left to write
    EXPECT_EQ(Files(), QStringList{QStringLiteral("Form.form")});
}

TEST_F(StudioFormFileOnDisk, ABadFileIsLeftAsItWas)
{
    const ButtonDesign design = ReadButton(kOddForm, "Lustrel1").Design;
    struct Case {
        const char* name;
        std::string text;
        std::string button;
        std::string message; // a part of the message
    };
    const Case cases[] = {
        {"an unterminated string", Replaced(kOddForm, "Caption='A'", "Caption='A"), "Lustrel1", "line 6"},
        {"an unknown property", Replaced(kOddForm, "TabOrder = 0", "Shine = 3"), "Lustrel1", "Lustrel1.Shine, line 9"},
        {"a missing end", kOddForm.substr(0, kOddForm.size() - 4), "Lustrel1", "text ends"},
        {"no such button", kOddForm, "Lustrel5", "no TLustrel named Lustrel5"},
    };
    for (const Case& c : cases) {
        const QString path = Write(c.text);
        try {
            SaveButtonToFile(path, c.button, design);
            // Reached only when the save did not throw; the failure is recorded and the loop goes
            // on to the next case.
            ADD_FAILURE() << c.name << ": saved";
        } catch (const Exception& error) {
            EXPECT_NE(error.Message().find(c.message), std::string::npos) << c.name << ": " << error.Message();
            EXPECT_NE(error.Message().find("Form.form"), std::string::npos) << c.name << ": " << error.Message();
        }
        EXPECT_EQ(ReadTextFile(path), c.text) << c.name;
        EXPECT_EQ(Files(), QStringList{QStringLiteral("Form.form")}) << c.name;
    }
    EXPECT_THROW(SaveButtonToFile(FDir.filePath(QStringLiteral("missing.form")), "Lustrel1", design), Exception);
}

TEST_F(StudioFormFileOnDisk, SaveAsWritesANewFileAndLeavesTheSourceAlone)
{
    const QString source = Write(kOddForm);
    ButtonDesign design = ReadButton(kOddForm, "Lustrel1").Design;
    design.Options.Caption = "B";
    const QString copy = FDir.filePath(QStringLiteral("Copy.form"));
    // The source is handed over as text, not as a path, so saving a copy has no need to touch the
    // file it came from.
    SaveButtonAs(ReadTextFile(source), copy, "Lustrel1", design);
    EXPECT_EQ(ReadTextFile(copy), Replaced(kOddForm, "Caption='A'", "Caption='B'"));
    EXPECT_EQ(ReadTextFile(source), kOddForm);

    // Without a form to start from, a form of its own holding the button.
    const QString alone = FDir.filePath(QStringLiteral("Alone.form"));
    SaveButtonAs({}, alone, "Look", design);
    EXPECT_EQ(ReadTextFile(alone), FormText("Look", design));
    EXPECT_EQ(ReadButton(ReadTextFile(alone), "Look").Design, design);
}

TEST_F(StudioFormFileOnDisk, SaveAsThatFailsWritesNothing)
{
    const ButtonDesign design = ReadButton(kOddForm, "Lustrel1").Design;
    const QString target = Write(kOddForm);
    struct Case {
        const char* name;
        std::string source;
        QString path;
        std::string message;
    };
    // The first case aims at a form that exists, whose text must survive the faulty source. The
    // other two have a good source but a place that cannot be written.
    const Case cases[] = {
        {"a faulty source", Replaced(kOddForm, "Caption='A'", "Caption='A"), target, "line 6"},
        {"a folder that is not there", kOddForm, FDir.filePath(QStringLiteral("no/such/folder/x.form")), "Cannot write"},
        {"a path that is a folder", kOddForm, FDir.path(), "Cannot write"},
    };
    for (const Case& c : cases) {
        try {
            SaveButtonAs(c.source, c.path, "Lustrel1", design);
            ADD_FAILURE() << c.name << ": saved";
        } catch (const Exception& error) {
            EXPECT_NE(error.Message().find(c.message), std::string::npos) << c.name << ": " << error.Message();
            EXPECT_NE(error.Message().find(c.path.toStdString()), std::string::npos) << c.name << ": " << error.Message();
        }
        EXPECT_EQ(ReadTextFile(target), kOddForm) << c.name;
        EXPECT_EQ(Files(), QStringList{QStringLiteral("Form.form")}) << c.name;
    }
}

} // namespace
