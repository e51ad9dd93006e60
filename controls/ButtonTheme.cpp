/*
 * Turns JSON text into a button theme and a theme back into JSON. Reading has two stages:
 * JsonParser first builds a tree of JsonValue from the whole text, then ReadTheme walks that tree,
 * with the Read helpers checking kind and range before they convert. Each JsonValue keeps the line
 * it started on, so a bad value found in the second stage can still be reported by line. The first
 * problem throws EThemeError, so a caller gets a complete theme or none. WriteTheme goes the other
 * way, leaves out whatever is unset, and takes its style names from the same tables that reading
 * matches against.
 */
#include <lustrel/ButtonTheme.h>
#include <lustrel/system/SysUtils.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <utility>

namespace lustrel {

namespace {

// A name's index is its enumerator's value, both when reading and when writing, so these tables
// must stay in the order of their enums.
constexpr std::string_view kHoverStyleNames[] = {"blend", "stretch"};
constexpr std::string_view kEffectStyleNames[] = {"perspective", "reverse", "zoom", "sine"};
// Value, Object and Array call one another, so this bounds the stack that a text of nothing but
// opening brackets could use.
constexpr int kMaxDepth = 16;

// A parsed JSON value with the line it starts on. An object's members are its items, each with its key, in file
// order.
struct JsonValue {
    enum class Kind { Null, Bool, Number, String, Array, Object } Kind = Kind::Null;
    int Line = 1;
    bool Bool = false;
    double Number = 0;
    // A number keeps its spelling so that a message can quote it as typed, even when Number holds
    // NaN.
    std::string Text; // a string's characters, or a number as written
    std::string Key;  // a member's
    std::vector<JsonValue> Items;
};

// Up to 40 characters of `text` for a message, anything but printable ASCII shown as '?'.
std::string Shown(std::string_view text)
{
    std::string shown;
    for (char c : text.substr(0, 40)) shown += c >= 0x20 && c < 0x7F ? c : '?';
    return text.size() > 40 ? shown + "..." : shown;
}

// Gives 0 to 15 for a digit in either case, so 'b' and 'B' are both 11, and -1 for anything else,
// which callers use as their test.
int HexDigit(char c)
{
    return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                                                                         : -1;
}

// Being noreturn matters: callers go on to index or convert right after their check without a
// return of their own.
[[noreturn]] void Fail(int line, const std::string& what)
{
    throw EThemeError("line " + std::to_string(line) + ": " + what);
}

class JsonParser {
public:
    explicit JsonParser(std::string_view text) : FText(text) {}

    // A text holds exactly one value. Anything but white space after it, as in "{} x", is refused
    // rather than ignored.
    JsonValue Document()
    {
        JsonValue value = Value(0);
        SkipSpace();
        if (FAt < FText.size()) Fail(FLine, "expected the end of the text after the theme, found " + Found());
        return value;
    }

private:
    std::string Found() const
    {
        if (FAt >= FText.size()) return "the end of the text";
        return "\"" + Shown(FText.substr(FAt, 1)) + "\"";
    }

    // The one place where FLine advances. That is enough because strings refuse a raw line break,
    // so a newline can be passed only between tokens.
    void SkipSpace()
    {
        for (; FAt < FText.size(); ++FAt) {
            const char c = FText[FAt];
            if (c == '\n') ++FLine;
            else if (c != ' ' && c != '\t' && c != '\r') break;
        }
    }

    // White space is skipped even when the character doesn't match, so a failure reported
    // afterwards names the line of what was found, not of what came before.
    bool Take(char c)
    {
        SkipSpace();
        if (FAt < FText.size() && FText[FAt] == c) {
            ++FAt;
            return true;
        }
        return false;
    }

    void Expect(char c, const char* after)
    {
        if (!Take(c)) Fail(FLine, std::string("expected \"") + c + "\" " + after + ", found " + Found());
    }

    JsonValue Value(int depth)
    {
        // The outermost value has depth 0, so 17 lists can be nested, but the innermost must be
        // empty: an item in it would have depth 17.
        if (depth > kMaxDepth) Fail(FLine, "nested more than " + std::to_string(kMaxDepth) + " deep");
        SkipSpace();
        JsonValue value;
        // Taken after the white space is skipped, so that a value on its own line reports that
        // line and not its key's.
        value.Line = FLine;
        if (FAt >= FText.size()) Fail(FLine, "expected a value, found the end of the text");
        const char c = FText[FAt];
        if (c == '{') Object(value, depth);
        else if (c == '[') Array(value, depth);
        else if (c == '"') {
            value.Kind = JsonValue::Kind::String;
            value.Text = String();
        } else if (c == '-' || (c >= '0' && c <= '9')) Number(value);
        else if (Word("true") || Word("false")) {
            value.Kind = JsonValue::Kind::Bool;
            // Both words end in 'e'; the letter before it tells them apart, 'u' in true and 's' in
            // false.
            value.Bool = FText[FAt - 1] == 'e' && FText[FAt - 2] == 'u';
        } else if (!Word("null")) {
            Fail(FLine, "expected a value, found " + Found());
        }
        return value;
    }

    // Compares only the word's own length. In "truex" the word is taken and the 'x' is left for
    // the caller, which then refuses it as an unexpected character.
    bool Word(std::string_view word)
    {
        if (FText.substr(FAt, word.size()) != word) return false;
        FAt += word.size();
        return true;
    }

    void Object(JsonValue& value, int depth)
    {
        value.Kind = JsonValue::Kind::Object;
        ++FAt;
        // The empty object is settled here, because after a comma the loop insists on another key.
        // That is also what refuses a trailing comma, as in {"round": true,}.
        if (Take('}')) return;
        do {
            SkipSpace();
            if (FAt >= FText.size() || FText[FAt] != '"') Fail(FLine, "expected a key in quotes, found " + Found());
            const int line = FLine;
            std::string key = String();
            for (const JsonValue& member : value.Items)
                if (member.Key == key) Fail(line, Shown(key) + ": the key appears twice");
            Expect(':', "after a key");
            value.Items.push_back(Value(depth + 1));
            // The key is set after the push because Value returns a value that doesn't know its
            // key. Until then it is held in a local, since parsing the value moves FAt on.
            value.Items.back().Key = std::move(key);
        } while (Take(','));
        Expect('}', "or \",\" after a member");
    }

    void Array(JsonValue& value, int depth)
    {
        value.Kind = JsonValue::Kind::Array;
        ++FAt;
        // As for objects, only an empty list may close here; after a comma Value must find an
        // item, so [1,] fails.
        if (Take(']')) return;
        do {
            value.Items.push_back(Value(depth + 1));
        } while (Take(','));
        Expect(']', "or \",\" after an item");
    }

    // Checks the JSON grammar by hand before converting, and moves FAt past the number as it goes.
    // Value calls it only on '-' or a digit, so the first character exists.
    void Number(JsonValue& value)
    {
        const size_t start = FAt;
        if (FText[FAt] == '-') ++FAt;
        const auto digits = [&] {
            const size_t from = FAt;
            while (FAt < FText.size() && FText[FAt] >= '0' && FText[FAt] <= '9') ++FAt;
            return FAt - from;
        };
        const size_t whole = digits();
        // Refuses a lone '-' and a leading zero: for "01" whole is 2 and the character two back is
        // '0'. A single "0" passes, as in 0.5.
        if (whole == 0 || (whole > 1 && FText[FAt - whole] == '0')) Fail(FLine, "a malformed number");
        if (FAt < FText.size() && FText[FAt] == '.') {
            ++FAt;
            if (digits() == 0) Fail(FLine, "a malformed number");
        }
        if (FAt < FText.size() && (FText[FAt] == 'e' || FText[FAt] == 'E')) {
            ++FAt;
            if (FAt < FText.size() && (FText[FAt] == '+' || FText[FAt] == '-')) ++FAt;
            if (digits() == 0) Fail(FLine, "a malformed number");
        }
        value.Kind = JsonValue::Kind::Number;
        value.Text = std::string(FText.substr(start, FAt - start));
        const char* text = value.Text.data();
        const std::from_chars_result read = std::from_chars(text, text + value.Text.size(), value.Number);
        // A number out of a double's range is out of every range a theme allows.
        if (read.ec != std::errc() || !std::isfinite(value.Number)) value.Number = std::nan("");
    }

    // Starts just after the 'u' and shifts in four bits a digit, so 00e9 gives 0xE9. The end of
    // the text counts as a bad digit.
    uint32_t Hex4()
    {
        uint32_t code = 0;
        for (int i = 0; i < 4; ++i, ++FAt) {
            const int digit = FAt < FText.size() ? HexDigit(FText[FAt]) : -1;
            if (digit < 0) Fail(FLine, "expected four hexadecimal digits after \\u");
            code = code << 4 | uint32_t(digit);
        }
        return code;
    }

    std::string String()
    {
        ++FAt; // the opening quote
        std::string out;
        while (true) {
            if (FAt >= FText.size()) Fail(FLine, "a string is not closed");
            const char c = FText[FAt++];
            if (c == '"') return out;
            // The cast keeps bytes of 0x80 and up, which UTF-8 text contains, from comparing as
            // negative where char is signed and being refused here.
            if (static_cast<unsigned char>(c) < 0x20) Fail(FLine, "a line break or control character inside a string");
            if (c != '\\') {
                out += c;
                continue;
            }
            // A backslash that ends the text yields '\0', which matches no case and so fails as an
            // unknown escape instead of reading past the end.
            const char e = FAt < FText.size() ? FText[FAt++] : '\0';
            switch (e) {
            case '"': case '\\': case '/': out += e; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'u': {
                uint32_t code = Hex4();
                if (code >= 0xD800 && code < 0xDC00 && FText.substr(FAt, 2) == "\\u") {
                    FAt += 2;
                    const uint32_t low = Hex4();
                    if (low < 0xDC00 || low >= 0xE000) Fail(FLine, "an unpaired surrogate in \\u escapes");
                    code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                } else if (code >= 0xD800 && code < 0xE000) {
                    Fail(FLine, "an unpaired surrogate in \\u escapes");
                }
                AppendUtf8(out, code);
                break;
            }
            default: Fail(FLine, "an unknown escape in a string");
            }
        }
    }

    // A view, so the text must outlive the parser. The values it returns hold their own copies of
    // strings and keys and don't depend on it.
    std::string_view FText;
    size_t FAt = 0;
    int FLine = 1;
};

// What a value is, for a message: a string or number as written, else its kind.
std::string Describe(const JsonValue& value)
{
    switch (value.Kind) {
    case JsonValue::Kind::Null: return "null";
    case JsonValue::Kind::Bool: return value.Bool ? "true" : "false";
    case JsonValue::Kind::Number: return Shown(value.Text);
    case JsonValue::Kind::String: return "\"" + Shown(value.Text) + "\"";
    case JsonValue::Kind::Array: return "a list";
    case JsonValue::Kind::Object: return "an object";
    }
    return {};
}

[[noreturn]] void Wrong(const JsonValue& value, const std::string& key, const std::string& expected)
{
    Fail(value.Line, key + ": expected " + expected + ", found " + Describe(value));
}

bool ReadBool(const JsonValue& value, const std::string& key)
{
    if (value.Kind != JsonValue::Kind::Bool) Wrong(value, key, "true or false");
    return value.Bool;
}

// The index of the matching name is cast to the enum, so "zoom" in the effect table becomes 2. The
// list of accepted names is built on the way and used only if nothing matches. Case must match
// exactly.
template <typename Enum, size_t N>
Enum ReadName(const JsonValue& value, const std::string& key, const std::string_view (&names)[N])
{
    std::string expected;
    for (size_t i = 0; i < N; ++i) {
        if (value.Kind == JsonValue::Kind::String && value.Text == names[i]) return Enum(i);
        expected += (i == 0 ? "\"" : i + 1 == N ? " or \"" : ", \"") + std::string(names[i]) + "\"";
    }
    Wrong(value, key, expected);
}

TColor ReadColor(const JsonValue& value, const std::string& key)
{
    const std::string& text = value.Text;
    const bool shaped = value.Kind == JsonValue::Kind::String && (text.size() == 7 || text.size() == 4) &&
                        text[0] == '#' &&
                        std::all_of(text.begin() + 1, text.end(), [](char c) { return HexDigit(c) >= 0; });
    // Wrong throws, so below this point the text is 7 or 4 characters long and every character
    // after '#' is a hexadecimal digit.
    if (!shaped) Wrong(value, key, "a colour \"#rrggbb\"");
    int channels[3];
    // In the long form channel i takes two digits: for "#4080ff" the second is 8 * 16 + 0 = 128.
    // In the short form one digit stands for a doubled one, and multiplying by 17 does that: 'a'
    // is 10 * 17 = 170, or 0xaa.
    for (int i = 0; i < 3; ++i)
        channels[i] = text.size() == 7 ? HexDigit(text[1 + 2 * i]) * 16 + HexDigit(text[2 + 2 * i])
                                       : HexDigit(text[1 + i]) * 17;
    return RGB(channels[0], channels[1], channels[2]);
}

TGradientStop ReadStop(const JsonValue& value, const std::string& key)
{
    if (value.Kind != JsonValue::Kind::Array || value.Items.size() != 2)
        Wrong(value, key, "a stop [position, \"#rrggbb\"]");
    const JsonValue& position = value.Items[0];
    // The range is written as a negated "inside" test because a NaN, which Number stores for an
    // unrepresentable value, fails both comparisons and is thus refused.
    if (position.Kind != JsonValue::Kind::Number || !(position.Number >= 0 && position.Number <= 1))
        Wrong(position, key + "[0]", "a position from 0 to 1");
    // Positions are kept in whole thousandths, rounded to the nearest, so 0.4256 becomes 426 and
    // further decimals are lost.
    return {static_cast<int32_t>(std::lround(position.Number * 1000)), ReadColor(value.Items[1], key + "[1]")};
}

// Sets in `look` only what the object names: an empty object changes nothing, and a frame may come
// without a gradient.
void ReadLook(const JsonValue& value, const std::string& key, TLookValue& look)
{
    if (value.Kind != JsonValue::Kind::Object) Wrong(value, key, "an object with direction, stops and frame");
    bool horizontal = false;
    // Stops and direction are only noted in the loop, since members may come in either order and
    // the gradient needs both. The pointers stay good because the tree is const here.
    const JsonValue* stops = nullptr;
    const JsonValue* direction = nullptr;
    for (const JsonValue& member : value.Items) {
        const std::string& name = member.Key;
        const std::string at = key + "." + Shown(name);
        if (name == "direction") {
            horizontal = ReadName<int>(member, at, {"vertical", "horizontal"}) == 1;
            direction = &member;
        } else if (name == "stops") {
            stops = &member;
        } else if (name == "frame") {
            look.Frame = ReadColor(member, at);
        } else {
            Fail(member.Line, at + ": unknown key (expected direction, stops or frame)");
        }
    }
    if (!stops) {
        if (direction) Fail(direction->Line, key + ".direction: a direction without stops");
        return;
    }
    const std::string at = key + ".stops";
    if (stops->Kind != JsonValue::Kind::Array || stops->Items.empty() || stops->Items.size() > kMaxThemeStops)
        Wrong(*stops, at, "a list of 1 to " + std::to_string(kMaxThemeStops) + " stops");
    TGradientValue gradient{horizontal, {}};
    for (size_t i = 0; i < stops->Items.size(); ++i)
        gradient.Stops.push_back(ReadStop(stops->Items[i], at + "[" + std::to_string(i) + "]"));
    look.Gradient = std::move(gradient);
}

// Thousandths as the shortest decimal that reads back to them: 0, 0.4, 0.425, 1.
std::string Position(int32_t thousandths)
{
    const int64_t value = thousandths;
    // The sign is written separately because the integer division would lose it: -5 / 1000 is 0,
    // yet the result must be -0.005. The 64-bit value lets even the smallest int32_t be negated.
    std::string text = value < 0 ? "-" : "";
    const int64_t magnitude = value < 0 ? -value : value;
    text += std::to_string(magnitude / 1000);
    if (int64_t fraction = magnitude % 1000; fraction != 0) {
        char digits[4];
        // Padding to three digits keeps the zeros that carry place value: 5 becomes "005" and so
        // 0.005, while 400 loses its trailing zeros and gives 0.4. The loop stops because the
        // fraction isn't 0.
        std::snprintf(digits, sizeof digits, "%03d", int(fraction));
        std::string decimals = digits;
        while (decimals.back() == '0') decimals.pop_back();
        text += "." + decimals;
    }
    return text;
}

std::string Color(TColor color)
{
    const auto rgb = static_cast<uint32_t>(color);
    // Exactly '#', six digits and the terminating null; each channel is a byte, so it never takes
    // more than two digits.
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
    return text;
}

} // namespace

std::string_view HoverStyleName(EHoverStyle style)
{
    // A value beyond the table gives the last name instead of reading outside the array.
    return kHoverStyleNames[std::min<size_t>(style, std::size(kHoverStyleNames) - 1)];
}

std::string_view EffectStyleName(EEffectStyle style)
{
    return kEffectStyleNames[std::min<size_t>(style, std::size(kEffectStyleNames) - 1)];
}

TGradientValue TGradientValue::Of(const TCoolGradient& gradient)
{
    // Takes the smallest of the count and the two list lengths, with a negative count as 0, so the
    // loop can't index past either list.
    const size_t count = std::min({static_cast<size_t>(std::max(gradient.Count(), 0)), gradient.Positions().size(),
                                   gradient.Colors().size()});
    TGradientValue value{gradient.Horizontal(), {}};
    for (size_t i = 0; i < count; ++i)
        value.Stops.push_back({gradient.Positions()[i], ColorToRGB(gradient.Colors()[i])});
    return value;
}

// A key that is absent leaves its setting as TButtonTheme starts it, so a text of {} is a valid
// theme. Unknown keys are errors, which lets a misspelt one be noticed.
TButtonTheme ReadTheme(std::string_view json)
{
    // Checked before parsing, so an oversized text costs no tree. There is no line to name, hence
    // the direct throw.
    if (json.size() > kMaxThemeBytes)
        throw EThemeError("the text is larger than a theme may be (" + std::to_string(kMaxThemeBytes) + " bytes)");
    const JsonValue document = JsonParser(json).Document();
    if (document.Kind != JsonValue::Kind::Object) Wrong(document, "the theme", "an object { ... }");
    TButtonTheme theme;
    for (const JsonValue& value : document.Items) {
        const std::string& name = value.Key;
        const std::string key = Shown(name);
        if (name == "looks") {
            if (value.Kind != JsonValue::Kind::Object) Wrong(value, key, "an object of states");
            for (const JsonValue& look : value.Items) {
                const std::string& stateName = look.Key;
                const std::optional<EButtonState> state = ButtonStateFromName(stateName);
                if (!state)
                    Fail(look.Line, "looks." + Shown(stateName) +
                                        ": unknown state (expected normal, hover, down, disabled or focused)");
                ReadLook(look, "looks." + Shown(stateName), theme.Looks[*state]);
            }
        } else if (name == "round") {
            theme.Round = ReadBool(value, key);
        } else if (name == "frame") {
            theme.ShowRect = ReadBool(value, key);
        } else if (name == "inner") {
            theme.ShowInner = ReadBool(value, key);
        } else if (name == "innerIncrement") {
            // Judged by value, not spelling: 12.0 and 1e2 are accepted as 12 and 100, 2.5 is not.
            // The range test comes in negated form so that NaN fails it, and it makes the cast
            // below exact.
            if (value.Kind != JsonValue::Kind::Number || !(value.Number >= 0 && value.Number <= 255) ||
                value.Number != std::floor(value.Number))
                Wrong(value, key, "a whole number from 0 to 255");
            theme.InnerIncrement = static_cast<int32_t>(value.Number);
        } else if (name == "hoverStyle") {
            theme.HoverStyle = ReadName<EHoverStyle>(value, key, kHoverStyleNames);
        } else if (name == "effectStyle") {
            theme.EffectStyle = ReadName<EEffectStyle>(value, key, kEffectStyleNames);
        } else {
            Fail(value.Line, key + ": unknown key (expected looks, round, frame, inner, innerIncrement, hoverStyle or "
                                   "effectStyle)");
        }
    }
    return theme;
}

// Pieces are gathered in lists first and joined after, because a comma belongs only between pieces
// and which ones exist depends on what the theme sets. The order is fixed, so equal themes give
// equal text.
std::string WriteTheme(const TButtonTheme& theme)
{
    std::vector<std::string> members;
    std::vector<std::string> looks;
    for (EButtonState state : kButtonStates) {
        const TLookValue& look = theme.Looks[state];
        std::vector<std::string> parts;
        if (look.Gradient) {
            parts.push_back(std::string("\"direction\": \"") + (look.Gradient->Horizontal ? "horizontal" : "vertical") +
                            "\"");
            std::string stops = "\"stops\": [";
            for (size_t i = 0; i < look.Gradient->Stops.size(); ++i) {
                const TGradientStop& stop = look.Gradient->Stops[i];
                stops += (i ? ", [" : "[") + Position(stop.Position) + ", \"" + Color(stop.Color) + "\"]";
            }
            parts.push_back(stops + "]");
        }
        if (look.Frame) parts.push_back("\"frame\": \"" + Color(*look.Frame) + "\"");
        // A state with neither gradient nor frame is left out, and if that is so for all of them,
        // "looks" is left out too.
        if (parts.empty()) continue;
        std::string text = "    \"" + std::string(ButtonStateName(state)) + "\": {\n";
        for (size_t i = 0; i < parts.size(); ++i) text += "      " + parts[i] + (i + 1 < parts.size() ? ",\n" : "\n");
        looks.push_back(text + "    }");
    }
    if (!looks.empty()) {
        std::string text = "  \"looks\": {\n";
        for (size_t i = 0; i < looks.size(); ++i) text += looks[i] + (i + 1 < looks.size() ? ",\n" : "\n");
        members.push_back(text + "  }");
    }
    // Writes a flag that was set to false but skips one that was never set, which keeps the two
    // apart when the text is read back.
    const auto flag = [&](const char* key, const std::optional<bool>& value) {
        if (value) members.push_back(std::string("  \"") + key + "\": " + (*value ? "true" : "false"));
    };
    flag("round", theme.Round);
    flag("frame", theme.ShowRect);
    flag("inner", theme.ShowInner);
    if (theme.InnerIncrement) members.push_back("  \"innerIncrement\": " + std::to_string(*theme.InnerIncrement));
    if (theme.HoverStyle)
        members.push_back("  \"hoverStyle\": \"" + std::string(HoverStyleName(*theme.HoverStyle)) + "\"");
    if (theme.EffectStyle)
        members.push_back("  \"effectStyle\": \"" + std::string(EffectStyleName(*theme.EffectStyle)) + "\"");
    std::string text = "{\n";
    // With nothing set the loop adds nothing and the result is just the two braces, which
    // ReadTheme accepts.
    for (size_t i = 0; i < members.size(); ++i) text += members[i] + (i + 1 < members.size() ? ",\n" : "\n");
    return text + "}\n";
}

} // namespace lustrel
