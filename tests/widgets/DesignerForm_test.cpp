// A form as Designer saves it (tests/widgets/SavedByDesigner.ui), compiled through uic in the build: the
// enumerations Designer writes, a gradient text and a colour reach the button.
#include <lustrel/Button.h>
#include "ui_SavedByDesigner.h"

#include <QWidget>
#include <gtest/gtest.h>

namespace {

TEST(DesignerForm, SetsWhatDesignerSaved)
{
    QWidget form;
    Ui::SavedByDesigner ui;
    ui.setupUi(&form);
    lustrel::Button* save = ui.saveButton;
    EXPECT_EQ(save->text(), QStringLiteral("&Save"));
    EXPECT_TRUE(save->isCheckable());
    EXPECT_EQ(save->hoverStyle(), lustrel::Button::Stretch);
    EXPECT_EQ(save->effectStyle(), lustrel::Button::Zoom);
    EXPECT_EQ(save->normalGradient(), QStringLiteral("V\u20222\u20220\u2022255\u20221000\u202216711680\u2022"));
    EXPECT_EQ(save->normalFrameColor(), QColor(18, 52, 86));
    EXPECT_TRUE(save->round());

    // What the form leaves alone keeps its defaults.
    EXPECT_EQ(ui.plainButton->effectStyle(), lustrel::Button::Perspective);
    EXPECT_FALSE(ui.plainButton->round());
    EXPECT_EQ(ui.plainButton->parentWidget(), &form);
}

} // namespace
