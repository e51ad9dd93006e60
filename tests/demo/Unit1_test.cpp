/*
 * Creates the demo form through the application, as the program itself would, and compares the
 * result with literal expectations. The fixture fills the global Form1 before each test and clears
 * it afterwards, so every test reads a newly created form. Expected button values sit in one table
 * whose rows point at shared colour schemes. One test walks that table beside the form's members,
 * and another follows Qt's focus chain to see where Tab would go.
 */
#include "Unit1.h"

#include <QApplication>
#include <QIcon>
#include <QWidget>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace lustrel;

namespace {

// The separator of the gradient texts is written '*' here.
std::string G(const std::string& text)
{
    // Works byte by byte: each '*' grows into the three UTF-8 bytes of U+2022 and everything else
    // is copied, so "V*4*0*" becomes 6 characters but 12 bytes.
    std::string out;
    for (char c : text) out += c == '*' ? std::string("\xE2\x80\xA2") : std::string(1, c);
    return out;
}

// Both arrays run normal, hover, down, disabled, focused. The button test indexes them with the
// same number it uses for its own lists of getters, so the order must change in both places
// together.
struct Scheme {
    TColor rects[5];
    const char* gradients[5];
};

const Scheme kBlue{{12161911, 6662593, 4483208, 13224393, 12161911},
                   {"V*4*0*16577000*424*16577001*425*16048594*1000*16643051*",
                    "V*4*0*15072255*424*9428986*425*3392244*1000*12053500*",
                    "V*4*0*13039615*424*7522287*425*3711207*1000*8703730*",
                    "V*4*0*15921906*424*15921906*425*14935011*1000*16053492*",
                    "V*4*0*16577000*424*15911338*425*14463367*1000*16643051*"}};
// The disabled entries equal those of kBlue; the other slots differ.
const Scheme kGreen{{7585144, 6472809, 4700248, 13224393, 7715704},
                    {"V*4*0*15269353*424*15335143*425*13825237*1000*15531500*",
                     "V*4*0*15138790*424*9435821*425*3470180*1000*12123332*",
                     "V*4*0*13041606*424*5893744*425*2546011*1000*8647603*",
                     "V*4*0*15921906*424*15921906*425*14935011*1000*16053492*",
                     "V*4*0*15334635*424*10811827*425*7728781*1000*15531503*"}};
const Scheme kGrey{{7368816, 10846537, 7625776, 11907757, 9858883},
                   {"V*4*0*15921906*500*15461355*501*14540253*1000*13619151*",
                    "V*4*0*16643818*500*16576729*501*16639678*1000*16112039*",
                    "V*4*0*16577765*500*16180676*501*15716760*1000*14398312*", "V*2*0*16053492*1000*16053492*",
                    "V*4*0*16643818*500*16442040*501*15845778*1000*16310970*"}};

// One row of expectations. The scheme is a pointer because rows share it: an edit to kBlue alters
// what five buttons must match.
struct Button {
    const char* name;
    int left, top, width, height;
    const char* caption;
    EEffectStyle effect;
    bool enabled;
    int tabOrder;
    bool tabStop;
    int innerIncrement;
    bool icon;
    const Scheme* scheme;
};

// Row order matters: row i is compared with members[i] and with the form's component i. There is
// no Lustrel7, so index 6 holds Lustrel8.
const Button kButtons[] = {
    {"Lustrel1", 8, 8, 97, 25, "Perspective", esPerspective, true, 0, true, 100, false, &kBlue},
    {"Lustrel2", 8, 40, 97, 25, "Revers", esRevers, true, 1, true, 100, false, &kBlue},
    {"Lustrel3", 8, 72, 97, 25, "Sine", esSine, true, 2, true, 100, false, &kBlue},
    {"Lustrel4", 8, 104, 97, 25, "Disabled", esPerspective, false, 3, false, 100, false, &kBlue},
    {"Lustrel5", 8, 136, 97, 25, "Zoom", esZoom, true, 4, true, 100, false, &kGreen},
    {"Lustrel6", 160, 103, 132, 25, "Like Vista...", esPerspective, true, 5, true, 131, false, &kGrey},
    {"Lustrel8", 144, 16, 161, 49, "Lustrel with icon", esSine, true, 6, true, 100, true, &kBlue},
};

class Unit1Test : public ::testing::Test {
protected:
    void SetUp() override
    {
        // CreateForm assigns the global Form1, which the tests dereference without a null check.
        application.Initialize();
        application.CreateForm(Form1);
    }
    // GoogleTest destroys the fixture after TearDown, so the global is already null when the
    // application member goes away.
    void TearDown() override { Form1 = nullptr; }

    TApplication application;
};

TEST_F(Unit1Test, FormHasTheStoredProperties)
{
    TForm1& f = *Form1;
    EXPECT_EQ(application.MainForm(), &f);
    EXPECT_EQ(f.Name(), "Form1");
    EXPECT_EQ(f.Caption(), "TLustrel Example");
    EXPECT_EQ(f.ClientWidth(), 321);
    EXPECT_EQ(f.ClientHeight(), 169);
    EXPECT_EQ(f.BorderIcons(), biSystemMenu | biMinimize);
    EXPECT_EQ(f.BorderStyle(), bsSingle);
    EXPECT_EQ(f.Color(), clBtnFace);
    EXPECT_EQ(f.Position(), poScreenCenter);
    EXPECT_EQ(f.Font()->Charset(), DEFAULT_CHARSET);
    EXPECT_EQ(f.Font()->Color(), clWindowText);
    // A negative height measures the characters without internal leading: 11 pixels at 96 per inch
    // is 11 * 72 / 96 = 8.25, about 8 points.
    EXPECT_EQ(f.Font()->Height(), -11);
    EXPECT_EQ(f.Font()->Name(), "MS Sans Serif");
    EXPECT_EQ(f.Font()->Style(), 0);
    EXPECT_FALSE(f.OldCreateOrder());
    EXPECT_EQ(f.PixelsPerInch(), 96);
    EXPECT_EQ(f.TextHeight(), 13);
    EXPECT_FALSE(f.ComponentState().Contains(csReading));
    EXPECT_FALSE(QApplication::windowIcon().pixmap(32, 32).isNull());
}

TEST_F(Unit1Test, SevenButtonsWithTheirStoredProperties)
{
    TForm1& f = *Form1;
    TLustrel* members[] = {f.Lustrel1, f.Lustrel2, f.Lustrel3, f.Lustrel4, f.Lustrel5, f.Lustrel6, f.Lustrel8};
    // A fatal check, because the loop below asks for components 0 to 6.
    ASSERT_EQ(f.ComponentCount(), 7);
    for (int i = 0; i < 7; ++i) {
        const Button& e = kButtons[i];
        // All rows fail on the same lines, so the trace adds the button's name to each message.
        SCOPED_TRACE(e.name);
        TLustrel* b = members[i];
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(f.Components(i), b); // created in stored order
        EXPECT_EQ(b->Name(), e.name);
        EXPECT_EQ(b->Parent(), &f);
        EXPECT_EQ(b->Left(), e.left);
        EXPECT_EQ(b->Top(), e.top);
        EXPECT_EQ(b->Width(), e.width);
        EXPECT_EQ(b->Height(), e.height);
        EXPECT_EQ(b->Caption(), e.caption);
        EXPECT_EQ(b->EffectStyle(), e.effect);
        EXPECT_EQ(b->HoverStyle(), hsBlend);
        EXPECT_EQ(b->Enabled(), e.enabled);
        EXPECT_EQ(b->Core().State(), e.enabled ? TLustrel::bsNormal : TLustrel::bsDisabled);
        EXPECT_EQ(b->TabOrder(), e.tabOrder);
        EXPECT_EQ(b->TabStop(), e.tabStop);
        EXPECT_EQ(b->InnerIncrement(), e.innerIncrement);
        EXPECT_TRUE(b->Round());
        EXPECT_TRUE(b->ShowRect());
        EXPECT_TRUE(b->ShowInner());
        EXPECT_EQ(b->Font()->Charset(), RUSSIAN_CHARSET);
        EXPECT_EQ(b->Font()->Color(), 4079166);
        EXPECT_EQ(b->Font()->Height(), -12);
        EXPECT_EQ(b->Font()->Name(), "Segoe UI");
        EXPECT_EQ(b->Font()->Style(), 0);
        const TColor rects[] = {b->NormalRect(), b->HoverRect(), b->DownRect(), b->DisabledRect(), b->FocusedRect()};
        const TCoolGradient* gradients[] = {b->NormalGradient(), b->HoverGradient(), b->DownGradient(),
                                            b->DisabledGradient(), b->FocusedGradient()};
        for (int s = 0; s < 5; ++s) {
            EXPECT_EQ(rects[s], e.scheme->rects[s]) << s;
            EXPECT_EQ(gradients[s]->StoredString(), G(e.scheme->gradients[s])) << s;
            EXPECT_FALSE(gradients[s]->Horizontal()) << s;
        }
        EXPECT_EQ(b->Icon()->Width(), e.icon ? 32 : 0);
        EXPECT_EQ(b->Icon()->Height(), e.icon ? 32 : 0);
        // The rounded shape exists from the moment Round was read.
        ASSERT_TRUE(b->HandleAllocated());
        EXPECT_NE(GetWindowRgn(b->Handle()), nullptr);
    }
}

TEST_F(Unit1Test, TabWalksTheEnabledButtonsInTabOrder)
{
    TForm1& f = *Form1;
    // The widgets must exist before the walk, which starts from Lustrel1's and compares widget
    // pointers.
    f.CreateHandleTree();
    std::vector<std::string> order;
    QWidget* start = f.Lustrel1->Widget();
    QWidget* w = start;
    // The focus chain is a ring, so the walk ends on returning to its start. Testing at the bottom
    // lets the start itself be recorded first.
    do {
        // The chain also links widgets that Tab skips, so policy and enabled state are checked
        // here. Widgets that belong to no control of the form match nothing in the inner loop and
        // add no name.
        if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled())
            for (int i = 0; i < f.ControlCount(); ++i)
                if (f.Controls(i)->Widget() == w) order.push_back(f.Controls(i)->Name());
        w = w->nextInFocusChain();
    } while (w != start);
    // Lustrel4 is absent: its row has it disabled and without a tab stop.
    EXPECT_EQ(order, (std::vector<std::string>{"Lustrel1", "Lustrel2", "Lustrel3", "Lustrel5", "Lustrel6", "Lustrel8"}));
}

} // namespace
