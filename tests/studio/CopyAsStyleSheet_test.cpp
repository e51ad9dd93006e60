// The style sheet the studio writes, applied by Qt to a widget with the Qt face's property names and types: the
// sheet's syntax, the selector form for a class in a namespace, and each value's conversion.

#include "CopyAs.h"

#include <QColor>
#include <QWidget>

#include <gtest/gtest.h>

namespace probe {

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
    enum class HoverStyle { Blend, Stretch };
    Q_ENUM(HoverStyle)
    enum class EffectStyle { Perspective, Reverse, Zoom, Sine };
    Q_ENUM(EffectStyle)

    QString text, normalGradient, hoverGradient, downGradient, disabledGradient, focusedGradient;
    QColor normalFrameColor, hoverFrameColor, downFrameColor, disabledFrameColor, focusedFrameColor;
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
    design.Look(lustrel::bsHover).Frame = 0x123456;
    design.Look(lustrel::bsFocused).Frame = 0xFFFFFF;
    design.Options.Caption = "It's \"A&B\" \\ \xC3\xA9";
    design.Options.Round = true;
    design.Options.ShowInner = false;
    design.Options.InnerIncrement = 40;
    design.Options.HoverStyle = lustrel::hsStretch;
    design.Options.EffectStyle = lustrel::esSine;
    std::string sheet = CopyText(CopyFormat::StyleSheet, {&design, lustrel::bsNormal, "Lustrel1", ""});
    // Qt names the class "probe::Button" as "probe--Button", as it names lustrel::Button "lustrel--Button".
    ASSERT_EQ(sheet.rfind("lustrel--Button {", 0), 0u);
    sheet.replace(0, 7, "probe");

    QWidget window;
    auto* button = new probe::Button;
    button->setParent(&window);
    window.setStyleSheet(QString::fromStdString(sheet));
    button->ensurePolished();

    EXPECT_EQ(button->text, QString::fromUtf8("It's \"A&B\" \\ \xC3\xA9"));
    EXPECT_EQ(button->normalGradient, QString::fromUtf8("V\u2022" "2\u2022" "0\u2022" "255\u2022" "1000\u2022" "16711680\u2022"));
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

} // namespace

#include "CopyAsStyleSheet_test.moc"
