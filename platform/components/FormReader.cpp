/*
 * Builds a form's component tree from its text description in one recursive pass. ReadBody loops
 * over an object's properties and nested objects; ReadChild creates a component and returns to
 * ReadBody for its contents; a property's value goes through ReadValue, Check and Apply. Deferred
 * values and the root's fields wait until the whole tree exists. The reading methods share one
 * position and line count, so they have to be called in the order of the text. An exception on the
 * way deletes the components created so far.
 */
#include <lustrel/components/FormReader.h>

#include <lustrel/windows/Controls.h>
#include <lustrel/components/Registry.h>
#include <lustrel/system/SysUtils.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace lustrel {

namespace {

// Nested objects deeper than this are refused rather than recursed into.
constexpr int MaxDepth = 32;

// A value as its syntax shows it, before it is matched with the property's type; Kind tells which
// other member holds it. True and False arrive as Ident, and Check tells them from other names.
struct TParsedValue {
    enum TKind { Integer, Ident, String, Set, Binary } Kind = Integer;
    int64_t Number = 0;
    std::string Text;
    std::vector<std::string> Elements;
    std::vector<uint8_t> Bytes;
};

bool IsIdentStart(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool IsIdentChar(char c)
{
    return IsIdentStart(c) || (c >= '0' && c <= '9');
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string Describe(TTypeKind kind)
{
    switch (kind) {
    case TTypeKind::Integer: return "an integer";
    case TTypeKind::Boolean: return "True or False";
    case TTypeKind::Enumeration: return "an identifier";
    case TTypeKind::Set: return "a set";
    case TTypeKind::String: return "a string";
    case TTypeKind::Binary: return "binary data";
    case TTypeKind::Color: return "a colour";
    case TTypeKind::Object: return "the object's own properties";
    case TTypeKind::Event: return "a method";
    }
    return "a value";
}

std::string Names(const std::vector<TIdent>& idents)
{
    std::string names;
    for (const TIdent& i : idents) names += (names.empty() ? "" : ", ") + std::string(i.Name);
    return names;
}

class TFormReader {
public:
    TFormReader(std::string_view text, TComponent& root, const TClassInfo& rootClass, const TReadObserver& observer,
                TFormOutline* outline)
        : FText(text), FRoot(root), FRootClass(rootClass), FObserver(observer), FOutline(outline)
    {
    }

    void Read();

private:
    // A checked value held back until the objects exist. It carries its own copy of the place for
    // error messages, because the reader's position has moved on when Read applies it.
    struct TDeferred {
        TPersistent* Instance;
        const TPropInfo* Property;
        TPropValue Value;
        std::string Component, Path;
        int Line;
    };

    [[noreturn]] void Fail(const std::string& component, const std::string& property, int line,
                           const std::string& message) const;
    [[noreturn]] void Fail(const std::string& message) const { Fail(FComponent, FProperty, FLine, message); }

    bool AtEnd() const { return FPos >= FText.size(); }
    // Past the end this gives '\0', which starts no token, so callers can look ahead without
    // testing bounds. AtEnd tells the end from a real '\0' in the text.
    char Peek(size_t ahead = 0) const { return FPos + ahead < FText.size() ? FText[FPos + ahead] : '\0'; }
    void SkipBlanks();
    std::string ReadIdent(const char* what);
    bool AtKeyword(std::string_view keyword) const;
    void Expect(char c);

    void ReadObjectHeader(std::string& name, std::string& className);
    void ReadBody(TComponent& component, const TClassInfo& info, int depth, size_t object);
    void ReadChild(TComponent& container, int depth);
    void ReadProperty(TComponent& component, const TClassInfo& info, size_t object);
    size_t OutlineObject(const std::string& name, const std::string& className, size_t begin, int line, int depth);

    TParsedValue ReadValue();
    int64_t ReadNumber();
    std::string ReadString();
    void ReadStringPieces(std::string& text);
    std::vector<std::string> ReadSet();
    std::vector<uint8_t> ReadBinary();

    TPropValue Check(const TPropInfo& property, const TParsedValue& value, const std::string& component,
                     const std::string& path, int line) const;
    void Apply(TPersistent& instance, const TPropInfo& property, const TPropValue& value, const std::string& component,
               const std::string& path, int line) const;
    void BindFields();
    void Rollback();

    std::string_view FText;
    size_t FPos = 0;
    int FLine = 1;
    // Where the reader is, for messages.
    std::string FComponent, FProperty;

    TComponent& FRoot;
    const TClassInfo& FRootClass;
    const TReadObserver& FObserver;
    // FCreated and FCreatedLines grow together, so one index serves both.
    std::vector<TComponent*> FCreated; // in creation order
    std::vector<int> FCreatedLines;    // where each was described
    std::vector<TDeferred> FDeferred;
    TFormOutline* FOutline;
};

// Returns an index rather than a pointer, because nested objects make the vector grow and may move
// its elements. ReadBody fills in EndKeyword later. Without an outline, the 0 returned is not
// used.
size_t TFormReader::OutlineObject(const std::string& name, const std::string& className, size_t begin, int line,
                                  int depth)
{
    if (!FOutline) return 0;
    FOutline->Objects.push_back({name, className, begin, 0, line, depth});
    return FOutline->Objects.size() - 1;
}

void TFormReader::Fail(const std::string& component, const std::string& property, int line,
                       const std::string& message) const
{
    std::string where = component;
    if (!property.empty()) where += (where.empty() ? "" : ".") + property;
    where += (where.empty() ? "line " : ", line ") + std::to_string(line);
    throw EReadError(where + ": " + message);
}

// The only place that counts lines. This works because no other step passes a line break: a quoted
// string fails at one, and binary data and joined strings skip theirs through here.
void TFormReader::SkipBlanks()
{
    while (!AtEnd()) {
        const char c = Peek();
        if (c == '\n') ++FLine;
        else if (c != ' ' && c != '\t' && c != '\r') break;
        ++FPos;
    }
}

std::string TFormReader::ReadIdent(const char* what)
{
    SkipBlanks();
    if (!IsIdentStart(Peek())) Fail(std::string(what) + " expected");
    const size_t start = FPos;
    while (IsIdentChar(Peek())) ++FPos;
    return std::string(FText.substr(start, FPos - start));
}

// Matches whole words in any case, so a property called EndColor is not taken for 'end'. Nothing
// is consumed; callers add the keyword's length to FPos themselves.
bool TFormReader::AtKeyword(std::string_view keyword) const
{
    if (FText.size() - FPos < keyword.size() || !SameText(FText.substr(FPos, keyword.size()), keyword)) return false;
    return !IsIdentChar(Peek(keyword.size()));
}

void TFormReader::Expect(char c)
{
    SkipBlanks();
    if (Peek() != c) Fail(std::string("'") + c + "' expected");
    ++FPos;
}

void TFormReader::Read()
{
    FRoot.SetComponentState(csLoading, true);
    FRoot.SetComponentState(csReading, true);
    try {
        // A UTF-8 byte order mark is passed over but still counts in the outline's positions,
        // which are byte offsets into the whole text.
        if (FText.substr(0, 3) == "\xEF\xBB\xBF") FPos = 3;
        SkipBlanks();
        if (FOutline) *FOutline = {};
        const size_t begin = FPos;
        const int line = FLine;
        std::string name, className;
        ReadObjectHeader(name, className);
        FComponent = name;
        const size_t object = OutlineObject(name, className, begin, line, 0);
        if (!SameText(className, FRootClass.Name))
            Fail("the description is of class " + className + ", not " + FRootClass.Name);
        try {
            SetComponentName(FRoot, name);
        } catch (const Exception& error) {
            Fail(error.Message());
        }
        if (FObserver.Object) FObserver.Object(FRoot, className);
        ReadBody(FRoot, FRootClass, 0, object);
        SkipBlanks();
        FComponent.clear();
        if (!AtEnd()) Fail("end of text expected after the last 'end'");

        // Positions among siblings, lowest first.
        std::stable_sort(FDeferred.begin(), FDeferred.end(),
                         [](const TDeferred& a, const TDeferred& b) { return a.Value.Ordinal < b.Value.Ordinal; });
        // Entries with equal ordinals keep the order of the text, as the sort is stable. Fields
        // are bound last but inside the try, so a field of the wrong type also undoes the form.
        for (const TDeferred& d : FDeferred) Apply(*d.Instance, *d.Property, d.Value, d.Component, d.Path, d.Line);
        BindFields();
    } catch (...) {
        Rollback();
        throw;
    }
    // The created components stay in csLoading until deferred values and fields are done, although
    // each left csReading at its own 'end'.
    for (TComponent* c : FCreated) c->SetComponentState(csLoading, false);
    FRoot.SetComponentState(csReading, false);
    FRoot.SetComponentState(csLoading, false);
}

// Deletes what was created, then sets the root's fields to null so that none points at a deleted
// component. The root itself stays, with the values already set on it.
void TFormReader::Rollback()
{
    // Newest first, so that controls go before the controls they sit on.
    for (auto it = FCreated.rbegin(); it != FCreated.rend(); ++it) delete *it;
    FCreated.clear();
    for (const TClassInfo* c = &FRootClass; c; c = c->Parent)
        for (const TFieldInfo& f : c->Fields) f.Bind(FRoot, nullptr);
    FRoot.SetComponentState(csReading, false);
    FRoot.SetComponentState(csLoading, false);
}

void TFormReader::ReadObjectHeader(std::string& name, std::string& className)
{
    SkipBlanks();
    if (AtKeyword("inherited") || AtKeyword("inline")) Fail("only 'object' descriptions are supported");
    if (!AtKeyword("object")) Fail("'object' expected");
    FPos += 6;
    name = ReadIdent("component name");
    Expect(':');
    className = ReadIdent("class name");
}

// Reads up to and including the 'end' that matches a header already read. Whatever is not a
// keyword has to be a property, so a property cannot be called end, object, inherited or inline.
void TFormReader::ReadBody(TComponent& component, const TClassInfo& info, int depth, size_t object)
{
    for (;;) {
        SkipBlanks();
        FProperty.clear();
        if (AtEnd()) Fail("'end' expected but the text ends");
        if (AtKeyword("end")) {
            if (FOutline) FOutline->Objects[object].EndKeyword = FPos;
            FPos += 3;
            return;
        }
        // The two unsupported keywords go to ReadChild as well, so that ReadObjectHeader can
        // refuse them by name.
        if (AtKeyword("object") || AtKeyword("inherited") || AtKeyword("inline")) {
            ReadChild(component, depth + 1);
            FComponent = component.Name();
        } else {
            ReadProperty(component, info, object);
        }
    }
}

void TFormReader::ReadChild(TComponent& container, int depth)
{
    std::string name, className;
    const int line = FLine;
    const size_t begin = FPos;
    ReadObjectHeader(name, className);
    FComponent = name;
    const size_t object = OutlineObject(name, className, begin, line, depth);
    // The root has depth 0, so 32 levels below it are read and the 33rd fails. This bounds the
    // recursion between ReadBody and ReadChild.
    if (depth > MaxDepth) Fail("objects are nested too deeply");
    const TComponentClass* componentClass = FindClass(className);
    if (!componentClass || !componentClass->Create) Fail(name, "", line, "Class " + className + " not found");

    TComponent* component = nullptr;
    // Room is made before Create runs, so that recording the new component cannot throw and leave
    // one that Rollback does not know of.
    FCreated.reserve(FCreated.size() + 1);
    FCreatedLines.reserve(FCreated.size() + 1);
    try {
        // The root owns every object, however deeply nested; nesting decides only the parent, and
        // only where both sides are a TWinControl.
        component = componentClass->Create(&FRoot);
        if (!component) Fail(name, "", line, "Class " + className + " made no component");
        // Owned by the root, and until the description is read also by the reader.
        FCreated.push_back(component);
        FCreatedLines.push_back(line);
        component->SetComponentState(csLoading, true);
        SetComponentName(*component, name);
        auto* control = dynamic_cast<TWinControl*>(component);
        if (auto* parent = dynamic_cast<TWinControl*>(&container); control && parent) control->SetParent(parent);
    } catch (const EReadError&) {
        // Raised by Fail above, so the message already names its place; the next handler would add
        // it a second time.
        throw;
    } catch (const Exception& error) {
        Fail(name, "", line, error.Message());
    }
    if (FObserver.Object) FObserver.Object(*component, className);

    const TClassInfo& info = componentClass->Properties ? *componentClass->Properties : ComponentClassInfo();
    component->SetComponentState(csReading, true);
    ReadBody(*component, info, depth, object);
    component->SetComponentState(csReading, false);
}

void TFormReader::ReadProperty(TComponent& component, const TClassInfo& info, size_t object)
{
    const int line = FLine;
    const size_t begin = FPos;
    std::string path = ReadIdent("property name");
    while (Peek() == '.' && IsIdentStart(Peek(1))) {
        ++FPos;
        path += '.' + ReadIdent("property name");
    }
    FProperty = path;
    Expect('=');
    // The value is read before the name is looked up, so a syntax error in it is reported ahead of
    // an unknown property.
    const TParsedValue value = ReadValue();
    if (FOutline) {
        // A string's reader looks past the blanks after it for a '+'; no value ends in a blank.
        size_t end = FPos;
        while (end > begin && (FText[end - 1] == ' ' || FText[end - 1] == '\t' || FText[end - 1] == '\r' ||
                               FText[end - 1] == '\n'))
            --end;
        FOutline->Properties.push_back({object, path, begin, end, line});
    }

    // Walk the dotted name down through the sub-objects.
    TPersistent* instance = &component;
    const TClassInfo* classInfo = &info;
    const TPropInfo* property = nullptr;
    size_t from = 0;
    // For Font.Color the first turn takes Font (dot at 4), moves instance and classInfo to the
    // sub-object and sets from to 5. The second finds no further dot and stops with the property
    // Color of that sub-object.
    for (;;) {
        const size_t dot = path.find('.', from);
        const std::string part = path.substr(from, dot == std::string::npos ? std::string::npos : dot - from);
        property = classInfo ? classInfo->FindProperty(part) : nullptr;
        if (!property) Fail(component.Name(), path, line, "Property " + part + " does not exist");
        if (dot == std::string::npos) break;
        if (property->Kind != TTypeKind::Object || !property->Object)
            Fail(component.Name(), path, line, "Property " + part + " has no sub-properties");
        try {
            instance = property->Object(*instance);
        } catch (const Exception& error) {
            Fail(component.Name(), path, line, error.Message());
        }
        if (!instance) Fail(component.Name(), path, line, "Property " + part + " holds no object");
        classInfo = property->ObjectClass;
        from = dot + 1;
    }

    const TPropValue checked = Check(*property, value, component.Name(), path, line);
    // The observer sees values in the order of the text, deferred ones included, after the check
    // but before they are set.
    if (FObserver.Property) FObserver.Property(component, path, *property, checked);
    if (property->Deferred) FDeferred.push_back({instance, property, checked, component.Name(), path, line});
    else Apply(*instance, *property, checked, component.Name(), path, line);
}

// Needs a property with a setter, which Check has made sure of. An error from the setter becomes a
// read error at the place passed in; for a deferred value that is not where the reader stands.
void TFormReader::Apply(TPersistent& instance, const TPropInfo& property, const TPropValue& value,
                        const std::string& component, const std::string& path, int line) const
{
    try {
        property.Set(instance, value);
    } catch (const Exception& error) {
        Fail(component, path, line, error.Message());
    }
}

// Converts a parsed value to the form the setter takes, without touching the component, so a bad
// value throws before this property is changed.
TPropValue TFormReader::Check(const TPropInfo& property, const TParsedValue& value, const std::string& component,
                              const std::string& path, int line) const
{
    // This lambda is not marked [[noreturn]], but it always throws. Code after fail or wrongKind
    // relies on that, as when found is dereferenced after a null test.
    const auto fail = [&](const std::string& message) { Fail(component, path, line, message); };
    auto wrongKind = [&] { fail("Invalid property value: " + Describe(property.Kind) + " expected"); };
    auto ident = [&](const std::vector<TIdent>& idents, const std::string& name) -> const TIdent* {
        auto it = std::find_if(idents.begin(), idents.end(), [&](const TIdent& i) { return SameText(i.Name, name); });
        return it == idents.end() ? nullptr : &*it;
    };

    TPropValue checked;
    switch (property.Kind) {
    case TTypeKind::Integer:
    case TTypeKind::Color: {
        const std::vector<TIdent>& idents = property.Kind == TTypeKind::Color ? ColorIdents() : property.Idents;
        if (value.Kind == TParsedValue::Ident) {
            const TIdent* found = ident(idents, value.Text);
            if (!found) fail("Invalid property value '" + value.Text + "'");
            checked.Ordinal = found->Value;
        } else if (value.Kind == TParsedValue::Integer) {
            // Both limits are allowed: with Min 0 and Max 100, 100 passes and 101 gives "101 is
            // out of range (0..100)". Values given by name skip this test.
            if (value.Number < property.Min || value.Number > property.Max)
                fail(std::to_string(value.Number) + " is out of range (" + std::to_string(property.Min) + ".." +
                     std::to_string(property.Max) + ")");
            checked.Ordinal = value.Number;
        } else {
            wrongKind();
        }
        break;
    }
    case TTypeKind::Boolean:
        if (value.Kind != TParsedValue::Ident) wrongKind();
        if (SameText(value.Text, "True")) checked.Ordinal = 1;
        else if (!SameText(value.Text, "False")) wrongKind();
        break;
    case TTypeKind::Enumeration: {
        if (value.Kind != TParsedValue::Ident) wrongKind();
        const TIdent* found = ident(property.Idents, value.Text);
        if (!found)
            fail("Invalid property value '" + value.Text + "': one of " + Names(property.Idents) + " expected");
        checked.Ordinal = found->Value;
        break;
    }
    case TTypeKind::Set:
        if (value.Kind != TParsedValue::Set) wrongKind();
        for (const std::string& element : value.Elements) {
            const TIdent* found = ident(property.Idents, element);
            if (!found) fail("Invalid set element '" + element + "': one of " + Names(property.Idents) + " expected");
            // Ident values serve as bit masks here: elements with the values 1 and 4 give 5, and
            // naming one twice changes nothing.
            checked.Ordinal |= found->Value;
        }
        break;
    case TTypeKind::String:
        if (value.Kind != TParsedValue::String) wrongKind();
        checked.Text = value.Text;
        break;
    case TTypeKind::Binary:
        if (value.Kind != TParsedValue::Binary) wrongKind();
        checked.Bytes = value.Bytes;
        break;
    case TTypeKind::Object:
        // Neither of the last two kinds takes a value from the text. Fail is called directly
        // because its [[noreturn]] shows that control does not run on into the next case.
        Fail(component, path, line, "Property " + property.Name + " is an object: set its own properties");
    case TTypeKind::Event:
        Fail(component, path, line, "No published method " + (value.Kind == TParsedValue::Ident ? value.Text : std::string("?")) +
             " for event " + property.Name);
    }
    // Tested last, so a value of the wrong kind is reported before the property being read-only.
    if (!property.Set) Fail(component, path, line, "Property " + property.Name + " is read-only");
    return checked;
}

// Goes from the root's class up through its parents and gives each field the root's component of
// that name, or null if there is none. Bind has to accept null, because the error path below uses
// match.
void TFormReader::BindFields()
{
    for (const TClassInfo* c = &FRootClass; c; c = c->Parent) {
        for (const TFieldInfo& field : c->Fields) {
            TComponent* match = nullptr;
            for (int i = 0; i < FRoot.ComponentCount() && !match; ++i)
                if (SameText(FRoot.Components(i)->Name(), field.Name)) match = FRoot.Components(i);
            if (field.Bind(FRoot, match)) continue;
            const auto created = std::find(FCreated.begin(), FCreated.end(), match);
            // A component that was on the root before reading has no recorded line, so the
            // reader's current one is used.
            const int line = created == FCreated.end() ? FLine : FCreatedLines[size_t(created - FCreated.begin())];
            Fail(match->Name(), "", line,
                 "field " + field.Name + " of " + FRootClass.Name + " needs a " + field.ClassName);
        }
    }
}

// Values ------------------------------------------------------------------------------------------------------

TParsedValue TFormReader::ReadValue()
{
    SkipBlanks();
    TParsedValue value;
    // The first character alone decides the kind, and the method chosen starts on that same
    // character.
    const char c = Peek();
    if (c == '-' || c == '+' || c == '$' || (c >= '0' && c <= '9')) {
        value.Kind = TParsedValue::Integer;
        value.Number = ReadNumber();
    } else if (IsIdentStart(c)) {
        value.Kind = TParsedValue::Ident;
        value.Text = ReadIdent("identifier");
    } else if (c == '\'' || c == '#') {
        value.Kind = TParsedValue::String;
        value.Text = ReadString();
    } else if (c == '[') {
        value.Kind = TParsedValue::Set;
        value.Elements = ReadSet();
    } else if (c == '{') {
        value.Kind = TParsedValue::Binary;
        value.Bytes = ReadBinary();
    } else if (c == '(' || c == '<') {
        Fail("lists and collections are not supported");
    } else {
        Fail(AtEnd() ? "value expected but the text ends" : "Invalid property value");
    }
    return value;
}

// Takes an optional sign, then decimal digits, or '$' and hexadecimal ones: -$1F builds the
// magnitude 1 * 16 + 15 = 31 and returns -31.
int64_t TFormReader::ReadNumber()
{
    bool negative = false;
    if (Peek() == '-' || Peek() == '+') negative = FText[FPos++] == '-';
    const bool hex = Peek() == '$';
    if (hex) ++FPos;
    const int base = hex ? 16 : 10;
    const auto digit = [&](char ch) { return hex ? HexValue(ch) : (ch >= '0' && ch <= '9' ? ch - '0' : -1); };
    if (digit(Peek()) < 0) Fail("Invalid number");
    // Magnitudes up to 2^63 fit; -2^63 is the one value that needs the last of them.
    uint64_t magnitude = 0;
    const uint64_t limit = uint64_t{1} << 63;
    for (int d; (d = digit(Peek())) >= 0; ++FPos) {
        // The test comes before the multiplication, so nothing overflows. In decimal, at magnitude
        // 922337203685477580, a digit 8 passes and reaches exactly 2^63; a digit 9 lowers the
        // quotient to 922337203685477579 and fails.
        if (magnitude > (limit - uint64_t(d)) / uint64_t(base)) Fail("Number too large");
        magnitude = magnitude * uint64_t(base) + uint64_t(d);
    }
    // Digits that run into a letter or a dot are refused here, so 1.5 is not read as 1 with a
    // stray rest.
    if (IsIdentChar(Peek()) || Peek() == '.') Fail("Invalid number (only integers are supported)");
    if (!negative && magnitude == limit) Fail("Number too large");
    // Negation in unsigned arithmetic wraps, so 2^63 becomes the lowest int64_t without signed
    // overflow.
    return negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
}

// Joins pieces across '+', also over line breaks: 'ab' + 'c' gives abc. A '+' with no string after
// it is an error.
std::string TFormReader::ReadString()
{
    std::string text;
    for (;;) {
        ReadStringPieces(text);
        SkipBlanks();
        if (Peek() != '+') return text;
        ++FPos;
        SkipBlanks();
        if (Peek() != '\'' && Peek() != '#') Fail("string expected after '+'");
    }
}

// Quoted runs and #codes, with nothing between them.
void TFormReader::ReadStringPieces(std::string& text)
{
    // Runs and codes may follow each other in any order: 'It''s'#33 gives It, one quote for the
    // doubled pair, s, and then an exclamation mark for code 33.
    for (;;) {
        if (Peek() == '\'') {
            ++FPos;
            for (;;) {
                if (AtEnd() || Peek() == '\n' || Peek() == '\r') Fail("Unterminated string");
                const char ch = Peek();
                if (ch == '\'') {
                    if (Peek(1) != '\'') break;
                    text += '\'';
                    FPos += 2;
                    continue;
                }
                const TUtf8Char character = DecodeUtf8(FText.substr(FPos));
                if (!character.Valid) Fail("Invalid UTF-8 in string");
                text.append(FText.substr(FPos, character.Length));
                FPos += character.Length;
            }
            ++FPos;
        } else if (Peek() == '#') {
            ++FPos;
            const bool hex = Peek() == '$';
            if (hex) ++FPos;
            const auto digit = [&](char ch) { return hex ? HexValue(ch) : (ch >= '0' && ch <= '9' ? ch - '0' : -1); };
            if (digit(Peek()) < 0) Fail("character code expected after '#'");
            uint32_t code = 0;
            for (int d; (d = digit(Peek())) >= 0; ++FPos) {
                code = code * (hex ? 16 : 10) + uint32_t(d);
                // Testing after every digit also prevents overflow: the largest code let through,
                // 1114111, times 16 plus 15 is 17825791, far below 2^32.
                if (code > 0x10FFFF) Fail("character code above $10FFFF");
            }
            // These values are halves of UTF-16 pairs and have no valid UTF-8 form.
            if (code >= 0xD800 && code <= 0xDFFF) Fail("character code " + std::to_string(code) + " is a surrogate");
            AppendUtf8(text, code);
        } else {
            return;
        }
    }
}

// Checks syntax only: names are kept as written, duplicates included, and Check looks them up. A
// comma needs a name after it, so [a,] fails in ReadIdent.
std::vector<std::string> TFormReader::ReadSet()
{
    std::vector<std::string> elements;
    ++FPos; // '['
    SkipBlanks();
    if (Peek() == ']') {
        ++FPos;
        return elements;
    }
    for (;;) {
        elements.push_back(ReadIdent("set element"));
        SkipBlanks();
        if (Peek() == ']') break;
        if (Peek() != ',') Fail("',' or ']' expected in set");
        ++FPos;
    }
    ++FPos;
    return elements;
}

std::vector<uint8_t> TFormReader::ReadBinary()
{
    std::vector<uint8_t> bytes;
    ++FPos; // '{'
    // The first digit of a pair waits in high, where -1 means that none is waiting. Blanks may
    // fall even inside a pair: {1 F} keeps 1, then stores 1 << 4 | 15 = 31.
    int high = -1;
    for (;;) {
        SkipBlanks();
        if (AtEnd()) Fail("Unterminated binary data");
        const char ch = FText[FPos++];
        if (ch == '}') break;
        const int d = HexValue(ch);
        if (d < 0) Fail("Invalid binary data: hexadecimal digits expected");
        if (high < 0) {
            high = d;
        } else {
            bytes.push_back(static_cast<uint8_t>(high << 4 | d));
            high = -1;
        }
    }
    if (high >= 0) Fail("Invalid binary data: odd number of hexadecimal digits");
    return bytes;
}

} // namespace

// The outline is built in a local and moved out only after Read has returned, so a failed read
// leaves the caller's outline as it was. A null outline turns the recording off.
void ReadForm(std::string_view text, TComponent& root, const TClassInfo& rootClass, const TReadObserver& observer,
              TFormOutline* outline)
{
    TFormOutline found;
    TFormReader(text, root, rootClass, observer, outline ? &found : nullptr).Read();
    if (outline) *outline = std::move(found);
}

} // namespace lustrel
