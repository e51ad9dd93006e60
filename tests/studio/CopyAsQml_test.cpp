// "Copy as > QML" loaded into a QML engine with the Lustrel module: the item it creates holds the design.

#include "../../quick/QuickButton.h"
#include "../../studio/CopyAs.h"
#include "../../studio/FormFile.h"
#include "../../studio/GradientText.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <gtest/gtest.h>

#include <memory>

using namespace studio;
using lustrel::quick::QuickButton;

namespace {

// Gradients are compared in their stored text, which carries direction, positions and colours in
// one string.
QString Stored(const LookDesign& look)
{
    return QString::fromStdString(StoredText(look));
}

// The lowest byte is red, so 0x123456 becomes red 0x56, green 0x34 and blue 0x12.
QColor Color(lustrel::TColor color)
{
    return QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
}

// Writes the design as QML, lets a real engine build the item and compares its properties with the
// design. A failed ASSERT leaves only this function, so the caller goes on to its next design.
void ExpectItemHolds(const ButtonDesign& design)
{
    const std::string qml = CopyText(CopyFormat::Qml, {&design, lustrel::bsNormal, "Lustrel1", ""});
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData(QByteArray::fromStdString(qml), QUrl());
    // Declared after the engine and the component, so the item is destroyed before them. On a QML
    // error create() returns null, the cast gives null too, and the ASSERT prints the engine's
    // message with the source.
    const std::unique_ptr<QObject> object(component.create());
    auto* item = qobject_cast<QuickButton*>(object.get());
    ASSERT_TRUE(item) << component.errorString().toStdString() << qml;

    const ButtonOptions& o = design.Options;
    EXPECT_EQ(item->text(), QString::fromStdString(o.Caption));
    EXPECT_EQ(item->width(), o.Width);
    EXPECT_EQ(item->height(), o.Height);
    EXPECT_EQ(item->font().family(), QString::fromStdString(o.FontName));
    // A negative height is a size in pixels: -11 must arrive as pixelSize 11. Other heights are
    // not compared here.
    if (o.FontHeight < 0) {
        EXPECT_EQ(item->font().pixelSize(), -o.FontHeight);
    }
    EXPECT_EQ(item->font().bold(), bool(o.FontStyle & lustrel::fsBold));
    EXPECT_EQ(item->font().italic(), bool(o.FontStyle & lustrel::fsItalic));
    EXPECT_EQ(item->textColor(), Color(o.FontColor));
    EXPECT_EQ(item->normalGradient(), Stored(design.Look(lustrel::bsNormal)));
    EXPECT_EQ(item->hoverGradient(), Stored(design.Look(lustrel::bsHover)));
    EXPECT_EQ(item->downGradient(), Stored(design.Look(lustrel::bsDown)));
    EXPECT_EQ(item->disabledGradient(), Stored(design.Look(lustrel::bsDisabled)));
    EXPECT_EQ(item->focusedGradient(), Stored(design.Look(lustrel::bsFocused)));
    EXPECT_EQ(item->normalFrameColor(), Color(design.Look(lustrel::bsNormal).Frame));
    EXPECT_EQ(item->hoverFrameColor(), Color(design.Look(lustrel::bsHover).Frame));
    EXPECT_EQ(item->downFrameColor(), Color(design.Look(lustrel::bsDown).Frame));
    EXPECT_EQ(item->disabledFrameColor(), Color(design.Look(lustrel::bsDisabled).Frame));
    EXPECT_EQ(item->focusedFrameColor(), Color(design.Look(lustrel::bsFocused).Frame));
    EXPECT_EQ(item->round(), o.Round);
    EXPECT_EQ(item->showRect(), o.ShowRect);
    EXPECT_EQ(item->showInner(), o.ShowInner);
    EXPECT_EQ(item->innerIncrement(), o.InnerIncrement);
    // The two sides have separate enum types, so the comparison is by number and relies on both
    // listing their styles in the same order.
    EXPECT_EQ(int(item->hoverStyle()), int(o.HoverStyle));
    EXPECT_EQ(int(item->effectStyle()), int(o.EffectStyle));
}

TEST(StudioCopyAsQml, TheEngineCreatesTheButtonWithTheDesignsLooks)
{
    // The demo form supplies real designs. The altered one below covers what those may not
    // contain.
    const std::string form = ReadTextFile(QStringLiteral(LUSTREL_DEMO_FORM));
    for (const std::string& name : ButtonNames(form)) {
        SCOPED_TRACE(name);
        ExpectItemHolds(ReadButton(form, name).Design);
    }
    // A look that runs the other way (kept in its stored form), odd stops, every style bit, text outside ASCII.
    ButtonDesign design = ReadButton(form, "Lustrel3").Design;
    // A reference into design, so the changes below reach the copy that is tested.
    LookDesign& down = design.Look(lustrel::bsDown);
    down.Horizontal = !down.Horizontal;
    // No stop sits at either end: positions 7, 333 and 999 must come through as they are, not be
    // stretched to 0 and 1000.
    down.Stops = {{7, 0x0000FF}, {333, 0x00FF00}, {999, 0xFF0000}};
    design.Options.FontStyle = lustrel::fsBold | lustrel::fsItalic | lustrel::fsUnderline | lustrel::fsStrikeOut;
    // The two bytes are the UTF-8 form of U+00E9. The double quotes would end the QML string if
    // they were not escaped, and the ampersand must survive as text.
    design.Options.Caption = "Caf\xC3\xA9 \"&Go\"";
    design.Options.Round = !design.Options.Round;
    design.Options.EffectStyle = lustrel::esRevers;
    ExpectItemHolds(design);
}

} // namespace
