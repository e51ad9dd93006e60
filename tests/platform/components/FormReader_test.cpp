/*
 * Feeds textual form descriptions to ReadForm and checks the resulting components, the order in
 * which properties are set, and the errors. Probe classes publish one property for each kind of
 * value through class tables; the setters store what they get and most also log it. The classes
 * must be registered before a read, which the fixture does once per suite, and the shared log is
 * emptied before each test. Malformed descriptions sit in one table that drives a parameterised
 * test, which compares the message and checks that the form is left as empty as it was.
 */
#include <lustrel/components/FormReader.h>
#include <lustrel/components/Forms.h>
#include <lustrel/Lustrel.h>
#include <lustrel/components/Registry.h>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using namespace lustrel;

namespace {

// Every setter of the probe classes logs "<component>.<property>=<value>", with " (reading)" while csReading
// is set on the component.
std::vector<std::string> Log;

// Target of the probe's object property. It is no component, so a description reaches its values
// only through dotted names such as Sub.Label, and its setters do not log.
class TProbeSub : public TPersistent {
public:
    std::string Label;
    int64_t Size = 0;
};

// Keeps the last value of each kind so that a test can compare it after the read. It derives from
// TWinControl so that nested objects can be placed on it and inherited properties such as Left and
// TabOrder can be tried.
class TProbe : public TWinControl {
public:
    explicit TProbe(TComponent* owner) : TWinControl(owner) {}

    // Samples the name and the csReading state at the moment of the call. Setting Count to 2 on A
    // during a read therefore logs "A.Count=2 (reading)"; a setter run after the flag was cleared
    // would lack the suffix and break the comparison.
    void Record(const std::string& property, const std::string& value)
    {
        Log.push_back(Name() + "." + property + "=" + value +
                      (ComponentState().Contains(csReading) ? " (reading)" : ""));
    }

    int64_t Count = 0;
    bool Flag = false;
    int Mode = 0;
    int Styles = 0;
    std::string Text;
    std::vector<uint8_t> Blob;
    TColor Tint = 0;
    TProbeSub Sub;
};

class TPlain : public TComponent {
public:
    using TComponent::TComponent;
};

// The null parent means that nothing is inherited. Size accepts 0 to 10, so the tests use 10 as
// the last valid value and -1 as an invalid one.
const TClassInfo& ProbeSubInfo()
{
    using namespace published;
    static const TClassInfo info{
        "TProbeSub",
        nullptr,
        {
            String<TProbeSub>("Label", [](TProbeSub& s, const std::string& v) { s.Label = v; }),
            Integer<TProbeSub>("Size", 0, 10, [](TProbeSub& s, int64_t v) { s.Size = v; }),
        },
        {},
    };
    return info;
}

// Chains to the table of TWinControl, which is how Left, Tag, Width and TabOrder are found on a
// probe. Being a function-local static, the table is built on first use, after ProbeSubInfo() can
// supply the one it refers to. Count takes -5 to 100 or the identifier Few, which stands for 3.
const TClassInfo& ProbeInfo()
{
    using namespace published;
    static const TClassInfo info{
        "TProbe",
        &WinControlClassInfo(),
        {
            Integer<TProbe>(
                "Count", -5, 100,
                [](TProbe& p, int64_t v) {
                    p.Count = v;
                    p.Record("Count", std::to_string(v));
                },
                {{"Few", 3}}),
            Boolean<TProbe>("Flag", [](TProbe& p, bool v) {
                p.Flag = v;
                p.Record("Flag", v ? "1" : "0");
            }),
            Enumeration<TProbe, int>("Mode", {{"mdOne", 1}, {"mdTwo", 2}},
                                     [](TProbe& p, int v) {
                                         p.Mode = v;
                                         p.Record("Mode", std::to_string(v));
                                     }),
            Set<TProbe, int>("Styles", {{"stA", 1}, {"stB", 2}, {"stC", 4}},
                             [](TProbe& p, int v) {
                                 // Receives the members already combined into bits: [stA, stC]
                                 // arrives as 1 + 4 = 5.
                                 p.Styles = v;
                                 p.Record("Styles", std::to_string(v));
                             }),
            String<TProbe>("Text", [](TProbe& p, const std::string& v) {
                p.Text = v;
                p.Record("Text", v);
            }),
            Binary<TProbe>("Blob", [](TProbe& p, const std::vector<uint8_t>& v) {
                p.Blob = v;
                p.Record("Blob", std::to_string(v.size()));
            }),
            published::Color<TProbe>("Tint", [](TProbe& p, TColor v) {
                p.Tint = v;
                p.Record("Tint", std::to_string(v));
            }),
            Object<TProbe>("Sub", ProbeSubInfo(), [](TProbe& p) { return &p.Sub; }),
            Event("OnPing"),
            String<TProbe>("Fail",
                           [](TProbe&, const std::string& v) -> void {
                               // Gives the reader two kinds of failure. An Exception is reported
                               // as a read error with component, property and line, while a
                               // std::runtime_error has to pass through unchanged.
                               if (v == "std") throw std::runtime_error("not an Exception");
                               throw Exception("probe refused " + v);
                           }),
        },
        {},
    };
    return info;
}

// Its two pointers are filled by the reader through the field table. They start as null, so a test
// can tell a bound field from one left alone or reset after a failure.
class TProbeForm : public TForm {
public:
    explicit TProbeForm(TComponent* owner = nullptr) : TForm(owner) {}
    TProbe* First = nullptr;
    TComponent* Plain = nullptr;
};

// Plain is declared as TComponent and accepts the derived TPlain. First demands a TProbe, which
// the FieldOfOtherClass case uses to provoke an error.
const TClassInfo& ProbeFormInfo()
{
    using published::Field;
    static const TClassInfo info{"TProbeForm",
                                 &TForm::PublishedProperties(),
                                 {},
                                 {Field("First", "TProbe", &TProbeForm::First),
                                  Field("Plain", "TComponent", &TProbeForm::Plain)}};
    return info;
}

class FormReaderTest : public ::testing::Test {
protected:
    // GoogleTest runs this once for each suite, and BadDescriptionTest inherits it. The same
    // classes are thus registered twice in a full run, and RegisterClass has to accept the
    // repetition.
    static void SetUpTestSuite()
    {
        RegisterClass({"TProbe", [](TComponent* o) -> TComponent* { return new TProbe(o); }, &ProbeInfo()});
        // Registered without a class table, unlike TProbe.
        RegisterClass({"TPlain", [](TComponent* o) -> TComponent* { return new TPlain(o); }});
        RegisterClass(TLustrel::ComponentClass());
    }
    // The log is global and would otherwise carry entries over from the previous test.
    void SetUp() override { Log.clear(); }

    // The description of a form holding one probe P; `body` lines start on line 3.
    static std::string OneProbe(const std::string& body)
    {
        // The body has to end with a line break, or its last value would run into the closing
        // "end".
        return "object Root: TProbeForm\n  object P: TProbe\n" + body + "  end\nend\n";
    }

    // Gives null when the component at that index is of another class. The index must be below
    // ComponentCount(), so tests check the count first.
    TProbe* Probe(int index = 0) { return dynamic_cast<TProbe*>(form.Components(index)); }

    // GoogleTest builds a new fixture for each test, so each one starts with an empty form.
    TProbeForm form;
};

// Covers identifiers and property names in a different case (MDTWO, sub.size), a named integer,
// and binary data that spans lines and mixes upper and lower case digits. The Tag value is the
// largest signed 64-bit number, which must arrive without loss.
TEST_F(FormReaderTest, SetsEveryKindOfValue)
{
    ReadForm(OneProbe("    Count = Few\n"
                      "    Flag = true\n"
                      "    Mode = MDTWO\n"
                      "    Styles = [stA, stC]\n"
                      "    Text = 'a'\n"
                      "    Blob = {\n      0102\n      FFfe}\n"
                      "    Tint = clBtnFace\n"
                      "    Sub.Label = 'inner'\n"
                      "    sub.size = 10\n"
                      "    Left = -7\n"
                      "    Tag = $7FFFFFFFFFFFFFFF\n"),
             form, ProbeFormInfo());
    // Sub is an object property and not a component, so P is the only one counted.
    ASSERT_EQ(form.ComponentCount(), 1);
    TProbe* p = Probe();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->Name(), "P");
    EXPECT_EQ(p->Owner(), &form);
    EXPECT_EQ(p->Parent(), &form);
    EXPECT_EQ(p->Count, 3);
    EXPECT_TRUE(p->Flag);
    EXPECT_EQ(p->Mode, 2);
    EXPECT_EQ(p->Styles, 5);
    EXPECT_EQ(p->Blob, (std::vector<uint8_t>{1, 2, 0xFF, 0xFE}));
    EXPECT_EQ(p->Tint, clBtnFace);
    EXPECT_EQ(p->Sub.Label, "inner");
    EXPECT_EQ(p->Sub.Size, 10);
    EXPECT_EQ(p->Left(), -7);
    EXPECT_EQ(p->Tag(), INTPTR_MAX);
    EXPECT_EQ(form.Name(), "Root");
}

// Colours may be written unsigned or signed as long as they fit 32 bits. $FFFFFFFF becomes -1, as
// both have the same bits; -2147483633 is $8000000F, the value of clBtnFace; 4079166 is $3E3E3E.
// The counts include both ends of the range, -5 and 100.
TEST_F(FormReaderTest, ReadsNumbersAndColours)
{
    struct Case {
        std::string text;
        int64_t count;
        TColor tint;
    };
    const Case cases[] = {
        {"Count = -5\n    Tint = 0", -5, 0},
        {"Count = +100\n    Tint = $FFFFFFFF", 100, -1},
        {"Count = $0A\n    Tint = -2147483633", 10, clBtnFace},
        {"Count = -$5\n    Tint = 4079166", -5, 0x3E3E3E},
    };
    for (const Case& c : cases) {
        TProbeForm f;
        ReadForm(OneProbe("    " + c.text + "\n"), f, ProbeFormInfo());
        auto* p = dynamic_cast<TProbe*>(f.Components(0));
        EXPECT_EQ(p->Count, c.count) << c.text;
        EXPECT_EQ(p->Tint, c.tint) << c.text;
    }
}

// Quoted pieces and character codes form one string when they follow each other directly or are
// joined by '+', even across lines. A code is a Unicode code point and is stored as UTF-8: #8226
// becomes the three bytes E2 80 A2 and #128512 becomes four. #1114111 is the highest code point
// there is.
TEST_F(FormReaderTest, JoinsStringsIntoUtf8)
{
    struct Case {
        std::string literal;
        std::string text;
    };
    // Expected strings are split after some \x escapes, because a following hexadecimal digit such
    // as 4 or e would be taken as part of the escape. The case with #0 needs an explicit length,
    // since a plain literal would stop at the null character.
    const Case cases[] = {
        {"''", ""},
        {"'it''s'", "it's"},
        {"'V'#8226'4'#8226", "V\xE2\x80\xA2" "4\xE2\x80\xA2"},
        {"#65#$42'c'", "ABc"},
        {"'a' +\n      'b' + #67", "abC"},
        {"'Gr\xC3\xBC\xC3\x9F" "e'", "Gr\xC3\xBC\xC3\x9F" "e"},
        {"'\xE2\x80\xA2'", "\xE2\x80\xA2"},
        {"#128512", "\xF0\x9F\x98\x80"},
        {"#1114111", "\xF4\x8F\xBF\xBF"},
        {"#0'x'", std::string("\0x", 2)},
    };
    for (const Case& c : cases) {
        TProbeForm f;
        // The Count line after the literal shows that the reader stops exactly at the end of the
        // string and goes on with the next property.
        ReadForm(OneProbe("    Text = " + c.literal + "\n    Count = 1\n"), f, ProbeFormInfo());
        auto* p = dynamic_cast<TProbe*>(f.Components(0));
        EXPECT_EQ(p->Text, c.text) << c.literal;
        EXPECT_EQ(p->Count, 1) << c.literal;
    }
}

// Setters may depend on each other, so the reader must neither sort nor delay them. A has a
// property after its nested object: Inner.Flag is logged between A.Count and A.Mode, and Mode
// still goes to A.
TEST_F(FormReaderTest, AppliesPropertiesInStoredOrderWhileReading)
{
    ReadForm("object Root: TProbeForm\n"
             "  object A: TProbe\n"
             "    Text = 'one'\n"
             "    Count = 2\n"
             "    object Inner: TProbe\n"
             "      Flag = True\n"
             "    end\n"
             "    Mode = mdOne\n"
             "  end\n"
             "  object B: TProbe\n"
             "    Count = 1\n"
             "    Text = 'two'\n"
             "  end\n"
             "end\n",
             form, ProbeFormInfo());
    EXPECT_EQ(Log, (std::vector<std::string>{"A.Text=one (reading)", "A.Count=2 (reading)",
                                             "Inner.Flag=1 (reading)", "A.Mode=1 (reading)",
                                             "B.Count=1 (reading)", "B.Text=two (reading)"}));
    // Nested objects sit on the enclosing control and belong to the form.
    auto* a = dynamic_cast<TProbe*>(form.FindComponent("A"));
    auto* inner = dynamic_cast<TProbe*>(form.FindComponent("Inner"));
    // Ends the test here if either lookup failed, because the next lines dereference both
    // pointers.
    ASSERT_TRUE(a && inner);
    EXPECT_EQ(inner->Parent(), a);
    EXPECT_EQ(inner->Owner(), &form);
    // The reading and loading flags must be gone from nested components too, not just from the
    // form.
    for (int i = 0; i < form.ComponentCount(); ++i) {
        EXPECT_FALSE(form.Components(i)->ComponentState().Contains(csReading));
        EXPECT_FALSE(form.Components(i)->ComponentState().Contains(csLoading));
    }
    EXPECT_FALSE(form.ComponentState().Contains(csReading));
    EXPECT_FALSE(form.ComponentState().Contains(csLoading));
}

// The stored positions can only be met once the siblings exist. A asks for position 2 while it is
// still the only control, so applying it at once could not give the final order C, B, A.
TEST_F(FormReaderTest, PlacesControlsInStoredTabOrderWhateverTheirOrderOfCreation)
{
    ReadForm("object Root: TProbeForm\n"
             "  object A: TProbe\n    TabOrder = 2\n  end\n"
             "  object B: TProbe\n    TabOrder = 1\n  end\n"
             "  object C: TProbe\n    TabOrder = 0\n  end\n"
             "end\n",
             form, ProbeFormInfo());
    ASSERT_EQ(form.ControlCount(), 3);
    EXPECT_EQ(form.Controls(0)->Name(), "C");
    EXPECT_EQ(form.Controls(1)->Name(), "B");
    EXPECT_EQ(form.Controls(2)->Name(), "A");
}

// The description names plain before First and in lower case, while the table lists First before
// Plain. Binding must therefore go by name, ignoring case, and not by position.
TEST_F(FormReaderTest, BindsPublishedFieldsByName)
{
    ReadForm("object Root: TProbeForm\n"
             "  object plain: TPlain\n  end\n"
             "  object First: TProbe\n  end\n"
             "end\n",
             form, ProbeFormInfo());
    EXPECT_EQ(form.First, form.FindComponent("First"));
    EXPECT_EQ(form.Plain, form.FindComponent("plain"));
    // The equality above would also hold if both sides were null.
    EXPECT_NE(form.First, nullptr);
}

// The name becomes part of the test's name. The message is the complete expected text, unless it
// ends in a space: then only the beginning is compared. It must not be empty, as the test looks at
// its last character.
struct BadCase {
    const char* name;
    std::string text;
    std::string message;
};

// GoogleTest finds this by argument-dependent lookup and prints the short name in place of the raw
// bytes of the struct.
void PrintTo(const BadCase& c, std::ostream* os)
{
    *os << c.name;
}

class BadDescriptionTest : public FormReaderTest, public ::testing::WithParamInterface<BadCase> {};

std::string WithProbe(const std::string& body)
{
    return "object Root: TProbeForm\n  object P: TProbe\n" + body + "  end\nend\n";
}

const BadCase kBadCases[] = {
    {"UnknownClass", "object Root: TProbeForm\n  object X: TNoSuch\n  end\nend\n", "X, line 2: Class TNoSuch not found"},
    {"UnknownProperty", "object Root: TProbeForm\n  Colour = 5\nend\n", "Root.Colour, line 2: Property Colour does not exist"},
    {"UnknownSubProperty", WithProbe("    Sub.Nope = 1\n"), "P.Sub.Nope, line 3: Property Nope does not exist"},
    {"DotOnPlainProperty", WithProbe("    Text.Length = 1\n"), "P.Text.Length, line 3: Property Text has no sub-properties"},
    {"BooleanGivenNumber", WithProbe("    Flag = 1\n"), "P.Flag, line 3: Invalid property value: True or False expected"},
    {"IntegerGivenString", WithProbe("    Count = 'x'\n"), "P.Count, line 3: Invalid property value: an integer expected"},
    {"StringGivenIdent", WithProbe("    Text = abc\n"), "P.Text, line 3: Invalid property value: a string expected"},
    {"BinaryGivenSet", WithProbe("    Blob = []\n"), "P.Blob, line 3: Invalid property value: binary data expected"},
    {"IntegerOutOfRange", WithProbe("    Count = 101\n"), "P.Count, line 3: 101 is out of range (-5..100)"},
    {"SubIntegerOutOfRange", WithProbe("    Sub.Size = -1\n"), "P.Sub.Size, line 3: -1 is out of range (0..10)"},
    {"UnknownEnumMember", WithProbe("    Mode = mdThree\n"),
     "P.Mode, line 3: Invalid property value 'mdThree': one of mdOne, mdTwo expected"},
    {"UnknownSetElement", WithProbe("    Styles = [stA, stX]\n"),
     "P.Styles, line 3: Invalid set element 'stX': one of stA, stB, stC expected"},
    {"UnknownColour", WithProbe("    Tint = clNoSuch\n"), "P.Tint, line 3: Invalid property value 'clNoSuch'"},
    {"ColourTooLarge", WithProbe("    Tint = $100000000\n"), "P.Tint, line 3: 4294967296 is out of range (-2147483648..4294967295)"},
    {"ObjectGivenValue", WithProbe("    Sub = 1\n"), "P.Sub, line 3: Property Sub is an object: set its own properties"},
    {"EventHandler", WithProbe("    OnPing = PingClick\n"), "P.OnPing, line 3: No published method PingClick for event OnPing"},
    {"SetterRaises", WithProbe("    Count = 1\n    Fail = 'this'\n"), "P.Fail, line 4: probe refused this"},
    {"MissingEquals", WithProbe("    Count 5\n"), "P.Count, line 3: '=' expected"},
    {"MissingValue", "object Root: TProbeForm\n  Caption =", "Root.Caption, line 2: value expected but the text ends"},
    {"UnterminatedString", WithProbe("    Text = 'abc\n"), "P.Text, line 3: Unterminated string"},
    {"CodeAboveUnicode", WithProbe("    Text = #1114112\n"), "P.Text, line 3: character code above $10FFFF"},
    {"HugeCode", WithProbe("    Text = #99999999999999999999999\n"), "P.Text, line 3: character code above $10FFFF"},
    {"SurrogateCode", WithProbe("    Text = #55296\n"), "P.Text, line 3: character code 55296 is a surrogate"},
    {"EmptyCode", WithProbe("    Text = 'a'#\n"), "P.Text, line 3: character code expected after '#'"},
    {"InvalidUtf8", WithProbe("    Text = 'a\xC3('\n"), "P.Text, line 3: Invalid UTF-8 in string"},
    {"EncodedSurrogate", WithProbe("    Text = '\xED\xA0\x80'\n"), "P.Text, line 3: Invalid UTF-8 in string"},
    {"PlusWithoutString", WithProbe("    Text = 'a' +\n    Count = 1\n"), "P.Text, line 4: string expected after '+'"},
    {"OddHexDigits", WithProbe("    Blob = {ABC}\n"), "P.Blob, line 3: Invalid binary data: odd number of hexadecimal digits"},
    {"NonHexDigit", WithProbe("    Blob = {AZ}\n"), "P.Blob, line 3: Invalid binary data: hexadecimal digits expected"},
    {"UnterminatedBinary", "object Root: TProbeForm\n  object P: TProbe\n    Blob = {AB\n      CD",
     "P.Blob, line 4: Unterminated binary data"},
    {"NumberTooLarge", WithProbe("    Count = 9223372036854775808\n"), "P.Count, line 3: Number too large"},
    {"HexTooLarge", WithProbe("    Count = $10000000000000000\n"), "P.Count, line 3: Number too large"},
    {"NotAnInteger", WithProbe("    Count = 1.5\n"), "P.Count, line 3: Invalid number (only integers are supported)"},
    {"SignWithoutDigits", WithProbe("    Count = -\n"), "P.Count, line 3: Invalid number"},
    {"UnclosedSet", WithProbe("    Styles = [stA stB]\n"), "P.Styles, line 3: ',' or ']' expected in set"},
    {"List", WithProbe("    Text = ('a')\n"), "P.Text, line 3: lists and collections are not supported"},
    {"MissingEnd", "object Root: TProbeForm\n  object P: TProbe\n    Count = 1\n", "P, line 4: 'end' expected but the text ends"},
    {"TextAfterEnd", "object Root: TProbeForm\nend\nobject", "line 3: end of text expected after the last 'end'"},
    {"NoObject", "form Root: TProbeForm\nend\n", "line 1: 'object' expected"},
    {"Inherited", "inherited Root: TProbeForm\nend\n", "line 1: only 'object' descriptions are supported"},
    {"MissingColon", "object Root TProbeForm\nend\n", "line 1: ':' expected"},
    {"WrongRootClass", "object Root: TOther\nend\n", "Root, line 1: the description is of class TOther, not TProbeForm"},
    {"DuplicateName", "object Root: TProbeForm\n  object P: TProbe\n  end\n  object p: TProbe\n  end\nend\n",
     "p, line 4: A component named p already exists"},
    {"InvalidName", WithProbe("    Name = '1st'\n"), "P.Name, line 3: '1st' is not a valid component name"},
    {"FieldOfOtherClass", "object Root: TProbeForm\n  object P: TProbe\n  end\n  object First: TPlain\n  end\nend\n",
     "First, line 4: field First of TProbeForm needs a TProbe"},
    {"TabOrderOutOfRange", WithProbe("    TabOrder = -2\n"), "P.TabOrder, line 3: -2 is out of range (-1..32767)"},
    {"SizeBeyondAnySurface", WithProbe("    Width = 40000\n"), "P.Width, line 3: 40000 is out of range (-32767..32767)"},
    {"GradientRangeError",
     "object Root: TProbeForm\n  object Lustrel3: TLustrel\n    Left = 8\n"
     "    NormalGradient.StoredString = 'V'#8226'2'#8226'0'#8226'255'#8226\n  end\nend\n",
     "Lustrel3.NormalGradient.StoredString, line 4: Range check error"},
    {"GradientConvertError",
     "object Root: TProbeForm\n  object Lustrel3: TLustrel\n"
     "    HoverGradient.StoredString = 'V'#8226'x'#8226\n  end\nend\n",
     "Lustrel3.HoverGradient.StoredString, line 3: 'x' is not a valid integer value"},
    {"LustrelEnumeration",
     "object Root: TProbeForm\n  object Lustrel1: TLustrel\n    EffectStyle = esFade\n  end\nend\n",
     "Lustrel1.EffectStyle, line 3: Invalid property value 'esFade': one of esPerspective, esRevers, esZoom, esSine "
     "expected"},
    {"LustrelIcon",
     "object Root: TProbeForm\n  object Lustrel8: TLustrel\n    Icon.Data = {0454426D70}\n  end\nend\n",
     "Lustrel8.Icon.Data, line 3: "},
};

// A failed read has to be undone as a whole. In the DuplicateName case the first P was read
// correctly, yet it must disappear together with the second.
TEST_P(BadDescriptionTest, RaisesNamingComponentPropertyAndLineAndKeepsNothing)
{
    const BadCase& c = GetParam();
    try {
        ReadForm(c.text, form, ProbeFormInfo());
        // Reached only when ReadForm returns normally. An exception of another type is not caught
        // here and fails the test by itself.
        ADD_FAILURE() << "no exception";
    } catch (const EReadError& e) {
        // For the icon only the position is fixed; the reason after it is left open.
        if (c.message.back() == ' ') EXPECT_EQ(e.Message().substr(0, c.message.size()), c.message);
        else EXPECT_EQ(e.Message(), c.message);
    }
    EXPECT_EQ(form.ComponentCount(), 0);
    EXPECT_EQ(form.ControlCount(), 0);
    // A field bound before the error would otherwise point to a component that has been freed.
    EXPECT_EQ(form.First, nullptr);
    EXPECT_EQ(form.Plain, nullptr);
    EXPECT_FALSE(form.ComponentState().Contains(csReading));
    EXPECT_FALSE(form.ComponentState().Contains(csLoading));
}

// GoogleTest requires these names to be unique and to consist of letters, digits and underscores,
// so a new table entry has to follow that.
INSTANTIATE_TEST_SUITE_P(Descriptions, BadDescriptionTest, ::testing::ValuesIn(kBadCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The type is kept, so callers can still tell foreign errors from EReadError, but the half-read
// probe is removed all the same.
TEST_F(FormReaderTest, LetsOtherExceptionsThroughAfterCleaningUp)
{
    EXPECT_THROW(ReadForm(OneProbe("    Fail = 'std'\n"), form, ProbeFormInfo()), std::runtime_error);
    EXPECT_EQ(form.ComponentCount(), 0);
}

TEST_F(FormReaderTest, RefusesDeepNestingWithoutRecursingIntoIt)
{
    std::string text = "object Root: TProbeForm\n";
    for (int i = 0; i < 10000; ++i) text += "object P" + std::to_string(i) + ": TProbe\n";
    try {
        ReadForm(text, form, ProbeFormInfo());
        ADD_FAILURE() << "no exception";
    } catch (const EReadError& e) {
        EXPECT_EQ(e.Message(), "P32, line 34: objects are nested too deeply");
    }
    EXPECT_EQ(form.ComponentCount(), 0);
}

// The undo removes only what this read created. Own belongs to the form beforehand and must
// survive the range error that Count = 1000 raises.
TEST_F(FormReaderTest, KeepsComponentsThatWereThereBefore)
{
    auto* own = new TPlain(&form);
    own->SetName("Own");
    EXPECT_THROW(ReadForm(OneProbe("    Count = 1000\n"), form, ProbeFormInfo()), EReadError);
    ASSERT_EQ(form.ComponentCount(), 1);
    EXPECT_EQ(form.Components(0), own);
}

} // namespace
