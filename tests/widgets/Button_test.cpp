// The widget's own behaviours, read through its public API and its pixels.
#include <lustrel/Button.h>
#include <lustrel/ButtonCore.h>
#include <lustrel/windows/Motion.h>
#include <lustrel/windows/TimerDriver.h>
#include "HelperWindows_p.h"
#include "widgets/ShownButton.h"

#include <QApplication>
#include <QButtonGroup>
#include <QEnterEvent>
#include <QLabel>
#include <QMetaProperty>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using lustrel::Button;

namespace {

// Designer writes the short spelling; code may write the long one.
static_assert(Button::Zoom == Button::EffectStyle::Zoom && Button::Stretch == Button::HoverStyle::Stretch);

// Fields are a direction, a stop count, then a position and a colour for each stop, each closed by
// a bullet (U+2022). Here two stops at 0 and 1000 both hold 255, which is 0x0000FF in
// blue-green-red order, so the whole gradient is one pure red.
const QString kFlatRed = QStringLiteral("V\u20222\u20220\u2022255\u20221000\u2022255\u2022");

// Delivers a made-up enter event at the widget's centre. sendEvent runs the handler before it
// returns, so a test can check the hover state on the next line, and the real cursor takes no
// part.
void Enter(QWidget* w)
{
    const QPointF at(w->width() / 2, w->height() / 2);
    QEnterEvent event(at, at, w->mapToGlobal(at));
    QApplication::sendEvent(w, &event);
}

// Undoes Enter in the same synchronous way. A plain QEvent is enough because a leave carries no
// position.
void Leave(QWidget* w)
{
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(w, &event);
}

// Sums the differences of the three channels, from 0 for equal colours to 765 for black against
// white, and ignores alpha. Pure red against (0, 128, 0) gives 255 + 128 + 0 = 383.
int Distance(const QColor& a, const QColor& b)
{
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
}

// Averages qGray over the pixels, giving 0 for black up to 255 for white. The image must have at
// least one pixel, since the sum is divided by the pixel count.
double MeanBrightness(const QImage& image)
{
    double sum = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) sum += qGray(image.pixel(x, y));
    return sum / (image.width() * image.height());
}

// Runs each way of dying on a fresh parent and button, then demands the same end state: the button
// gone and no helper window left. Several orders move the clock on after the deletion, so that a
// timer still aimed at the dead button would show itself.
TEST(Button, SurvivesEveryDestructionOrder)
{
    enum class Order { ParentFirst, WidgetFirst, FromItsOwnClick, DuringAFade, DuringAShadow, FromTheShadowsEnd };
    for (Order order : {Order::ParentFirst, Order::WidgetFirst, Order::FromItsOwnClick, Order::DuringAFade,
                        Order::DuringAShadow, Order::FromTheShadowsEnd}) {
        SCOPED_TRACE(int(order));
        TManualClock clock;
        auto* parent = new QWidget;
        // The QPointer turns null when the button is destroyed by whatever route, which is what
        // lets the checks after the switch prove the deletion.
        QPointer<Button> button = new Button(QStringLiteral("x"), parent);
        button->resize(40, 20);
        parent->show();
        QSignalSpy finished(button.data(), &Button::shadowFinished);
        switch (order) {
        case Order::ParentFirst: delete parent; break;
        case Order::WidgetFirst:
            delete button.data();
            // A deleted child takes itself off its parent's list, so the parent's own deletion
            // below can't free it a second time. The search also catches any helper widget left
            // under the parent.
            EXPECT_TRUE(parent->findChildren<QWidget*>().isEmpty());
            delete parent;
            break;
        case Order::FromItsOwnClick:
            // The button dies inside its own clicked signal, so control returns from the handler
            // into member functions of an object that no longer exists. Button must not touch its
            // members after that emission.
            QObject::connect(button.data(), &Button::clicked, [&button] { delete button.data(); });
            QTest::mouseClick(button.data(), Qt::LeftButton);
            EXPECT_TRUE(button.isNull());
            delete parent;
            break;
        case Order::DuringAFade:
            Enter(button);
            clock.Advance(50);
            // Guards the case itself: without a running fade the deletion below would prove
            // nothing.
            ASSERT_TRUE(button->core().Fading());
            delete parent;
            // Goes well past the fade's end, to give a leftover tick the chance to reach the
            // deleted button.
            clock.Advance(500);
            break;
        case Order::DuringAShadow:
            QTest::mouseClick(button.data(), Qt::LeftButton);
            clock.Advance(50);
            ASSERT_TRUE(button->core().Shadowing());
            // The running shadow owns one helper window, which has to go together with the button
            // and not wait for the shadow's end.
            EXPECT_EQ(HelperWindowCount(), 1);
            delete button.data();
            clock.Advance(500);
            EXPECT_EQ(finished.count(), 0); // a deleted button tells nobody
            delete parent;
            break;
        case Order::FromTheShadowsEnd:
            // The second click ends the first shadow; that end's handler deletes the button mid-click.
            QObject::connect(button.data(), &Button::shadowFinished, [&button] { delete button.data(); });
            QTest::mouseClick(button.data(), Qt::LeftButton);
            clock.Advance(50);
            QTest::mouseClick(button.data(), Qt::LeftButton);
            EXPECT_TRUE(button.isNull());
            // The second click had already begun when its button was deleted, so this checks that
            // it leaves no shadow running on the clock.
            clock.Advance(500);
            delete parent;
            break;
        }
        EXPECT_TRUE(button.isNull());
        EXPECT_EQ(HelperWindowCount(), 0);
    }
}

// Puts two Buttons beside a QPushButton and a QLabel in one column and uses the push button as the
// yardstick, so the expected sizes follow the current style and font instead of being fixed
// numbers.
TEST(Button, TakesSensibleSizesInALayout)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* first = new Button(QStringLiteral("&First"));
    auto* second = new Button(QStringLiteral("Second button"));
    auto* push = new QPushButton(QStringLiteral("Push"));
    auto* label = new QLabel(QStringLiteral("Label"));
    // The layout hands all four to the window as children, so the window deletes them at the end
    // of the test.
    for (QWidget* w : std::initializer_list<QWidget*>{first, second, push, label}) layout->addWidget(w);
    window.show();
    QApplication::processEvents();

    const int lineHeight = QFontMetrics(first->font()).height();
    for (Button* b : {first, second}) {
        EXPECT_GE(b->height(), lineHeight + 4);
        EXPECT_LE(b->height(), 2 * push->height());
        EXPECT_EQ(b->height(), b->sizeHint().height()); // fixed vertically, like a push button
        // A vertical layout stretches both kinds to the column's full width, so equal widths show
        // that the horizontal size policy lets Button grow as a push button does.
        EXPECT_EQ(b->width(), push->width());
    }
    // QPushButton's rules in the same style: its least width for a caption, and the mnemonic marker takes no room.
    EXPECT_EQ(first->sizeHint().width(), QPushButton(QStringLiteral("&First")).sizeHint().width());
    // The captions differ only in the marker, so equal widths show that it was left out of the
    // measurement.
    EXPECT_EQ(Button(QStringLiteral("&Second button")).sizeHint().width(), second->sizeHint().width());
    EXPECT_GT(second->sizeHint().width(), first->sizeHint().width());
    EXPECT_GE(first->sizeHint().width(), first->minimumSizeHint().width());

    // Widened by the layout, it paints at the new size: the frame on the new right edge, face at the old one.
    const int oldWidth = first->width();
    first->setNormalFrameColor(QColor(0, 0, 255));
    first->setFocusedFrameColor(QColor(0, 0, 255)); // the window may have given it the focus
    window.resize(window.width() + 60, window.height());
    QApplication::processEvents();
    // The column gets all the extra width, and the two edge checks below rely on this exact step
    // of 60.
    ASSERT_EQ(first->width(), oldWidth + 60);
    const QImage shot = Shot(first);
    const int middle = first->height() / 2;
    // Columns count from 0, so width - 1 is the last one. The old last column now lies inside the
    // face and must have lost the frame's blue; a stale picture from before the resize would fail
    // one of the two checks.
    EXPECT_EQ(shot.pixelColor(first->width() - 1, middle), QColor(0, 0, 255));
    EXPECT_NE(shot.pixelColor(oldWidth - 1, middle), QColor(0, 0, 255));
}

// Drives the properties by name through the meta-object, as Designer does, and then looks into the
// core to see that the values arrived there and were not merely stored in the widget.
TEST(Button, PropertiesRoundTripAndNotifyOnce)
{
    Button button;
    // Each value must differ from what the button holds when its turn comes, because exactly one
    // signal is expected from the first set. That is why normalStops, which writes the same
    // gradient as normalGradient, uses white to black and not red.
    const std::pair<const char*, QVariant> values[] = {
        {"text", QStringLiteral("Caf\u00e9 && &Go")},
        {"hoverStyle", QVariant::fromValue(Button::Stretch)},
        {"effectStyle", QVariant::fromValue(Button::EffectStyle::Sine)},
        {"normalGradient", kFlatRed},
        {"hoverGradient", kFlatRed},
        {"downGradient", kFlatRed},
        {"disabledGradient", kFlatRed},
        {"focusedGradient", kFlatRed},
        {"normalStops", QVariant::fromValue(QGradientStops{{0.0, Qt::white}, {1.0, Qt::black}})},
        {"normalFrameColor", QColor(1, 2, 3)},
        {"hoverFrameColor", QColor(4, 5, 6)},
        {"downFrameColor", QColor(7, 8, 9)},
        {"disabledFrameColor", QColor(10, 11, 12)},
        {"focusedFrameColor", QColor(13, 14, 15)},
        {"showRect", false},
        {"round", true},
        {"innerIncrement", 42},
        {"showInner", false},
    };
    const QMetaObject* meta = button.metaObject();
    for (const auto& [name, value] : values) {
        SCOPED_TRACE(name);
        const QMetaProperty property = meta->property(meta->indexOfProperty(name));
        ASSERT_TRUE(property.hasNotifySignal());
        // Spying on the property's own notify signal keeps the loop general, and a property wired
        // to the wrong signal would count 0 here.
        QSignalSpy notified(&button, property.notifySignal());
        ASSERT_TRUE(button.setProperty(name, value));
        EXPECT_EQ(button.property(name), value);
        EXPECT_EQ(notified.count(), 1);
        button.setProperty(name, value);
        EXPECT_EQ(notified.count(), 1); // the same value again changes nothing
    }
    // Every property of the class tells its changes.
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i)
        EXPECT_TRUE(meta->property(i).hasNotifySignal()) << meta->property(i).name();

    const TButtonCore& core = button.core();
    // The core holds the caption as UTF-8, so the accented letter becomes the two bytes c3 a9, and
    // the ampersands stay as written.
    EXPECT_EQ(core.Caption(), "Caf\xc3\xa9 && &Go");
    EXPECT_EQ(core.HoverStyle(), hsStretch);
    EXPECT_EQ(core.EffectStyle(), esSine);
    EXPECT_EQ(core.Gradient(bsDown)->StoredString(), kFlatRed.toStdString());
    EXPECT_EQ(core.FrameColor(bsFocused), RGB(13, 14, 15));
    EXPECT_EQ(core.InnerIncrement(), 42);
    EXPECT_TRUE(core.Round());

    // The core clamps; the property reports what it kept.
    button.setInnerIncrement(300);
    // 300 lies above the upper bound and comes back as 255, so a setter's argument can't be
    // assumed to equal the value read afterwards.
    EXPECT_EQ(button.innerIncrement(), 255);
}

// Checks that a refused text has no effect at all: the setter returns false, the old gradient
// stays and no signal goes out. The exact wording of the reason is part of the contract too.
TEST(Button, RefusedGradientTextsKeepTheOldOneAndSayWhy)
{
    // Fields and characters are both counted from 1, with bullets counting as characters. In the
    // first case V, 2 and 0 with their bullets fill characters 1 to 6, so the x is field 4 at
    // character 7.
    const struct {
        const char* name;
        QString text;
        const char* reason;
    } cases[] = {
        {"letters for a colour", QStringLiteral("V\u20222\u20220\u2022x\u20221000\u2022255\u2022"),
         "field 4, colour of stop 1, at character 7: expected an integer, found \"x\""},
        {"no separator after the count", QStringLiteral("Q\u20229999999"),
         "field 2, count, at character 3: expected \"\u2022\" after \"9999999\""},
        {"a negative count", QStringLiteral("H\u2022-1\u2022"),
         "field 2, count, at character 3: expected 0 or more stops, found \"-1\""},
        {"more stops than the text holds", QStringLiteral("V\u20229999\u20220\u20221\u2022"),
         "field 2, count, at character 3: expected at most 1025 stops, found \"9999\""},
        {"a stop cut short", QStringLiteral("V\u20222\u20220\u2022255\u20221000"),
         "field 5, position of stop 2, at character 11: expected \"\u2022\" after \"1000\""},
        {"a missing stop", QStringLiteral("V\u20222\u20220\u2022255\u2022"),
         "ends after field 4: expected 2 stops, found 1"},
    };
    Button button;
    // A known good gradient goes in first, so that keeping the old one can be told from falling
    // back to the default.
    ASSERT_TRUE(button.setNormalGradient(kFlatRed));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // gradientError needs no button, so a caller can learn the reason before or after the
        // refusal; the setter itself only answers false.
        EXPECT_EQ(Button::gradientError(c.text).toStdString(), std::string(c.reason));
        QSignalSpy notified(&button, &Button::normalGradientChanged);
        EXPECT_FALSE(button.setNormalGradient(c.text));
        EXPECT_EQ(button.normalGradient(), kFlatRed);
        EXPECT_EQ(notified.count(), 0);
    }
    // An empty reason means the text is acceptable, and a null QString counts as acceptable as
    // well.
    EXPECT_TRUE(Button::gradientError(kFlatRed).isEmpty());
    EXPECT_TRUE(Button::gradientError(QString()).isEmpty());
}

TEST(Button, GradientsReadAndWriteAsQtStops)
{
    Button button;
    // The middle position is chosen to need rounding: 0.4245 is 424.5 thousandths, is kept as 425
    // and reads back as 0.425. Green 128 is stored as 128 * 256 = 32768 and blue 255 as 255 *
    // 65536 = 16711680.
    const QGradientStops stops{{0.0, QColor(255, 0, 0)}, {0.4245, QColor(0, 128, 0)}, {1.0, QColor(0, 0, 255)}};
    ASSERT_TRUE(button.setProperty("hoverStops", QVariant::fromValue(stops)));
    // Positions are held in thousandths, colours as 0x00BBGGRR; the direction stays vertical.
    EXPECT_EQ(button.hoverGradient(),
              QStringLiteral("V\u20223\u20220\u2022255\u2022425\u202232768\u20221000\u202216711680\u2022"));
    const QGradientStops back = button.property("hoverStops").value<QGradientStops>();
    ASSERT_EQ(back.size(), 3);
    EXPECT_DOUBLE_EQ(back[1].first, 0.425);
    EXPECT_EQ(back[1].second, QColor(0, 128, 0));

    // Sets a horizontal direction first, because QGradientStops carries none: the stops set next
    // must replace the one stop and leave the H in place.
    ASSERT_TRUE(button.setHoverGradient(QStringLiteral("H\u20221\u20220\u2022255\u2022")));
    EXPECT_TRUE(button.setHoverStops({{0.0, Qt::white}, {1.0, Qt::black}}));
    EXPECT_TRUE(button.hoverGradient().startsWith(QLatin1Char('H')));
    // Qt's positions run from 0 to 1, so 1.5 is refused as a whole and the two stops set before
    // remain.
    EXPECT_FALSE(button.setHoverStops({{1.5, Qt::white}}));
    EXPECT_EQ(button.hoverStops().size(), 2);
}

// What shows for Qt's flags, set by hand or by input; the animations are out of the way (less motion).
TEST(Button, ShowsTheLookOfQtsFlags)
{
    // The combined acts pin down which flag wins: disabled beats checked, and checked beats hover.
    enum class Act { None, Focus, Hover, SetDown, Check, CheckedAndHovered, Disable, DisabledAndChecked,
                     ParentDisabled, HoverThenLeave };
    const struct {
        Act act;
        QColor look;
    } cases[] = {
        {Act::None, looks::kNormal},
        {Act::Focus, looks::kFocused},
        {Act::Hover, looks::kHover},
        {Act::SetDown, looks::kDown},
        {Act::Check, looks::kDown},
        {Act::CheckedAndHovered, looks::kDown}, // hover changes nothing on a checked button
        {Act::Disable, looks::kDisabled},
        {Act::DisabledAndChecked, looks::kDisabled},
        {Act::ParentDisabled, looks::kDisabled},
        {Act::HoverThenLeave, looks::kNormal},
    };
    SetReducedMotion(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.act));
        // A new window and button for every case, so no flag of one act leaks into the next.
        ShownButton f;
        looks::Paint(f.button);
        f.button->clearFocus(); // only Act::Focus gives it the focus
        // Clearing the focus alone would not last, as the window could hand it back; with NoFocus
        // the button can't take it.
        f.button->setFocusPolicy(Qt::NoFocus);
        // Must come before any setChecked, which Qt ignores on a button that isn't checkable.
        f.button->setCheckable(true);
        switch (c.act) {
        case Act::None: break;
        case Act::Focus:
            f.button->setFocusPolicy(Qt::StrongFocus);
            f.button->setFocus();
            break;
        case Act::Hover: Enter(f.button); break;
        case Act::SetDown: f.button->setDown(true); break;
        case Act::Check: f.button->setChecked(true); break;
        case Act::CheckedAndHovered:
            f.button->setChecked(true);
            Enter(f.button);
            break;
        case Act::Disable: f.button->setEnabled(false); break;
        case Act::DisabledAndChecked:
            f.button->setChecked(true);
            f.button->setEnabled(false);
            break;
        // Only the window is told here. Qt passes the disabled state down to its children, so the
        // look has to follow isEnabled() and not just calls to the button's own setEnabled.
        case Act::ParentDisabled: f.window.setEnabled(false); break;
        case Act::HoverThenLeave:
            Enter(f.button);
            Leave(f.button);
            break;
        }
        EXPECT_EQ(looks::Middle(f.button), c.look);
    }
    // The setting outlives this test, and the fade tests need motion. The checks above are
    // EXPECTs, which don't return early, so a failed case still gets here.
    SetReducedMotion(false);
}

// Samples one fade at its start, in the middle and after its end, with time moving only by
// Advance, so the result does not depend on the machine's speed.
TEST(Button, HoverFadesOnTheManualClock)
{
    TManualClock clock;
    ShownButton f;
    looks::Paint(f.button);
    f.button->clearFocus();
    ASSERT_EQ(looks::Middle(f.button), looks::kNormal);
    Enter(f.button);
    ASSERT_TRUE(f.button->core().Fading());
    EXPECT_EQ(looks::Middle(f.button), looks::kNormal); // the fade starts from what showed
    clock.Advance(50);
    const QColor between = looks::Middle(f.button);
    // At 50 the colour must be clearly away from both ends. The margin of 20 is a sum over three
    // channels, so a jump straight to the hover look fails the second check, and a fade that
    // hasn't moved fails the first.
    EXPECT_GT(Distance(between, looks::kNormal), 20);
    EXPECT_GT(Distance(between, looks::kHover), 20);
    // 250 in all since the enter, by which the fade must have ended by itself and left exactly the
    // hover colour, with no rounding remainder.
    clock.Advance(200);
    EXPECT_FALSE(f.button->core().Fading());
    EXPECT_EQ(looks::Middle(f.button), looks::kHover);
}

// Into a 32-bit image the button paints straight into the image's rows; into any other image, through a surface of
// its own that is then copied in. Both show the same pixels, whatever the look: the palette's, flat looks with an
// icon, disabled, checked, half-way through the hover fade, and round (which always goes through the copy).
TEST(Button, PaintsTheSameStraightIntoAnImageAsThroughACopy)
{
    enum class Setup { Palette, Icon, Disabled, Checked, Fading, Round };
    TManualClock clock;
    for (Setup setup : {Setup::Palette, Setup::Icon, Setup::Disabled, Setup::Checked, Setup::Fading, Setup::Round}) {
        SCOPED_TRACE(int(setup));
        ShownButton f;
        f.button->setText(QStringLiteral("&Save it"));
        f.button->resize(97, 25);
        // The comma puts both calls under the one condition: Palette keeps the palette's gradients
        // and its first caption, while the other setups get flat looks and a second caption.
        if (setup != Setup::Palette) looks::Paint(f.button), f.button->setText(QStringLiteral("Fl&at"));
        if (setup == Setup::Icon) {
            QPixmap icon(16, 16);
            icon.fill(QColor(10, 200, 90));
            f.button->setIcon(QIcon(icon));
        }
        if (setup == Setup::Disabled) f.button->setEnabled(false);
        if (setup == Setup::Checked) f.button->setCheckable(true), f.button->setChecked(true);
        if (setup == Setup::Round) f.button->setRound(true);
        if (setup == Setup::Fading) {
            Enter(f.button);
            clock.Advance(50);
            ASSERT_TRUE(f.button->core().Fading());
        }
        QImage direct(f.button->size(), QImage::Format_ARGB32_Premultiplied);
        QImage copied(f.button->size(), QImage::Format_RGB888); // 8 bits a channel, as exact
        // Both start from the same loud colour, so a pixel that only one of the two paths paints
        // makes the images differ.
        direct.fill(Qt::magenta);
        copied.fill(Qt::magenta);
        f.button->render(&direct);
        f.button->render(&copied);
        // Brings both to one format first, because QImage compares unequal when the formats
        // differ.
        EXPECT_EQ(direct.convertToFormat(QImage::Format_RGB32), copied.convertToFormat(QImage::Format_RGB32));
        // Two images left wholly unpainted would also be equal, so this makes sure that the centre
        // of the 97 by 25 button was really drawn.
        EXPECT_NE(direct.pixelColor(48, 12), QColor(Qt::magenta));
    }
}

// Follows two overlapping shadows and balances the books: two clicks, two ends, and never more
// than one helper window at the times checked.
TEST(Button, EveryClickCastsAShadowThatEndsOnce)
{
    TManualClock clock;
    ShownButton f;
    QSignalSpy finished(f.button, &Button::shadowFinished);
    QTest::mouseClick(f.button, Qt::LeftButton);
    EXPECT_EQ(HelperWindowCount(), 1);
    // Still inside the first shadow's life, so the next click has a running one to end.
    clock.Advance(100);
    EXPECT_TRUE(f.button->core().Shadowing());
    f.button->click(); // a click by code casts one too, ending the last
    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(HelperWindowCount(), 1);
    clock.Advance(500);
    // One end came from being replaced and one from running out. A replaced shadow that reported
    // again on its old schedule would make this 3.
    EXPECT_EQ(finished.count(), 2);
    EXPECT_EQ(HelperWindowCount(), 0);
}

// Buttons that follow one palette share its looks and font: a look set on one of them, or a palette of its own,
// is that button's alone.
TEST(Button, WhatOneButtonSetsStaysItsOwn)
{
    QWidget window;
    auto* a = new Button(QStringLiteral("a"), &window);
    auto* b = new Button(QStringLiteral("b"), &window);
    // Taken from b before a is touched, so the later checks compare b with its own past and not
    // with an assumed default.
    const QString normal = b->normalGradient(), hover = b->hoverGradient();
    const TColor caption = b->core().Font()->Color();
    ASSERT_EQ(a->normalGradient(), normal);
    a->setNormalGradient(looks::Flat(looks::kNormal));
    // Starts from a copy so that only two roles change. The hover gradient was not set by hand, so
    // it must follow the new Button role, and the caption's colour must follow ButtonText.
    QPalette own = a->palette();
    own.setColor(QPalette::Button, QColor(10, 20, 30));
    own.setColor(QPalette::ButtonText, QColor(250, 0, 0));
    a->setPalette(own);
    EXPECT_NE(a->hoverGradient(), hover);
    EXPECT_NE(a->core().Font()->Color(), caption);
    // A look changed in place while it is still shared would show up here, so a button has to part
    // from the shared set before it writes.
    EXPECT_EQ(b->normalGradient(), normal);
    EXPECT_EQ(b->hoverGradient(), hover);
    EXPECT_EQ(b->core().Font()->Color(), caption);
}

// Every click Qt decides casts one shadow, however it comes; with less motion its end is told at once. Input's
// clicks cast it after the click's signals, a click by code (click()) before them.
TEST(Button, EveryClickQtDecidesCastsOneShadow)
{
    struct Way {
        const char* name;
        bool checkedInGroup; // the checked button of an exclusive group, whose click Qt decides without nextCheckState
        std::function<void(Button*)> act;
        // Expected number of clicked signals and, equally, of shadowFinished signals; 0 stands for
        // input that Qt doesn't turn into a click.
        int clicks;
        // True when shadowFinished must be the last entry in the log. It has no meaning where
        // clicks is 0, since the log is then empty.
        bool shadowLast;
    };
    // animateClick presses now and releases from a Qt timer, which TManualClock does not drive. So
    // this spins the event loop until the button is up, for at most five seconds.
    const auto animate = [](Button* b) {
        b->animateClick();
        EXPECT_TRUE(QTest::qWaitFor([b] { return !b->isDown(); }, 5000));
    };
    // The press lands on the button and the release 20 pixels outside it, which Qt treats as a
    // change of mind: no click, and so no shadow.
    const auto dragOff = [](Button* b) {
        QTest::mousePress(b, Qt::LeftButton);
        QTest::mouseMove(b, QPoint(-20, -20));
        QTest::mouseRelease(b, Qt::LeftButton, {}, QPoint(-20, -20));
    };
    const Way ways[] = {
        {"mouse", false, [](Button* b) { QTest::mouseClick(b, Qt::LeftButton); }, 1, true},
        {"space", false, [](Button* b) { QTest::keyClick(b, Qt::Key_Space); }, 1, true},
        {"animateClick", false, animate, 1, true},
        {"code", false, [](Button* b) { b->click(); }, 1, false},
        {"right button", false, [](Button* b) { QTest::mouseClick(b, Qt::RightButton); }, 0, true},
        {"press dragged off", false, dragOff, 0, true},
        {"group's checked one, mouse", true, [](Button* b) { QTest::mouseClick(b, Qt::LeftButton); }, 1, true},
        {"group's checked one, space", true, [](Button* b) { QTest::keyClick(b, Qt::Key_Space); }, 1, true},
        {"group's checked one, animateClick", true, animate, 1, true},
        {"group's checked one, dragged off", true, dragOff, 0, true},
    };
    SetReducedMotion(true);
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        ShownButton f;
        // Declared after the window's holder, so the group is destroyed first, while its buttons
        // still exist. A QButtonGroup is exclusive by default, which keeps its checked button
        // checked when that one is clicked again.
        QButtonGroup group;
        auto* other = new Button(QStringLiteral("Other"), &f.window);
        if (way.checkedInGroup) {
            for (Button* b : {f.button, other}) {
                b->setCheckable(true);
                group.addButton(b);
            }
            f.button->setChecked(true);
        }
        f.button->setFocus();
        // Both signals write to one log, because two separate spies would give the counts but not
        // which signal came first.
        std::vector<std::string> log;
        QObject::connect(f.button, &QAbstractButton::clicked, [&log] { log.push_back("clicked"); });
        QObject::connect(f.button, &Button::shadowFinished, [&log] { log.push_back("shadow"); });
        way.act(f.button);
        EXPECT_EQ(std::count(log.begin(), log.end(), "clicked"), way.clicks);
        EXPECT_EQ(std::count(log.begin(), log.end(), "shadow"), way.clicks);
        // Calling back() on an empty vector is undefined, so the ways without a click skip the
        // order check.
        if (way.clicks) {
            EXPECT_EQ(log.back(), way.shadowLast ? "shadow" : "clicked");
        }
        // The group's checked button must stay checked through its own click; in the other ways
        // the button isn't checkable and stays unchecked.
        EXPECT_EQ(f.button->isChecked(), way.checkedInGroup);
    }
    SetReducedMotion(false);
}

// Tests the round shape twice, once by pixels and once by clicks, since a corner that looks
// transparent could still swallow the mouse.
TEST(Button, RoundCornersShowTheParentAndTakeNoClick)
{
    QWidget window;
    window.setAutoFillBackground(true);
    QPalette green = window.palette();
    green.setColor(QPalette::Window, QColor(0, 255, 0));
    window.setPalette(green);
    auto* button = new Button(&window);
    looks::Paint(button);
    button->setGeometry(10, 10, 60, 20);
    button->setRound(true);
    button->setNormalFrameColor(QColor(0, 0, 0));
    window.resize(80, 40);
    window.show();
    QApplication::processEvents();
    // Showing the window may give the button the focus, so both frame colours are black and the
    // frame checks hold either way.
    button->setFocusedFrameColor(QColor(0, 0, 0));
    const QImage shot = Shot(&window);
    for (QPoint corner : {QPoint(0, 0), QPoint(59, 0), QPoint(0, 19), QPoint(59, 19)}) {
        SCOPED_TRACE(corner.x() * 100 + corner.y());
        // The corners are in the button's coordinates and the shot is the window's, hence the
        // shift by the button's position of (10, 10): its corner (59, 19) is the window's (69,
        // 29).
        EXPECT_EQ(shot.pixelColor(corner + QPoint(10, 10)), QColor(0, 255, 0));
        if (corner.isNull()) continue; // QTest reads a null point as the middle
        QSignalSpy clicked(button, &Button::clicked);
        QTest::mouseClick(button, Qt::LeftButton, {}, corner);
        EXPECT_EQ(clicked.count(), 0);
    }
    EXPECT_EQ(shot.pixelColor(QPoint(10 + 1, 10 + 0)), QColor(0, 0, 0)); // the frame next to a corner
    QSignalSpy clicked(button, &Button::clicked);
    // One pixel beside the corner the frame is drawn and the click counts, so in the top row the
    // cut is exactly one pixel wide.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(1, 0));
    EXPECT_EQ(clicked.count(), 1);

    // Square again, the corners are the button's.
    button->setRound(false);
    // Window pixel (10, 10) was green above and must now be frame, so going back to square has to
    // lift whatever kept the corner out.
    EXPECT_EQ(Shot(&window).pixelColor(10, 10), QColor(0, 0, 0));
}

// The size is in device pixels and the ratio only changes how large they count: 32 by 32 at ratio
// 2 is 16 by 16 logical pixels.
QPixmap Filled(QSize size, double ratio, const QColor& color)
{
    QPixmap pixmap(size);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(color);
    return pixmap;
}

// Locates the icon by its outermost pixels: the first and last must have its colour and the
// neighbours just outside must not, which fixes both its size and its place.
TEST(Button, IconsTakeTheirLogicalSizeAndSide)
{
    const QColor red(220, 0, 0);
    struct Case {
        const char* name;
        std::function<void(Button*)> set;
        int side;      // logical pixels drawn
        bool right;    // right-to-left
        bool disabled;
    };
    const Case cases[] = {
        {"a pixmap at its own size", [&](Button* b) { b->setIcon(Filled({20, 20}, 1, red)); }, 20, false, false},
        {"a pixmap of ratio 2 is half as large", [&](Button* b) { b->setIcon(Filled({32, 32}, 2, red)); }, 16,
         false, false},
        {"an icon at iconSize",
         [&](Button* b) {
             b->setIconSize({24, 24});
             b->setIcon(QIcon(Filled({64, 64}, 1, red)));
         },
         24, false, false},
        {"the icon goes right in a right-to-left layout",
         [&](Button* b) {
             b->setIcon(Filled({16, 16}, 1, red));
             b->setLayoutDirection(Qt::RightToLeft);
         },
         16, true, false},
        {"a disabled icon is greyed as Qt greys it",
         [&](Button* b) {
             b->setIcon(Filled({16, 16}, 1, red));
             b->setEnabled(false);
         },
         16, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Button button;
        looks::Paint(&button);
        // The width hint without an icon is the base; an icon must add its logical side plus a gap
        // of 4.
        const int without = button.sizeHint().width();
        button.resize(120, 40);
        c.set(&button);
        EXPECT_EQ(button.sizeHint().width(), without + c.side + 4);
        const QImage shot = Shot(&button);
        // The grey is taken from QIcon's own disabled mode and not written down as a number, so
        // the test follows the running style.
        const QColor expected = c.disabled ? QIcon(Filled({16, 16}, 1, red)).pixmap(16, QIcon::Disabled).toImage()
                                                 .pixelColor(8, 8)
                                           : red;
        // The icon sits 4 pixels from its edge and is centred vertically. A side of 16 starts at x
        // = 4, or at 120 - 4 - 16 = 100 from right to left, with its top at (40 - 16) / 2 = 12.
        const int left = c.right ? 120 - 4 - c.side : 4, top = (40 - c.side) / 2;
        EXPECT_EQ(shot.pixelColor(left, top), expected);
        EXPECT_EQ(shot.pixelColor(left + c.side - 1, top + c.side - 1), expected);
        EXPECT_NE(shot.pixelColor(left - 1, top), expected);
        EXPECT_NE(shot.pixelColor(left + c.side, top + c.side - 1), expected);
    }

    // The side limit: a larger pixmap is refused and a larger iconSize drawn at the limit.
    Button button;
    // One pixel over the limit is refused and leaves no icon behind.
    EXPECT_FALSE(button.setIcon(Filled({Button::kMaxIconSide + 1, 8}, 1, red)));
    EXPECT_TRUE(button.icon().isNull());
    // The limit applies to logical pixels: twice the limit at ratio 2 is exactly the limit and is
    // accepted.
    EXPECT_TRUE(button.setIcon(Filled({Button::kMaxIconSide * 2, 8}, 2, red)));
    button.setIcon(QIcon(Filled({600, 600}, 1, red)));
    button.setIconSize({600, 600});
    // Compared with an empty button, the hint grows by the limit plus the gap and not by the 600
    // asked for.
    EXPECT_EQ(button.sizeHint().width() - Button().sizeHint().width(), Button::kMaxIconSide + 4);
    QSignalSpy changed(&button, &Button::iconChanged);
    // A null pixmap is the way to take the icon away, which succeeds and tells its change once.
    EXPECT_TRUE(button.setIcon(QPixmap()));
    EXPECT_TRUE(button.icon().isNull());
    EXPECT_EQ(changed.count(), 1);
}

// Judges the derived looks by contrast and brightness, not by fixed colours, so it holds for
// whichever palette the application runs with.
TEST(Button, FollowsTheLightOrDarkPaletteReadably)
{
    const struct {
        const char* name;
        QPalette palette;
    } cases[] = {
        {"application", QApplication::palette()},
        {"light", QPalette(QColor(236, 236, 236))},
        {"dark", QPalette(QColor(48, 48, 52))},
        {"black", QPalette(QColor(0, 0, 0))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        // Set on the window before the buttons exist, so they get it by inheritance and not as a
        // palette of their own.
        window.setPalette(c.palette);
        auto* enabled = new Button(QStringLiteral("Text"), &window);
        // Faces and frames without a caption: a disabled caption may well be lighter, as Qt's is.
        auto* bare = new Button(&window);
        auto* disabled = new Button(&window);
        disabled->setEnabled(false);
        for (Button* b : {enabled, bare, disabled}) b->resize(80, 25);
        const QColor text = c.palette.color(QPalette::ButtonText);
        for (const QGradientStop& stop : enabled->normalStops())
            EXPECT_GT(Distance(stop.second, text), 150) << "the caption is hard to read";

        // The inner frame is no lighter than the palette's light colour.
        const QImage shot = Shot(enabled);
        // Column 1 is the one just inside the outer frame and row 12 is the middle of 25. The 8
        // allows for small rounding in the grey values.
        EXPECT_LE(qGray(shot.pixel(1, 12)), qGray(c.palette.color(QPalette::Light).rgb()) + 8);
        // A disabled button may not stand out as brighter than an enabled one with the same empty
        // face; the 1 absorbs rounding in the average.
        EXPECT_LE(MeanBrightness(Shot(disabled)), MeanBrightness(Shot(bare)) + 1);
        // The caption's colour shows.
        bool captionShows = false;
        // Stops at the first pixel near the caption's colour. A near match is enough, because the
        // edges of smoothed letters are mixed with the face.
        for (int x = 0; x < shot.width() && !captionShows; ++x)
            for (int y = 0; y < shot.height() && !captionShows; ++y)
                captionShows = Distance(shot.pixelColor(x, y), text) < 60;
        EXPECT_TRUE(captionShows);
    }

    // A palette change restyles what was not set by hand and keeps what was.
    Button button(QStringLiteral("Text"));
    // These two are set by hand before the palette changes, so they must survive it, while the
    // caption's colour and the normal frame follow ButtonText and Dark.
    button.setHoverFrameColor(QColor(1, 2, 3));
    button.setInnerIncrement(7);
    QPalette red = button.palette();
    red.setColor(QPalette::ButtonText, QColor(255, 0, 0));
    red.setColor(QPalette::Dark, QColor(0, 128, 0));
    button.setPalette(red);
    EXPECT_EQ(button.core().Font()->Color(), RGB(255, 0, 0));
    EXPECT_EQ(button.normalFrameColor(), QColor(0, 128, 0));
    EXPECT_EQ(button.hoverFrameColor(), QColor(1, 2, 3));
    EXPECT_EQ(button.innerIncrement(), 7);

    // The widget's font is the caption's.
    const int before = button.sizeHint().height();
    QFont big = button.font();
    big.setPixelSize(40);
    button.setFont(big);
    // The core's font keeps the pixel size as a negative height, the Windows convention for a
    // character height without the internal leading.
    EXPECT_EQ(button.core().Font()->Height(), -40);
    EXPECT_GT(button.sizeHint().height(), before + 20);
}

// Counts the paints a widget receives.
struct PaintCounter : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        // The comparison adds 1 for a paint and 0 for any other event.
        paints += event->type() == QEvent::Paint;
        // False passes the event on, so the widget still paints; true would swallow the paint that
        // is being counted.
        return false;
    }
};

// Makes the same change to a Button and to a QPushButton and expects one paint from each, so the
// restyling may not cause a second repaint beyond what Qt itself needs.
TEST(Button, PaintsOncePerPaletteOrFontChange)
{
    const std::pair<const char*, std::function<void(QWidget*)>> changes[] = {
        {"palette", [](QWidget* w) { w->setPalette(QPalette(QColor(40, 40, 40))); }},
        {"font", [](QWidget* w) {
             QFont font = w->font();
             font.setPixelSize(30);
             w->setFont(font);
         }},
        {"both and a look", [](QWidget* w) {
             w->setPalette(QPalette(QColor(40, 40, 40)));
             w->setFont(QFont(QStringLiteral("Sans"), 20));
             // QPushButton has no such property, so there this only stores a dynamic one and
             // changes no look.
             w->setProperty("normalFrameColor", QColor(1, 2, 3));
         }},
    };
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* ours = new Button(QStringLiteral("Ours"));
        auto* theirs = new QPushButton(QStringLiteral("Theirs"));
        layout->addWidget(ours);
        layout->addWidget(theirs);
        window.show();
        // Gets the first paints after showing out of the way before the counters are installed.
        QApplication::processEvents();
        PaintCounter oursCount, theirsCount;
        ours->installEventFilter(&oursCount);
        theirs->installEventFilter(&theirsCount);
        change(ours);
        change(theirs);
        // Qt merges the updates asked for during the change into one paint, delivered here. A
        // further paint could come only from an update requested late or a repaint forced on the
        // spot.
        QApplication::processEvents();
        EXPECT_EQ(oursCount.paints, 1);
        EXPECT_EQ(theirsCount.paints, 1);
    }
}

} // namespace
