// The style sheet the studio writes, applied by Qt to a widget with the Qt face's property names and types: the
// sheet's syntax, the selector form for a class in a namespace, and each value's conversion.

#include "CopyAs.h"

#include <QColor>
#include <QImage>
#include <QPushButton>
#include <QWidget>

#include <gtest/gtest.h>

namespace probe {

// Stands in for the real button class. MEMBER properties are written straight into the fields
// without a setter, so each check sees exactly the value Qt converted from the sheet.
class Button : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString text MEMBER text)
    Q_PROPERTY(HoverStyle hoverStyle MEMBER hoverStyle)
    Q_PROPERTY(EffectStyle effectStyle MEMBER effectStyle)
    Q_PROPERTY(QString normalGradient MEMBER normalGradient)
    Q_PROPERTY(QString hoverGradient MEMBER hoverGradient)
    Q_PROPERTY(QString downGradient MEMBER downGradient)
    Q_PROPERTY(QString disabledGradient MEMBER disabledGradient)
    Q_PROPERTY(QString focusedGradient MEMBER focusedGradient)
    Q_PROPERTY(QColor normalFrameColor MEMBER normalFrameColor)
    Q_PROPERTY(QColor hoverFrameColor MEMBER hoverFrameColor)
    Q_PROPERTY(QColor downFrameColor MEMBER downFrameColor)
    Q_PROPERTY(QColor disabledFrameColor MEMBER disabledFrameColor)
    Q_PROPERTY(QColor focusedFrameColor MEMBER focusedFrameColor)
    Q_PROPERTY(bool showRect MEMBER showRect)
    Q_PROPERTY(bool round MEMBER round)
    Q_PROPERTY(int innerIncrement MEMBER innerIncrement)
    Q_PROPERTY(bool showInner MEMBER showInner)

public:
    // The sheet names an enumerator as a bare word, which Q_ENUM lets Qt look up. Stretch, Reverse
    // and the others must therefore be spelled as CopyText writes them.
    enum class HoverStyle { Blend, Stretch };
    Q_ENUM(HoverStyle)
    enum class EffectStyle { Perspective, Reverse, Zoom, Sine };
    Q_ENUM(EffectStyle)

    QString text, normalGradient, hoverGradient, downGradient, disabledGradient, focusedGradient;
    // These start as invalid colours, which differ from black, so even a sheet value of #000000
    // shows that it was applied.
    QColor normalFrameColor, hoverFrameColor, downFrameColor, disabledFrameColor, focusedFrameColor;
    // The starting values are the opposite of what the sheet in the test sets, so a property that
    // Qt skipped cannot pass by chance.
    bool showRect = false, round = false, showInner = true;
    int innerIncrement = 0;
    HoverStyle hoverStyle = HoverStyle::Blend;
    EffectStyle effectStyle = EffectStyle::Perspective;
};

} // namespace probe

namespace {

using namespace studio;

TEST(StudioCopyAsStyleSheet, QtAppliesEveryProperty)
{
    ButtonDesign design;
    design.Look(lustrel::bsNormal).Stops = {{0, 0x0000FF}, {1000, 0xFF0000}};
    design.Look(lustrel::bsNormal).Horizontal = false;
    // The three channels differ, so a swap of red and blue would show: the expected colour is red
    // 0x56, green 0x34, blue 0x12.
    design.Look(lustrel::bsHover).Frame = 0x123456;
    design.Look(lustrel::bsFocused).Frame = 0xFFFFFF;
    design.Options.Caption = "It's \"A&B\" \\ \xC3\xA9";
    design.Options.Round = true;
    design.Options.ShowInner = false;
    design.Options.InnerIncrement = 40;
    design.Options.HoverStyle = lustrel::hsStretch;
    design.Options.EffectStyle = lustrel::esSine;
    design.Options.FontName = "DejaVu Sans";
    design.Options.FontHeight = -15;
    design.Options.FontStyle = lustrel::fsBold | lustrel::fsItalic;
    design.Options.FontColor = 0x332211;
    std::string sheet = CopyText(CopyFormat::StyleSheet, {&design, lustrel::bsNormal, "Lustrel1", ""});
    // Qt names the class "probe::Button" as "probe--Button", as it names lustrel::Button "lustrel--Button".
    const size_t selector = sheet.find("lustrel--Button#Lustrel1 {");
    // Needed before the replace, which throws when given npos as its position.
    ASSERT_NE(selector, std::string::npos);
    // Only the seven letters of "lustrel" are exchanged, which leaves "probe--Button#Lustrel1 {".
    // The rest of the sheet is tested as written.
    sheet.replace(selector, 7, "probe");

    QWidget window;
    // The window on the stack becomes the parent of both buttons and deletes them.
    auto* button = new probe::Button;
    button->text = QStringLiteral("OK");
    button->setParent(&window);
    auto* other = new probe::Button;
    other->setParent(&window);
    button->setObjectName(QStringLiteral("Lustrel1"));
    window.setStyleSheet(QString::fromStdString(sheet));
    // Qt applies qproperty values when a widget is polished, normally at its first show. The
    // window is never shown, so polishing is forced here.
    button->ensurePolished();
    other->ensurePolished();

    // The caption stays the program's own; only the button named is dressed.
    EXPECT_EQ(button->text, QStringLiteral("OK"));
    // The second button has no object name, so the selector's #Lustrel1 does not match it and its
    // fields keep their starting values.
    EXPECT_FALSE(other->round);
    EXPECT_EQ(button->font().family(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(button->font().pixelSize(), 15);
    EXPECT_TRUE(button->font().bold());
    EXPECT_TRUE(button->font().italic());
    EXPECT_EQ(button->palette().color(QPalette::ButtonText), QColor(0x11, 0x22, 0x33));
    // V for top to bottom, 2 stops, then position and colour in turn. Colours are decimal: 255 is
    // 0x0000FF, red, and 16711680 is 0xFF0000, blue.
    EXPECT_EQ(button->normalGradient, QString::fromUtf8("V\u2022" "2\u2022" "0\u2022" "255\u2022" "1000\u2022" "16711680\u2022"));
    // The disabled look was left untouched, so this is a new look: left to right, black at both
    // ends.
    EXPECT_EQ(button->disabledGradient, QString::fromUtf8("H\u2022" "2\u2022" "0\u2022" "0\u2022" "1000\u2022" "0\u2022"));
    EXPECT_EQ(button->normalFrameColor, QColor(0, 0, 0));
    EXPECT_EQ(button->hoverFrameColor, QColor(0x56, 0x34, 0x12));
    EXPECT_EQ(button->focusedFrameColor, QColor(255, 255, 255));
    EXPECT_TRUE(button->round);
    EXPECT_TRUE(button->showRect);
    EXPECT_FALSE(button->showInner);
    EXPECT_EQ(button->innerIncrement, 40);
    EXPECT_EQ(button->hoverStyle, probe::Button::HoverStyle::Stretch);
    EXPECT_EQ(button->effectStyle, probe::Button::EffectStyle::Sine);
}

TEST(StudioCopyAsStyleSheet, APlainPushButtonWearsTheLooks)
{
    ButtonDesign design;
    LookDesign& normal = design.Look(lustrel::bsNormal);
    normal.Horizontal = false;
    // Stops at 500 and 501 make a sharp edge at half height instead of a blend, so the pixels read
    // below have pure colours.
    normal.Stops = {{0, 0x0000FF}, {500, 0x0000FF}, {501, 0xFF0000}, {1000, 0xFF0000}}; // red over blue
    normal.Frame = 0x00FF00;
    design.Options.Width = 80;
    design.Options.Height = 40;
    design.Options.FontColor = 0x00FFFF;
    const std::string sheet = CopyText(CopyFormat::PushButtonStyleSheet, {&design, lustrel::bsNormal, "Ok", ""});

    QWidget window;
    window.setStyleSheet(QString::fromStdString(sheet));
    // The caption is empty so that no glyph can cover the pixels read below.
    auto* button = new QPushButton(QString(), &window);
    button->setObjectName(QStringLiteral("Ok"));
    auto* other = new QPushButton(QString(), &window);
    button->ensurePolished();
    other->ensurePolished();
    // The design's width and height reach the push button through the sheet, so its size hint must
    // be exactly 80 by 40.
    EXPECT_EQ(button->sizeHint(), QSize(80, 40));
    EXPECT_EQ(button->palette().color(QPalette::ButtonText), QColor(0xFF, 0xFF, 0x00));
    // The colour rule must be tied to the object name, or every push button in the window would
    // turn yellow.
    EXPECT_NE(other->palette().color(QPalette::ButtonText), QColor(0xFF, 0xFF, 0x00));

    button->resize(80, 40);
    // grab() paints the widget into a pixmap without showing the window.
    const QImage image = button->grab().toImage();
    EXPECT_EQ(image.pixelColor(0, 20), QColor(0, 255, 0)) << "the frame";
    // Ten pixels in keeps clear of the frame. Row 5 lies in the upper half of the 40 rows, and row
    // 34 below lies in the lower half.
    EXPECT_EQ(image.pixelColor(10, 5), QColor(255, 0, 0)) << "the top half";
    EXPECT_EQ(image.pixelColor(10, 34), QColor(0, 0, 255)) << "the bottom half";
}

} // namespace

#include "CopyAsStyleSheet_test.moc"
