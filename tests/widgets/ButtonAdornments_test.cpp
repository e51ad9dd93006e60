// What QPushButton shows beside its face, on the widget: focus on a pressed or checked face, flat, default and
// menu buttons, multi-line captions, and QPushButton's size rules.
#include <lustrel/Button.h>
#include <lustrel/ButtonCore.h>
#include "widgets/ShownButton.h"

#include <QButtonGroup>
#include <QDialog>
#include <QDialogButtonBox>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

const QColor kFocusFrame(255, 0, 255), kDownFrame(0, 0, 90), kNormalFrame(90, 0, 0);

void Colour(Button* b)
{
    looks::Paint(b);
    b->setFocusedFrameColor(kFocusFrame);
    b->setDownFrameColor(kDownFrame);
    b->setNormalFrameColor(kNormalFrame);
    b->setHoverFrameColor(kNormalFrame);
}

// The rows of `image` between `left` and `right` that hold a pixel darker than `threshold`: the caption's ink.
std::vector<int> InkRows(const QImage& image, int left, int right, int threshold = 110)
{
    std::vector<int> rows;
    for (int y = 0; y < image.height(); ++y)
        for (int x = left; x < right; ++x)
            if (qGray(image.pixel(x, y)) < threshold) {
                rows.push_back(y);
                break;
            }
    return rows;
}

} // namespace

// The frame and the row inside it show the focused look's frame colour on a focused button whose look is another
// one: pressed, checked (where Tab lands in an exclusive group), or hovered.
TEST(ButtonAdornments, FocusShowsOnAPressedOrCheckedFace)
{
    ShownButton f;
    auto* other = new Button(QStringLiteral("Other"), &f.window);
    other->setGeometry(10, 40, 80, 25);
    other->show();
    Colour(f.button);
    QButtonGroup group;
    for (Button* b : {f.button, other}) {
        b->setCheckable(true);
        group.addButton(b);
    }
    f.button->setChecked(true);
    other->setFocus();
    QImage shot = Shot(f.button);
    EXPECT_EQ(shot.pixelColor(0, 0), kDownFrame) << "checked, not focused";
    EXPECT_EQ(looks::Middle(f.button), looks::kDown);

    f.button->setFocus();
    shot = Shot(f.button);
    for (QPoint p : {QPoint(0, 0), QPoint(1, 1), QPoint(40, 1), QPoint(78, 23)})
        EXPECT_EQ(shot.pixelColor(p), kFocusFrame) << "checked and focused at " << p.x() << "," << p.y();
    EXPECT_EQ(shot.pixelColor(2, 2), looks::kDown);
    EXPECT_EQ(looks::Middle(f.button), looks::kDown);

    f.button->setCheckable(false);
    f.button->setDown(true);
    EXPECT_EQ(Shot(f.button).pixelColor(1, 1), kFocusFrame) << "down and focused";
    f.button->setDown(false);
    EXPECT_NE(Shot(f.button).pixelColor(1, 1), kFocusFrame) << "the focused look itself: its own lighter ring";
    EXPECT_EQ(looks::Middle(f.button), looks::kFocused);
}

// Flat: the parent shows through at rest, the face shows on hover (at once: there is no face to fade from) and
// press. Default: the frame is two pixels wide, so Return's button stands out.
TEST(ButtonAdornments, FlatAndDefaultButtons)
{
    ShownButton f;
    f.window.setAutoFillBackground(true);
    QPalette green = f.window.palette();
    green.setColor(QPalette::Window, QColor(0, 160, 0));
    f.window.setPalette(green);
    Colour(f.button);
    f.button->clearFocus();
    f.button->setFlat(true);
    EXPECT_EQ(looks::Middle(f.button), QColor(0, 160, 0));
    EXPECT_EQ(Shot(f.button).pixelColor(0, 0), QColor(0, 160, 0));
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), f.button->mapToGlobal(QPointF(5, 5)));
    QApplication::sendEvent(f.button, &enter);
    EXPECT_FALSE(f.button->core().Fading());
    EXPECT_EQ(looks::Middle(f.button), looks::kHover);
    f.button->setDown(true);
    EXPECT_EQ(looks::Middle(f.button), looks::kDown);
    f.button->setDown(false);
    f.button->setFlat(false);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(f.button, &leave);

    EXPECT_NE(Shot(f.button).pixelColor(1, 1), kNormalFrame) << "the inner ring, lighter";
    f.button->setDefault(true);
    const QImage shot = Shot(f.button);
    EXPECT_EQ(shot.pixelColor(0, 0), kNormalFrame);
    EXPECT_EQ(shot.pixelColor(1, 1), kNormalFrame);
    EXPECT_EQ(shot.pixelColor(2, 2), looks::kNormal);
}

// A menu button draws Qt's indicator in room of its own at the trailing edge, and is as much wider.
TEST(ButtonAdornments, AMenuButtonDrawsItsIndicator)
{
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        SCOPED_TRACE(direction == Qt::LeftToRight ? "left to right" : "right to left");
        ShownButton f;
        f.window.setLayoutDirection(direction);
        Colour(f.button);
        const int without = f.button->sizeHint().width();
        QMenu menu;
        f.button->setMenu(&menu);
        const int room = f.button->style()->pixelMetric(QStyle::PM_MenuButtonIndicator, nullptr, f.button);
        EXPECT_EQ(f.button->sizeHint().width(), std::max(without, 0) + room);
        const QImage shot = Shot(f.button);
        const int trailing = direction == Qt::LeftToRight ? f.button->width() - 2 - room : 2;
        int arrow = 0;
        for (int y = 2; y < shot.height() - 2; ++y)
            for (int x = trailing; x < trailing + room; ++x) arrow += shot.pixelColor(x, y) != looks::kNormal;
        EXPECT_GT(arrow, 4);
    }
}

// A caption with line breaks is drawn on as many lines, where QPushButton puts them, and sized so.
TEST(ButtonAdornments, MultiLineCaptionsAsQPushButtonDoes)
{
    QWidget window;
    window.setAutoFillBackground(true);
    QPalette light = window.palette();
    light.setColor(QPalette::Button, Qt::white);
    light.setColor(QPalette::Light, Qt::white);
    light.setColor(QPalette::Midlight, Qt::white);
    light.setColor(QPalette::Window, Qt::white);
    light.setColor(QPalette::ButtonText, Qt::black);
    window.setPalette(light);
    const QString caption = QStringLiteral("First line\nSecond");
    auto* ours = new Button(caption, &window);
    auto* push = new QPushButton(caption, &window);
    EXPECT_EQ(ours->core().Caption(), caption.toStdString()); // the core has the caption from construction on
    ours->setNormalGradient(looks::Flat(Qt::white));
    ours->setShowRect(false);
    EXPECT_EQ(ours->sizeHint().height(), push->sizeHint().height());
    EXPECT_GT(ours->sizeHint().height(), Button(QStringLiteral("First line")).sizeHint().height() + 10);
    ours->setGeometry(0, 0, 120, 60);
    push->setGeometry(0, 70, 120, 60);
    window.resize(140, 140);
    window.show();
    const std::vector<int> ourRows = InkRows(Shot(ours), 10, 110), pushRows = InkRows(Shot(push), 10, 110);
    ASSERT_FALSE(ourRows.empty());
    ASSERT_FALSE(pushRows.empty());
    const auto gaps = [](const std::vector<int>& rows) {
        int gaps = 0;
        for (size_t i = 1; i < rows.size(); ++i) gaps += rows[i] != rows[i - 1] + 1;
        return gaps;
    };
    EXPECT_EQ(gaps(ourRows), 1) << "two lines";
    EXPECT_EQ(gaps(pushRows), 1);
    EXPECT_NEAR(ourRows.front(), pushRows.front(), 1);
    EXPECT_NEAR(ourRows.back(), pushRows.back(), 1);
}

// In a button box the widget takes QPushButton's width: the style's least width for a caption included.
TEST(ButtonAdornments, SizesFollowQPushButtonInTheSameStyle)
{
    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    auto* box = new QDialogButtonBox(&dialog);
    auto* ok = new Button(QStringLiteral("OK"));
    box->addButton(ok, QDialogButtonBox::AcceptRole);
    QPushButton* cancel = box->addButton(QDialogButtonBox::Cancel);
    layout->addWidget(box);
    dialog.show();
    EXPECT_EQ(ok->width(), cancel->width());
    EXPECT_EQ(ok->sizeHint(), QPushButton(QStringLiteral("OK"), &dialog).sizeHint());
    EXPECT_GE(ok->width(), 80);
}
