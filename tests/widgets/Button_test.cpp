#include <lustrel/Button.h>
#include <lustrel/Lustrel.h>
#include <lustrel/graphics/Surface.h>
#include "widgets/ShownButton.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

using namespace lustrel;

using lustrel::Button;

namespace {

const QString kFlatRed = QStringLiteral("V\u20222\u20220\u2022255\u20221000\u2022255\u2022");

void Mouse(QWidget* w, QEvent::Type type)
{
    const QPointF at(w->width() / 2, w->height() / 2);
    const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
    QMouseEvent event(type, at, w->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

void Key(QWidget* w, QEvent::Type type, int key)
{
    QKeyEvent event(type, key, Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

TColor SurfaceAt(const Button& button, int x, int y)
{
    return RGBFromPixel(button.control()->Surface().Pixel(x, y));
}

using Shown = ShownButton;

TEST(Button, SurvivesEveryDestructionOrder)
{
    enum class Order { ParentFirst, WidgetFirst, FromItsOwnClick };
    for (Order order : {Order::ParentFirst, Order::WidgetFirst, Order::FromItsOwnClick}) {
        SCOPED_TRACE(int(order));
        auto* parent = new QWidget;
        QPointer<Button> button = new Button(QStringLiteral("x"), parent);
        QPointer<QWidget> window = button->control()->Widget();
        ASSERT_TRUE(window);
        EXPECT_EQ(window->parentWidget(), button.data());
        switch (order) {
        case Order::ParentFirst: delete parent; break;
        case Order::WidgetFirst:
            delete button.data();
            EXPECT_TRUE(parent->findChildren<QWidget*>().isEmpty());
            delete parent;
            break;
        case Order::FromItsOwnClick:
            button->resize(40, 20);
            QObject::connect(button.data(), &Button::clicked, [&button] { delete button.data(); });
            Mouse(window, QEvent::MouseButtonPress);
            Mouse(window, QEvent::MouseButtonRelease);
            EXPECT_TRUE(button.isNull());
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            delete parent;
            break;
        }
        EXPECT_TRUE(button.isNull());
        EXPECT_TRUE(window.isNull());
    }
}

TEST(Button, TakesSensibleSizesInALayout)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* first = new Button(QStringLiteral("&First"));
    auto* second = new Button(QStringLiteral("Second button"));
    auto* push = new QPushButton(QStringLiteral("Push"));
    auto* label = new QLabel(QStringLiteral("Label"));
    for (QWidget* w : std::initializer_list<QWidget*>{first, second, push, label}) layout->addWidget(w);
    window.show();
    QApplication::processEvents();

    const int lineHeight = QFontMetrics(first->font()).height();
    for (Button* b : {first, second}) {
        EXPECT_GE(b->height(), lineHeight + 4);
        EXPECT_LE(b->height(), 2 * push->height());
        EXPECT_EQ(b->height(), b->sizeHint().height()); // fixed vertically, like a push button
        EXPECT_EQ(b->width(), push->width());
        EXPECT_EQ(b->control()->Width(), b->width());
        EXPECT_EQ(b->control()->Height(), b->height());
    }
    // The mnemonic marker takes no room.
    EXPECT_LT(first->sizeHint().width(), QFontMetrics(first->font()).horizontalAdvance("&First") + 20);
    EXPECT_GT(second->sizeHint().width(), first->sizeHint().width());
    EXPECT_GE(first->sizeHint().width(), first->minimumSizeHint().width());

    // After the layout widens it, the control's look is already drawn at the new size: the frame sits on the new
    // right edge and the old edge is face.
    const int oldWidth = first->width();
    first->setNormalFrameColor(QColor(0, 0, 255));
    first->setFocusedFrameColor(QColor(0, 0, 255)); // the window may have given it the focus
    window.resize(window.width() + 60, window.height());
    QApplication::processEvents();
    ASSERT_EQ(first->width(), oldWidth + 60);
    ASSERT_EQ(first->control()->Surface().Width(), first->width());
    const int middle = first->height() / 2;
    EXPECT_EQ(SurfaceAt(*first, first->width() - 1, middle), RGB(0, 0, 255));
    EXPECT_NE(SurfaceAt(*first, oldWidth - 1, middle), RGB(0, 0, 255));
}

TEST(Button, SignalsFollowTheControlEventsInOrder)
{
    using Step = std::function<void(QWidget*)>;
    const Step press = [](QWidget* w) { Mouse(w, QEvent::MouseButtonPress); };
    const Step release = [](QWidget* w) { Mouse(w, QEvent::MouseButtonRelease); };
    const Step spaceDown = [](QWidget* w) { Key(w, QEvent::KeyPress, Qt::Key_Space); };
    const Step spaceUp = [](QWidget* w) { Key(w, QEvent::KeyRelease, Qt::Key_Space); };
    const Step letterDown = [](QWidget* w) { Key(w, QEvent::KeyPress, Qt::Key_A); };
    const Step letterUp = [](QWidget* w) { Key(w, QEvent::KeyRelease, Qt::Key_A); };
    using Log = std::vector<std::string>;
    struct Case {
        const char* name;
        std::vector<std::pair<Step, Log>> steps;
    };
    const Case cases[] = {
        {"mouse click", {{press, {"MouseDown", "pressed"}}, {release, {"Click", "clicked", "MouseUp", "released"}}}},
        {"space", {{spaceDown, {"KeyDown", "pressed"}}, {spaceUp, {"Click", "clicked", "KeyUp", "released"}}}},
        {"held space repeats no press", {{spaceDown, {"KeyDown", "pressed"}}, {spaceDown, {"KeyDown"}}}},
        {"another key", {{letterDown, {"KeyDown"}}, {letterUp, {"KeyUp"}}}},
        {"a click ends the last shadow",
         {{press, {"MouseDown", "pressed"}},
          {release, {"Click", "clicked", "MouseUp", "released"}},
          {press, {"MouseDown", "pressed"}},
          {release, {"Click", "clicked", "StopShadow", "shadowFinished", "MouseUp", "released"}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Shown f;
        Log log;
        // Handlers set on the control after the widget exists still run, before the widget's signals.
        TLustrel* control = f.button->control();
        const auto record = [&log](const char* what) { return [&log, what](TObject*) { log.push_back(what); }; };
        control->SetOnMouseDown(record("MouseDown"));
        control->SetOnMouseUp(record("MouseUp"));
        control->SetOnKeyDown(record("KeyDown"));
        control->SetOnKeyUp(record("KeyUp"));
        control->SetOnClick(record("Click"));
        control->SetOnStopShadow(record("StopShadow"));
        QObject::connect(f.button, &Button::pressed, [&] { log.push_back("pressed"); });
        QObject::connect(f.button, &Button::released, [&] { log.push_back("released"); });
        QObject::connect(f.button, &Button::clicked, [&] { log.push_back("clicked"); });
        QObject::connect(f.button, &Button::shadowFinished, [&] { log.push_back("shadowFinished"); });
        for (size_t i = 0; i < c.steps.size(); ++i) {
            SCOPED_TRACE(i);
            log.clear();
            c.steps[i].first(control->Widget());
            EXPECT_EQ(log, c.steps[i].second);
        }
    }
}

TEST(Button, PropertiesRoundTripAndReachTheControl)
{
    Button button;
    const std::pair<const char*, QVariant> values[] = {
        {"text", QStringLiteral("Caf\u00e9 && &Go")},
        {"hoverStyle", QVariant::fromValue(Button::HoverStyle::Stretch)},
        {"effectStyle", QVariant::fromValue(Button::EffectStyle::Sine)},
        {"normalGradient", kFlatRed},
        {"hoverGradient", kFlatRed},
        {"downGradient", kFlatRed},
        {"disabledGradient", kFlatRed},
        {"focusedGradient", kFlatRed},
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
    for (const auto& [name, value] : values) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(button.setProperty(name, value));
        EXPECT_EQ(button.property(name), value);
    }
    const TLustrel& control = *button.control();
    EXPECT_EQ(control.Caption(), "Caf\xc3\xa9 && &Go");
    EXPECT_EQ(control.HoverStyle(), hsStretch);
    EXPECT_EQ(control.EffectStyle(), esSine);
    EXPECT_EQ(control.DownGradient()->StoredString(), kFlatRed.toStdString());
    EXPECT_EQ(control.FocusedRect(), RGB(13, 14, 15));
    EXPECT_EQ(control.InnerIncrement(), 42);
    EXPECT_TRUE(control.Round());

    // The control clamps; the property reports what it kept.
    button.setInnerIncrement(300);
    EXPECT_EQ(button.innerIncrement(), 255);

    // A malformed gradient is refused whole, with the parser's message.
    for (const QString& bad : {QStringLiteral("V\u20222\u20220\u2022x\u2022"), QStringLiteral("Q\u20229999999\u2022")}) {
        EXPECT_FALSE(Button::gradientError(bad).isEmpty());
        EXPECT_FALSE(button.setNormalGradient(bad));
        EXPECT_EQ(button.normalGradient(), kFlatRed);
    }
}

TEST(Button, GradientsReadAndWriteAsQtStops)
{
    Button button;
    const QGradientStops stops{{0.0, QColor(255, 0, 0)}, {0.4245, QColor(0, 128, 0)}, {1.0, QColor(0, 0, 255)}};
    ASSERT_TRUE(button.setProperty("hoverStops", QVariant::fromValue(stops)));
    // Positions are held in thousandths, colours as 0x00BBGGRR; the direction stays vertical.
    EXPECT_EQ(button.hoverGradient(),
              QStringLiteral("V\u20223\u20220\u2022255\u2022425\u202232768\u20221000\u202216711680\u2022"));
    const QGradientStops back = button.property("hoverStops").value<QGradientStops>();
    ASSERT_EQ(back.size(), 3);
    EXPECT_DOUBLE_EQ(back[1].first, 0.425);
    EXPECT_EQ(back[1].second, QColor(0, 128, 0));
    EXPECT_EQ(button.control()->HoverGradient()->Count(), 3);

    ASSERT_TRUE(button.setHoverGradient(QStringLiteral("H\u20221\u20220\u2022255\u2022")));
    EXPECT_TRUE(button.setHoverStops({{0.0, Qt::white}, {1.0, Qt::black}}));
    EXPECT_TRUE(button.hoverGradient().startsWith(QLatin1Char('H')));
    EXPECT_FALSE(button.setHoverStops({{1.5, Qt::white}}));
    EXPECT_EQ(button.hoverStops().size(), 2);
}

TEST(Button, IconTakesPixelsAndRoom)
{
    Button button(QStringLiteral("Icon"));
    const int without = button.sizeHint().width();
    QPixmap pixmap(16, 12);
    pixmap.fill(QColor(200, 10, 20));
    ASSERT_TRUE(button.setIcon(pixmap));
    EXPECT_EQ(button.sizeHint().width(), without + 16 + 4);
    const QImage back = button.icon().toImage();
    ASSERT_EQ(back.size(), QSize(16, 12));
    EXPECT_EQ(back.pixelColor(8, 6), QColor(200, 10, 20));
    ASSERT_TRUE(button.setIcon(QPixmap()));
    EXPECT_TRUE(button.icon().isNull());
    EXPECT_EQ(button.sizeHint().width(), without);
}

TEST(Button, FollowsTheEnabledStateOfItsParents)
{
    QWidget outer;
    auto* inner = new QWidget(&outer);
    auto* button = new Button(QStringLiteral("x"), inner);
    outer.setEnabled(false);
    EXPECT_EQ(button->control()->State(), TLustrel::bsDisabled);
    EXPECT_FALSE(button->control()->Enabled());
    outer.setEnabled(true);
    EXPECT_EQ(button->control()->State(), TLustrel::bsNormal);

    // Made under a disabled parent it starts disabled.
    inner->setEnabled(false);
    Button late(QStringLiteral("y"), inner);
    EXPECT_EQ(late.control()->State(), TLustrel::bsDisabled);
}

TEST(Button, LooksLikeTheApplicationByDefault)
{
    Button button(QStringLiteral("Text"));
    const QPalette palette = button.palette();
    const TColor text = ColorToRGB(button.control()->Font()->Color());
    EXPECT_EQ(text, RGB(palette.color(QPalette::ButtonText).red(), palette.color(QPalette::ButtonText).green(),
                        palette.color(QPalette::ButtonText).blue()));
    for (TColor face : button.control()->NormalGradient()->Colors()) {
        const int contrast = std::abs(GetRValue(face) - GetRValue(text)) + std::abs(GetGValue(face) - GetGValue(text)) +
                             std::abs(GetBValue(face) - GetBValue(text));
        EXPECT_GT(contrast, 150);
    }
    EXPECT_EQ(button.control()->Font()->Height(), -QFontInfo(button.font()).pixelSize());

    // A palette change restyles what was not set by hand and keeps what was.
    button.setHoverFrameColor(QColor(1, 2, 3));
    QPalette red = palette;
    red.setColor(QPalette::ButtonText, QColor(255, 0, 0));
    red.setColor(QPalette::Dark, QColor(0, 128, 0));
    button.setPalette(red);
    EXPECT_EQ(button.control()->Font()->Color(), RGB(255, 0, 0));
    EXPECT_EQ(button.control()->NormalRect(), RGB(0, 128, 0));
    EXPECT_EQ(button.control()->HoverRect(), RGB(1, 2, 3));

    // The widget's font is the caption's.
    const int before = button.sizeHint().height();
    QFont big = button.font();
    big.setPixelSize(40);
    button.setFont(big);
    EXPECT_EQ(button.control()->Font()->Height(), -40);
    EXPECT_GT(button.sizeHint().height(), before + 20);
}

TEST(Button, AltAndTheUnderlinedLetterClickLikeSpace)
{
    Shown f;
    std::vector<std::string> log;
    QObject::connect(f.button, &Button::pressed, [&] { log.push_back("pressed"); });
    QObject::connect(f.button, &Button::clicked, [&] { log.push_back("clicked"); });
    QObject::connect(f.button, &Button::released, [&] { log.push_back("released"); });
    QTest::keyClick(f.window.windowHandle(), Qt::Key_G, Qt::AltModifier);
    EXPECT_EQ(log, (std::vector<std::string>{"pressed", "clicked", "released"}));
    EXPECT_TRUE(f.button->control()->Focused());
    EXPECT_EQ(f.button->control()->State(), TLustrel::bsFocused);

    // Two buttons with the same letter: the keys only move the focus between them.
    auto* other = new Button(QStringLiteral("&Gone"), &f.window);
    other->setGeometry(10, 40, 80, 25);
    other->show();
    log.clear();
    std::set<QWidget*> focused;
    for (int i = 0; i < 2; ++i) {
        QTest::keyClick(f.window.windowHandle(), Qt::Key_G, Qt::AltModifier);
        focused.insert(QApplication::focusWidget());
    }
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(focused, (std::set<QWidget*>{f.button->control()->Widget(), other->control()->Widget()}));

    // No letter, no keys.
    f.button->setText(QStringLiteral("Go"));
    other->setText(QStringLiteral("Gone"));
    QTest::keyClick(f.window.windowHandle(), Qt::Key_G, Qt::AltModifier);
    EXPECT_TRUE(log.empty());
}

} // namespace
