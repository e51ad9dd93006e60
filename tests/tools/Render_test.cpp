/*
 * Checks the renderer at two levels: the render functions called in this process, and the
 * command-line program run as a child, judged by its exit code, its messages and the files it
 * writes. Most tests start from the form text stored as a resource and build a render::Stage from
 * it, which holds one named button and a clock that moves only when told to. Expected pictures
 * come from painting the live control or from the render functions, so no reference images are
 * stored. The last test starts the demo program instead and reads what it says about form files it
 * cannot load.
 */
#include "Render.h"
#include <lustrel/components/FormReader.h>
#include <lustrel/components/Resources.h>
#include "support/ButtonCoreProbe.h"
#include "support/ImageDifferences.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegion>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

using namespace lustrel;

namespace {

using render::Look;

// A missing resource records a failure and gives an empty text, because a fatal assertion cannot
// be used in a function that returns a value.
std::string DemoForm()
{
    const auto data = FindResource("TFORM1");
    EXPECT_TRUE(data.has_value());
    return data ? std::string(reinterpret_cast<const char*>(data->data()), data->size()) : std::string();
}

// Copies a surface in its own pixels, not in logical units: a 97 × 25 bitmap at ratio 2 gives a
// 194 × 50 image.
QImage SurfaceImage(const TSurface& surface)
{
    QImage image(surface.Width(), surface.Height(), QImage::Format_RGB32);
    for (int y = 0; y < surface.Height(); ++y)
        for (int x = 0; x < surface.Width(); ++x) image.setPixel(x, y, surface.Pixel(x, y));
    return image;
}

// Runs the tool: empty when it succeeded, else what went wrong and what it said.
std::string Render(const QStringList& arguments)
{
    QProcess process;
    process.start(LUSTREL_RENDER, arguments);
    if (!process.waitForFinished(30000)) return "no end within 30 s";
    // The exit code means something only after a normal exit, so a crash has to be told by the
    // exit status.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return "exit " + std::to_string(process.exitCode()) + ": " + process.readAllStandardError().toStdString();
    return {};
}

// A look to ask the stage for, and the state the button's core must then be in. In the table below
// the plain bs names fill the first field and those qualified with TLustrel the second.
struct LookRow {
    Look look;
    TLustrel::EButtonState state;
};

// Each look is reached on a stage, whose button then paints itself on a bitmap prepared here.
// RenderLook, called separately with the same form and size, must give that picture exactly.
TEST(Render, EachLookIsPaintCanvasOfItsStateOverTheFormColour)
{
    const std::string form = DemoForm();
    const LookRow rows[] = {{bsNormal, TLustrel::bsNormal},
                            {bsHover, TLustrel::bsHover},
                            {bsDown, TLustrel::bsDown},
                            {bsDisabled, TLustrel::bsDisabled},
                            {bsFocused, TLustrel::bsFocused}};
    // An empty QSize leaves the button the size its form gives it, 97 × 25; the other size must
    // replace it.
    for (const QSize size : {QSize(), QSize(120, 40)}) {
        std::vector<QImage> rendered;
        for (const LookRow& row : rows) {
            render::Stage stage(form, "Lustrel1", size);
            stage.Reach(row.look);
            ASSERT_EQ(stage.Button().Core().State(), row.state) << ButtonStateName(row.look);
            // The timer is used without a null check, so the core must have its hover timer for
            // each look, bsNormal included.
            EXPECT_FALSE(TButtonCoreProbe::HoverTimer(stage.Button().Core())->Enabled()) << "the fade runs to its end";
            TBitmap expected;
            expected.SetSize(stage.Button().Width(), stage.Button().Height());
            // The fill comes before the painting, so that pixels the button leaves untouched show
            // the form's colour, as they do in the rendered picture.
            expected.Surface().Fill(PixelFromRGB(ColorToRGB(clBtnFace)));
            expected.Canvas()->SetFont(stage.Button().Font());
            stage.Button().PaintCanvas(expected.Canvas(), expected.Width(), expected.Height());

            const QImage image = render::RenderLook(form, "Lustrel1", row.look, size);
            EXPECT_EQ(image.size(), size.isEmpty() ? QSize(97, 25) : size);
            EXPECT_EQ(Differences(image, SurfaceImage(expected.Surface())), 0) << ButtonStateName(row.look);
            // Each look must also differ from those rendered before it at this size. Otherwise a
            // Reach that changed nothing visible could pass. Pictures of unequal size give -1 and
            // fail here too.
            for (const QImage& other : rendered) EXPECT_GT(Differences(image, other), 0) << ButtonStateName(row.look);
            rendered.push_back(image);
        }
    }
}

// HoverFrames makes the whole fade in one call. Here a second stage goes through the same fade by
// hand, one interval at a time, and each frame is compared with what the live control shows at
// that tick.
TEST(Render, HoverFrameKIsTheControlAfterKTicks)
{
    const std::string form = DemoForm();
    const std::vector<render::Frame> frames = render::HoverFrames(form, "Lustrel1");
    ASSERT_EQ(frames.size(), 19u);

    render::Stage stage(form, "Lustrel1");
    TLustrel& button = stage.Button();
    const TRegion* region = GetWindowRgn(button.Handle());
    ASSERT_NE(region, nullptr) << "a round button has a region";
    // The message starts the fade without a real pointer; from here on only the stage's clock
    // moves it.
    button.Perform(CM_MOUSEENTER, 0, 0);
    for (int tick = 1; tick <= kHoverTicks; ++tick) {
        stage.Clock().Advance(kAnimationInterval);
        // Ticks count from 1 and frames from 0, so tick 19 is frames[18]. The size asserted above
        // covers this index only while kHoverTicks is at most 19.
        const QImage& frame = frames[size_t(tick) - 1].Image;
        ASSERT_EQ(frame.size(), QSize(97, 25));
        int wrong = 0;
        for (int y = 0; y < 25; ++y)
            for (int x = 0; x < 97; ++x) {
                // The button's surface is a full rectangle, but the window shows only what lies in
                // its region. Outside it, at the round corners, the form's colour is expected,
                // whatever the surface holds there.
                const uint32_t shown = PtInRegion(region, x, y) ? button.Surface().Pixel(x, y) : stage.FormPixel();
                wrong += frame.pixel(x, y) != shown;
            }
        EXPECT_EQ(wrong, 0) << "tick " << tick;
    }
    // The loop compares two runs of the same fade and would also pass if neither moved, so the
    // first and last frames must differ.
    EXPECT_GT(Differences(frames[0].Image, frames[18].Image), 0);
    // The last tick paints the hover look itself.
    const QImage hover = render::RenderLook(form, "Lustrel1", bsHover);
    // Only the centre of the 97 × 25 button is compared: 97 / 2 = 48 and 25 / 2 = 12, rounded
    // down.
    EXPECT_EQ(frames[18].Image.pixel(48, 12), hover.pixel(48, 12));
}

// What one tick of the effect must give: how far the frame reaches beyond the button on each side,
// across and down, and its opacity out of 255.
struct ShadowRow {
    int tick;
    int dx, dy, alpha;
};

TEST(Render, ShadowFramesHaveTheirStylesSizesAndOpacities)
{
    const std::vector<render::Frame> frames = render::ShadowFrames(DemoForm(), "Lustrel1"); // esPerspective
    ASSERT_EQ(frames.size(), 19u);
    const ShadowRow rows[] = {{1, 2, 0, 237}, {10, 24, 6, 125}, {19, 46, 11, 12}};
    const uint32_t face = PixelFromRGB(ColorToRGB(clBtnFace));
    for (const ShadowRow& row : rows) {
        const render::Frame& frame = frames[size_t(row.tick) - 1];
        // The rectangle is relative to the button's top left corner and grows by the same amount
        // on opposite sides. At tick 10 it starts at (-24, -6) and measures 97 + 48 = 145 by 25 +
        // 12 = 37.
        EXPECT_EQ(frame.Rect, QRect(-row.dx, -row.dy, 97 + 2 * row.dx, 25 + 2 * row.dy)) << "tick " << row.tick;
        EXPECT_EQ(frame.Image.size(), frame.Rect.size()) << "tick " << row.tick;
        EXPECT_EQ(frame.Alpha, row.alpha) << "tick " << row.tick;
        // Composed over the form colour: no channel moves further from it than the opacity allows.
        for (int y = 0; y < frame.Image.height(); ++y)
            for (int x = 0; x < frame.Image.width(); ++x)
                for (int shift : {0, 8, 16}) {
                    // The shift picks one 8-bit channel from both pixels, so each colour channel
                    // is held to the limit by itself.
                    const int got = int(frame.Image.pixel(x, y) >> shift) & 0xFF, under = int(face >> shift) & 0xFF;
                    // The limit is 255 · alpha / 255 rounded up, which comes to alpha itself. At
                    // tick 19 it is (3060 + 254) / 255 = 12, so the faintest frame may move a
                    // channel by at most 12.
                    ASSERT_LE(std::abs(got - under), (255 * row.alpha + 254) / 255) << x << "," << y;
                }
    }
    // A frame that drew nothing would meet the limit above. The first frame is 101 × 25, so this
    // looks at its middle pixel.
    EXPECT_NE(frames[0].Image.pixel(50, 12), face);
}

// The program itself: exit code, what it says and what it leaves behind.
struct ErrorRow {
    std::vector<QString> arguments; // %D is the scratch folder
    const char* says;               // on the first line of standard error
    bool usage;                     // the usage follows
};

// Writes two unusable forms into a scratch folder, then runs the program once for each row, with
// an output name in that same folder. A refusal means exit code 2, the expected words on the first
// line and no new file.
TEST(Render, ProgramRefusesBadInputWithOneMessageAndNoFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    std::string broken = DemoForm();
    const std::string gradient = "'V'#8226'4'#8226'0'#8226'16577000'";
    const size_t at = broken.find(gradient);
    // Has to stop the test here, since replace() throws when given npos.
    ASSERT_NE(at, std::string::npos);
    broken.replace(at, gradient.size(), "'V'#8226'4'#8226'0'#8226'green'");
    QFile file(dir.filePath("broken.form"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(broken.data(), qint64(broken.size()));
    file.close();
    // A window of 30000 × 20000: each side alone is a number the reader takes.
    std::string huge = DemoForm();
    // 17 and 18 are the lengths of the texts replaced. Both texts must match the demo form's size
    // exactly; if that size changes, find() gives npos and replace() throws.
    huge.replace(huge.find("ClientWidth = 321"), 17, "ClientWidth = 30000");
    huge.replace(huge.find("ClientHeight = 169"), 18, "ClientHeight = 20000");
    QFile hugeFile(dir.filePath("huge.form"));
    ASSERT_TRUE(hugeFile.open(QIODevice::WriteOnly));
    hugeFile.write(huge.data(), qint64(huge.size()));
    hugeFile.close();

    // The usage is expected where the command line itself is wrong, and not where a file, a
    // button's name or the finished picture's size is at fault. The sizes named are products in
    // device pixels: 1024 · 8 = 8192 a side gives 67108864, and 30000 · 20000 gives 600000000.
    const ErrorRow rows[] = {
        {{"--form", "%D/missing.form", "--button", "Lustrel1"}, "missing.form", false},
        {{"--demo", "--button", "Lustrel9"}, "Lustrel9", false},
        {{"--form", "%D/broken.form", "--button", "Lustrel1"}, "Lustrel1.NormalGradient.StoredString, line 3", false},
        {{"--demo", "--button", "Lustrel1", "--size", "999999x999999"}, "--size 999999x999999", true},
        {{"--demo", "--button", "Lustrel1", "--size", "0x25"}, "--size 0x25", true},
        {{"--demo", "--button", "Lustrel1", "--scale", "0.5"}, "--scale 0.5", true},
        {{"--demo", "--button", "Lustrel1", "--scale", "9"}, "--scale 9", true},
        {{"--demo", "--button", "Lustrel1", "--scale", "two"}, "--scale two", true},
        {{"--demo", "--button", "Lustrel1", "--state", "pressed"}, "--state pressed", true},
        {{"--demo", "--button", "Lustrel1", "--state", "all", "--hover-frames"}, "--state", true},
        {{"--demo", "--button", "Lustrel1", "--hover-frames", "--ticks", "5,3"}, "--ticks 5,3", true},
        {{"--demo", "--button", "Lustrel1", "--shadow-frames", "--ticks", "0,19"}, "--ticks 0,19", true},
        {{"--demo", "--button", "Lustrel1", "--shadow-frames", "--ticks", "1,20"}, "--ticks 1,20", true},
        {{"--demo", "--button", "Lustrel1", "--ticks", "2"}, "--ticks goes only with", true},
        // A long value is refused like a short one, its message shortened.
        {{"--demo", "--button", "Lustrel1", "--shadow-frames", "--ticks", QString("4,24").repeated(25000)},
         "--ticks 4,244,24", true},
        {{"--demo", "--button", "Lustrel1", "--size", QString("9").repeated(5000) + "x1"}, "--size 999", true},
        {{"--demo", "--window", "--button", "Lustrel1"}, "--button does not go with --window", true},
        {{"--form", "%D/broken.form", "--window"}, "Lustrel1.NormalGradient.StoredString, line 3", false},
        // Allowed sizes and scales that multiply into a picture of gigabytes are refused before any drawing.
        {{"--demo", "--button", "Lustrel1", "--size", "1024x1024", "--scale", "8"}, "67108864 device pixels", false},
        {{"--demo", "--button", "Lustrel1", "--size", "1024x1024", "--shadow-frames"}, "device pixels, more than",
         false},
        {{"--form", "%D/huge.form", "--window"}, "600000000 device pixels", false},
    };
    for (const ErrorRow& row : rows) {
        QStringList arguments;
        // replace() changes the string it is called on, so it works on a copy of the constant
        // row's argument.
        for (const QString& argument : row.arguments) arguments << QString(argument).replace("%D", dir.path());
        arguments << "-o" << dir.filePath("out.png");
        QProcess process;
        process.start(LUSTREL_RENDER, arguments);
        ASSERT_TRUE(process.waitForFinished(30000)) << row.says;
        EXPECT_EQ(process.exitCode(), 2) << row.says;
        // Dropping empty parts keeps the final line break from counting as a line, which the check
        // for exactly one line relies on.
        const QStringList lines = QString::fromUtf8(process.readAllStandardError()).split('\n', Qt::SkipEmptyParts);
        ASSERT_FALSE(lines.isEmpty()) << row.says;
        EXPECT_TRUE(lines[0].contains(row.says)) << lines[0].toStdString();
        // With a usage error the second line must begin the usage; otherwise the message must
        // stand alone.
        if (row.usage) EXPECT_TRUE(lines.size() > 1 && lines[1].startsWith("usage:")) << row.says;
        else EXPECT_EQ(lines.size(), 1) << lines.join('\n').toStdString();
        // Comparing the whole listing also catches a file left under another name. The folder
        // serves all rows, so a file left by one row makes the later ones fail as well. The
        // listing comes sorted by name, as the expected list is written.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), (QStringList{"broken.form", "huge.form"})) << row.says;
    }
}

TEST(Render, ProgramWritesAContactSheetOfEveryLook)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_EQ(Render({"--demo", "--button", "Lustrel8", "--state", "all", "-o", dir.filePath("all.png")}), "");
    const QImage sheet(dir.filePath("all.png"));
    // Each cell is the button's width and 8 pixels more, so the sheet is 5 · 169 = 845 pixels
    // wide. A file that was not written loads as a null image of width 0 and fails here.
    EXPECT_EQ(sheet.width(), 5 * (161 + 8)) << "five cells of the 161x49 button";
}

// The button is painted here twice at ratio 2, with its caption and without, and the pixels that
// differ show where the caption lies. The program's picture must match exactly away from that
// area, while within it the caption only has to be present.
TEST(Render, ProgramPaintsAtTheScaleGiven)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_EQ(Render({"--demo", "--button", "Lustrel1", "--scale", "2", "-o", dir.filePath("two.png")}), "");
    render::Stage stage(DemoForm(), "Lustrel1");
    // Paints the stage's button with whatever caption it has at the time of the call. The order
    // below therefore matters: the first call must come before the caption is cleared.
    const auto paint = [&] {
        TBitmap bitmap;
        bitmap.SetDevicePixelRatio(2);
        // Sizes stay in logical units here and in PaintCanvas; the ratio turns them into a surface
        // of 194 × 50 pixels.
        bitmap.SetSize(97, 25);
        bitmap.Surface().Fill(PixelFromRGB(ColorToRGB(clBtnFace)));
        bitmap.Canvas()->SetFont(stage.Button().Font());
        stage.Button().PaintCanvas(bitmap.Canvas(), 97, 25);
        return SurfaceImage(bitmap.Surface());
    };
    const QImage expected = paint();
    stage.Button().SetCaption("");
    const QImage face = paint();
    const QImage image = QImage(dir.filePath("two.png")).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(image.size(), QSize(194, 50));
    // Qt turns font hinting off in a process whose screens are scaled, so the caption's glyphs may differ from
    // this process's: every pixel beyond two of its ink is the same, and the caption is there.
    QRect ink;
    // Each differing pixel widens one bounding rectangle, so `ink` also covers the gaps between
    // the letters.
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 194; ++x)
            if (expected.pixel(x, y) != face.pixel(x, y)) ink |= QRect(x, y, 1, 1);
    ASSERT_FALSE(ink.isEmpty());
    ink.adjust(-2, -2, 2, 2);
    int outside = 0, caption = 0;
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 194; ++x) {
            if (!ink.contains(x, y)) outside += image.pixel(x, y) != expected.pixel(x, y);
            // Counted against the face without a caption: a picture whose caption was lost would
            // equal that face and bring the count near 0, well under the 200 asked for below.
            caption += image.pixel(x, y) != face.pixel(x, y);
        }
    EXPECT_EQ(outside, 0);
    EXPECT_GT(caption, 200);

    ASSERT_EQ(Render({"--demo", "--window", "--scale", "1.5", "-o", dir.filePath("window.png")}), "");
    // Both sides end in a half and are rounded up: 321 · 1.5 = 481.5 gives 482, and 169 · 1.5 =
    // 253.5 gives 254.
    EXPECT_EQ(QImage(dir.filePath("window.png")).size(), QSize(482, 254)) << "321x169 at 1.5";
}

TEST(Render, ProgramKeepsOnlyTheTicksListed)
{
    const std::string form = DemoForm();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_EQ(Render({"--demo", "--button", "Lustrel1", "--hover-frames", "--ticks", "1,10,19", "-o",
                                   dir.filePath("fade.png")}), "");

    const std::vector<render::Frame> frames = render::HoverFrames(form, "Lustrel1");
    // The ticks on the command line count from 1, so 1, 10 and 19 are the frames at 0, 9 and 18.
    const QImage expected = render::ContactSheet({frames[0], frames[9], frames[18]},
                                                 render::Stage(form, "Lustrel1").FormPixel());
    const QImage sheet = QImage(dir.filePath("fade.png")).convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(sheet.width(), 3 * (97 + 8));
    EXPECT_EQ(Differences(sheet, expected), 0);
}

// Takes the window's picture apart: each button's rectangle must equal what a stage of its own
// shows for that button, and everything outside those rectangles must be the form's colour. A
// visible button left out of the list would be caught by that second check.
TEST(Render, WindowIsTheFormColourWithEveryButtonAsItShows)
{
    const std::string form = DemoForm();
    const QImage window = render::RenderWindow(form);
    ASSERT_EQ(window.size(), QSize(321, 169));

    // The first tab stop has the focus, as when the program opens its window; Lustrel4 is disabled by its form.
    const std::pair<const char*, Look> buttons[] = {{"Lustrel1", bsFocused}, {"Lustrel2", bsNormal},
                                                    {"Lustrel3", bsNormal},  {"Lustrel4", bsNormal},
                                                    {"Lustrel5", bsNormal},  {"Lustrel6", bsNormal},
                                                    {"Lustrel8", bsNormal}};
    QRegion covered;
    uint32_t formPixel = 0;
    for (const auto& [name, look] : buttons) {
        render::Stage stage(form, name);
        stage.Reach(look);
        // Each stage is built from the same form text, so it makes no difference which one sets
        // this value last.
        formPixel = stage.FormPixel();
        const TLustrel& button = stage.Button();
        const QRect rect(button.Left(), button.Top(), button.Width(), button.Height());
        // Differences gives -1 for unequal sizes, so a stage picture of another size fails here as
        // well.
        EXPECT_EQ(Differences(window.copy(rect), stage.Shown()), 0) << name;
        covered += rect;
    }
    int wrong = 0;
    for (int y = 0; y < window.height(); ++y)
        for (int x = 0; x < window.width(); ++x)
            wrong += !covered.contains(QPoint(x, y)) && window.pixel(x, y) != formPixel;
    EXPECT_EQ(wrong, 0) << "pixels outside the buttons that are not the form colour";

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The program's file must equal the picture made in this process, which the checks above have
    // already compared with the buttons.
    ASSERT_EQ(Render({"--demo", "--window", "-o", dir.filePath("window.png")}), "");
    EXPECT_EQ(Differences(QImage(dir.filePath("window.png")).convertToFormat(QImage::Format_RGB32), window), 0);
}

// Builds one entry of the expected `properties` list. JSON values compare by type as well as
// content, so the number 200 does not equal the string "200".
QJsonObject Set(const char* name, const char* kind, const QJsonValue& value)
{
    return {{"name", name}, {"kind", kind}, {"value", value}};
}

// What a description sets, as the reader applies it: nothing read a second way.
TEST(Render, DescribeListsEachObjectWithWhatItsDescriptionSets)
{
    // The text has a value of each kind checked below and puts its properties in an unusual order:
    // Top before Left, and the form's Caption after a nested object. $10 is hexadecimal for 16,
    // and #8226 between the quoted pieces is the character U+2022, joined with them into one
    // string.
    const std::string form = "object Form1: TShownForm\n"
                             "  ClientWidth = 200\n"
                             "  BorderIcons = [biSystemMenu, biMinimize]\n"
                             "  object Ok: TLustrel\n"
                             "    Top = 30\n"
                             "    Caption = '&Ok '#8226' now'\n"
                             "    Font.Height = -12\n"
                             "    EffectStyle = esZoom\n"
                             "    Round = True\n"
                             "    Icon.Data = {}\n"
                             "    Left = $10\n"
                             "    Width = 90\n"
                             "  end\n"
                             "  Caption = 'Shown'\n"
                             "  object Plain: TLustrel\n"
                             "  end\n"
                             "end\n";
    const QJsonArray objects = QJsonDocument::fromJson(QByteArray::fromStdString(render::Describe(form))).array();
    ASSERT_EQ(objects.size(), 3);
    const QJsonObject shown = objects[0].toObject(), ok = objects[1].toObject(), plain = objects[2].toObject();

    EXPECT_EQ(shown["name"], "Form1");
    EXPECT_EQ(shown["class"], "TShownForm");
    EXPECT_EQ(shown["caption"], "Shown") << "a property after a nested object is the enclosing one's";
    EXPECT_EQ(shown["width"], 200);
    // Arrays compare in order, so Caption has to come last, as it does in the text.
    const QJsonArray formProperties{Set("ClientWidth", "integer", 200),
                                    Set("BorderIcons", "set", QJsonArray{"biSystemMenu", "biMinimize"}),
                                    Set("Caption", "string", "Shown")};
    EXPECT_EQ(shown["properties"], formProperties);

    EXPECT_EQ(ok["class"], "TLustrel");
    EXPECT_EQ(ok["parent"], "Form1");
    EXPECT_EQ(ok["caption"], QString::fromUtf8("&Ok \u2022 now"));
    // Ok sets no height, so the expected one is taken from Plain, which sets nothing and shows the
    // button's default.
    EXPECT_EQ(QRect(ok["left"].toInt(), ok["top"].toInt(), ok["width"].toInt(), ok["height"].toInt()),
              QRect(16, 30, 90, plain["height"].toInt()))
        << "places and sizes as read";
    const QJsonArray okProperties{Set("Top", "integer", 30),
                                  Set("Caption", "string", QString::fromUtf8("&Ok \u2022 now")),
                                  Set("Font.Height", "integer", -12),
                                  Set("EffectStyle", "enumeration", "esZoom"),
                                  Set("Round", "boolean", true),
                                  Set("Icon.Data", "binary", ""),
                                  Set("Left", "integer", 16),
                                  Set("Width", "integer", 90)};
    EXPECT_EQ(ok["properties"], okProperties) << "in stored order, each value of its kind";
    // An object that sets nothing has an empty list, yet its caption and size are still given
    // beside it.
    EXPECT_EQ(plain["properties"], QJsonArray());
    EXPECT_EQ(plain["caption"], "");

    // Round takes True or False; a number there must raise the reader's error and not be
    // converted.
    EXPECT_THROW(render::Describe("object Form1: TShownForm\n  object Ok: TLustrel\n    Round = 3\n  end\nend\n"),
                 EReadError);
}

// The program must print the same description as render::Describe, however the form is named to
// it. The outputs are parsed before they are compared, so spacing and line breaks do not matter.
TEST(Render, ProgramDescribesTheDemoOrAFormFileOnStandardOutput)
{
    const std::string form = DemoForm();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile file(dir.filePath("demo.form"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(form.data(), qint64(form.size()));
    file.close();
    const QJsonArray expected = QJsonDocument::fromJson(QByteArray::fromStdString(render::Describe(form))).array();
    // The form comes first at index 0 and the buttons follow in stored order, so index 7 is the
    // last button, Lustrel8.
    ASSERT_EQ(expected.size(), 8) << "the form and its seven buttons";
    EXPECT_EQ(expected[7].toObject()["name"], "Lustrel8");
    EXPECT_EQ(expected[7].toObject()["width"], 161);

    // Three ways to name the input: the built-in demo, a file given straight after --describe, and
    // a file given with --form.
    for (const QStringList& arguments : {QStringList{"--describe", "--demo"}, QStringList{"--describe", dir.filePath("demo.form")},
                                         QStringList{"--form", dir.filePath("demo.form"), "--describe"}}) {
        QProcess process;
        process.start(LUSTREL_RENDER, arguments);
        ASSERT_TRUE(process.waitForFinished(30000));
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
        EXPECT_EQ(QJsonDocument::fromJson(process.readAllStandardOutput()).array(), expected)
            << arguments.join(' ').toStdString();
    }

    struct Refused {
        QStringList arguments;
        const char* says;
    };
    const Refused rows[] = {{{"--describe"}, "give one of --form FILE and --demo"},
                            {{"--describe", "--demo", "--button", "Lustrel1"}, "--button does not go with --describe"},
                            {{"--describe", "--demo", "-o", dir.filePath("out.png")}, "-o does not go with --describe"},
                            {{"--describe", dir.filePath("missing.form")}, "missing.form"}};
    for (const Refused& row : rows) {
        QProcess process;
        process.start(LUSTREL_RENDER, row.arguments);
        ASSERT_TRUE(process.waitForFinished(30000));
        EXPECT_EQ(process.exitCode(), 2) << row.says;
        EXPECT_TRUE(process.readAllStandardError().contains(row.says)) << row.says;
        // A refusal goes to standard error alone, so whoever reads the JSON from standard output
        // gets nothing instead of a part.
        EXPECT_TRUE(process.readAllStandardOutput().isEmpty()) << row.says;
    }
}

TEST(Demo, BrokenFormFileIsReportedOnStandardError)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile file(dir.filePath("broken.form"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("object Form1: TForm1\n  Caption = 12\nend\n");
    file.close();
    for (const QString& path : {dir.filePath("broken.form"), dir.filePath("missing.form")}) {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The offscreen platform lets the demo run on a machine without a display.
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        process.setProcessEnvironment(environment);
        process.start(LUSTREL_DEMO, {"--form", path});
        // The message box then waits for a user that is not there.
        const QByteArray expected = path.endsWith("broken.form") ? "Form1.Caption, line 2" : "missing.form";
        QByteArray said;
        // The program does not end by itself here, so its output is polled: at most 100 rounds of
        // up to 100 ms, about 10 seconds. The pieces are joined because a message may arrive in
        // parts, and the loop ends as soon as the expected words are there.
        for (int i = 0; i < 100 && !said.contains(expected); ++i) {
            process.waitForReadyRead(100);
            said += process.readAllStandardError();
        }
        process.kill();
        // Waits until the killed program is really gone, so that the QProcess is not destroyed
        // while it still runs.
        process.waitForFinished();
        EXPECT_TRUE(said.contains(expected)) << said.toStdString();
    }
}

} // namespace
