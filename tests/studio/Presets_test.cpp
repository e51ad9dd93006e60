/*
 * Covers presets from two sides. Plain tests turn the demo form's text into presets, lay one over
 * a design in memory and map typed names to file names. Fixture tests save, list, load, rename and
 * delete presets on disk. Those functions take a name but no folder, so the fixture points
 * XDG_DATA_HOME at a temporary directory before each body runs and puts the variable back
 * afterwards.
 */
#include "FormFile.h"
#include "Presets.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace studio;
using lustrel::Exception;

namespace {

TEST(StudioPresets, TheDemosSevenButtonsByNameAndCaption)
{
    const std::string demo = ReadTextFile(QStringLiteral(LUSTREL_DEMO_FORM));
    const std::vector<Preset> presets = FormPresets(demo);
    std::vector<std::string> names;
    for (const Preset& preset : presets) names.push_back(preset.Name);
    // Comparing whole vectors checks the order too. An entry is the button's name, " - " and its
    // caption; the demo's numbering goes from 6 to 8, hence seven entries.
    const std::vector<std::string> expected{"Lustrel1 - Perspective", "Lustrel2 - Revers", "Lustrel3 - Sine",
                                            "Lustrel4 - Disabled", "Lustrel5 - Zoom", "Lustrel6 - Like Vista...",
                                            "Lustrel8 - Lustrel with icon"};
    EXPECT_EQ(names, expected);
    // Fatal, because the lines below index the third preset and would read past the end of a
    // shorter list.
    ASSERT_EQ(presets.size(), 7u);
    EXPECT_EQ(presets[2].Design, ReadButton(demo, "Lustrel3").Design);
    EXPECT_EQ(presets[2].Design.Options.EffectStyle, lustrel::esSine);
}

TEST(StudioPresets, APresetBringsLooksAndStylesButKeepsCaptionFontAndSize)
{
    ButtonDesign current;
    current.Options.Caption = "&Mine";
    current.Options.FontName = "Sans";
    // Both sides set a caption and a width, with different values, so the result shows which side
    // each came from: 140 is the current design's, 60 would be the preset's.
    current.Options.Width = 140;
    ButtonDesign preset;
    preset.Look(lustrel::bsHover).Stops = {{0, 0x0000FF}, {1000, 0x00FF00}};
    preset.Look(lustrel::bsDown).Frame = 0x123456;
    preset.Options.Caption = "Theirs";
    preset.Options.Width = 60;
    preset.Options.Round = true;
    preset.Options.EffectStyle = lustrel::esZoom;

    const ButtonDesign result = WithPreset(current, preset);
    EXPECT_EQ(result.Looks, preset.Looks);
    EXPECT_TRUE(result.Options.Round);
    EXPECT_EQ(result.Options.EffectStyle, lustrel::esZoom);
    EXPECT_EQ(result.Options.Caption, "&Mine");
    EXPECT_EQ(result.Options.FontName, "Sans");
    EXPECT_EQ(result.Options.Width, 140);
}

TEST(StudioPresets, FileNamesStayInsideTheFolder)
{
    // Each pair is a typed name and the file name expected. In "../../etc/passwd" the leading dots
    // and slashes go and the inner slash becomes "_". Names made only of dots, slashes and spaces
    // come out empty. "tab\there" holds a real tab, and the \xC3\xA9 bytes are UTF-8, which is why
    // the loop decodes with fromUtf8.
    const std::pair<const char*, const char*> cases[] = {
        {"Blue (dark)", "Blue (dark)"},
        {"../../etc/passwd", "etc_passwd"},
        {"a/b\\c:d", "a_b_c_d"},
        {"..", ""},
        {"  . / ", ""},
        {"", ""},
        {"tab\there", "tab_here"},
        {"\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9"},
        {".hidden", "hidden"},
    };
    for (const auto& [name, file] : cases)
        EXPECT_EQ(PresetFileName(QString::fromUtf8(name)), QString::fromUtf8(file)) << name;
    // A name of 200 characters is cut to 64.
    EXPECT_EQ(PresetFileName(QString(200, QLatin1Char('x'))).size(), 64);
}

class StudioUserPresets : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FHome.isValid());
        FOldHome = qgetenv("XDG_DATA_HOME");
        // An unset variable also reads as empty through qgetenv, so this flag is what lets
        // TearDown choose between restoring and unsetting. Both reads must come before qputenv
        // overwrites the value.
        FHadHome = qEnvironmentVariableIsSet("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", FHome.path().toLocal8Bit());
    }
    void TearDown() override
    {
        if (FHadHome) qputenv("XDG_DATA_HOME", FOldHome);
        else qunsetenv("XDG_DATA_HOME");
    }

    // GoogleTest builds a new fixture for each test, so every one starts with its own empty
    // directory, which is deleted with the fixture after TearDown.
    QTemporaryDir FHome;
    QByteArray FOldHome;
    bool FHadHome = false;
};

TEST_F(StudioUserPresets, SavedPresetsListAndLoadBack)
{
    // The slash is part of the prefix so that a sibling folder whose name merely begins the same
    // way would not pass.
    EXPECT_TRUE(UserPresetFolder().startsWith(FHome.path() + QLatin1Char('/'))) << UserPresetFolder().toStdString();
    EXPECT_TRUE(UserPresetNames().isEmpty());

    ButtonDesign design;
    design.Look(lustrel::bsNormal).Horizontal = false;
    design.Look(lustrel::bsNormal).Stops = {{0, 0x0000FF}, {300, 0xFFFFFF}, {1000, 0xFF0000}};
    design.Look(lustrel::bsFocused).Frame = 0x00FF00;
    design.Options.HoverStyle = lustrel::hsStretch;
    // The two slashes become underscores and the dots between them vanish, which gives "Sky _
    // _sea". The preset is then listed and loaded under that name, not the one typed.
    const QString path = SaveUserPreset(QStringLiteral("Sky / ../sea"), design);
    EXPECT_EQ(QFileInfo(path).absolutePath(), QDir(UserPresetFolder()).absolutePath());
    EXPECT_EQ(UserPresetNames(), QStringList{QStringLiteral("Sky _ _sea")});
    EXPECT_EQ(LoadUserPreset(QStringLiteral("Sky _ _sea")), design);

    // Saving under the same name replaces it.
    design.Options.Round = true;
    SaveUserPreset(QStringLiteral("Sky _ _sea"), design);
    EXPECT_EQ(UserPresetNames().size(), 1);
    EXPECT_EQ(LoadUserPreset(QStringLiteral("Sky _ _sea")), design);
}

TEST_F(StudioUserPresets, BadNamesAndFilesGiveMessagesAndWriteNothing)
{
    EXPECT_THROW(SaveUserPreset(QStringLiteral("../.."), ButtonDesign{}), Exception);
    // The name is refused before anything touches the disk: not even the preset folder has been
    // made.
    EXPECT_FALSE(QDir(UserPresetFolder()).exists());
    EXPECT_THROW(LoadUserPreset(QStringLiteral("missing")), Exception);

    // Nothing has been saved in this test, so the folder must be made by hand before a file can be
    // put in it.
    ASSERT_TRUE(QDir().mkpath(UserPresetFolder()));
    QFile broken(UserPresetFolder() + QStringLiteral("/broken.form"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // Written as raw text to get a value that is no boolean into the file. It stands on the third
    // line, which the message must name.
    broken.write("object Form1: TForm\n  object Look: TLustrel\n    Round = Maybe\n  end\nend\n");
    broken.close();
    try {
        LoadUserPreset(QStringLiteral("broken"));
        ADD_FAILURE() << "a faulty preset loaded";
    } catch (const Exception& error) {
        EXPECT_NE(error.Message().find("broken.form"), std::string::npos) << error.Message();
        EXPECT_NE(error.Message().find("line 3"), std::string::npos) << error.Message();
    }
}

} // namespace

namespace {

TEST_F(StudioUserPresets, RenamedAndDeleted)
{
    ButtonDesign red, blue;
    // The two frames differ, so a rename or a refused rename that mixed up the files would show
    // when they are loaded.
    red.Look(lustrel::bsNormal).Frame = 0x0000FF;
    blue.Look(lustrel::bsNormal).Frame = 0xFF0000;
    SaveUserPreset(QStringLiteral("Red"), red);
    SaveUserPreset(QStringLiteral("Blue"), blue);

    RenameUserPreset(QStringLiteral("Red"), QStringLiteral("Warm red"));
    // Red was saved first, yet Blue is expected first: the list goes by name, not by time of
    // saving. The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(UserPresetNames(), (QStringList{QStringLiteral("Blue"), QStringLiteral("Warm red")}));
    EXPECT_EQ(LoadUserPreset(QStringLiteral("Warm red")), red);
    // Onto another preset's name, a missing preset, a name that leaves nothing: refused, nothing changes.
    EXPECT_THROW(RenameUserPreset(QStringLiteral("Warm red"), QStringLiteral("Blue")), lustrel::Exception);
    EXPECT_THROW(RenameUserPreset(QStringLiteral("Green"), QStringLiteral("Lime")), lustrel::Exception);
    EXPECT_THROW(RenameUserPreset(QStringLiteral("Blue"), QStringLiteral("../..")), lustrel::Exception);
    EXPECT_EQ(LoadUserPreset(QStringLiteral("Blue")), blue);
    EXPECT_EQ(UserPresetNames(), (QStringList{QStringLiteral("Blue"), QStringLiteral("Warm red")}));

    DeleteUserPreset(QStringLiteral("Blue"));
    EXPECT_EQ(UserPresetNames(), QStringList{QStringLiteral("Warm red")});
    EXPECT_THROW(DeleteUserPreset(QStringLiteral("Blue")), lustrel::Exception);
}

} // namespace
