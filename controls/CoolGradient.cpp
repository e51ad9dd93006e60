#include <lustrel/CoolGradient.h>

#include <algorithm>
#include <string>
#include <string_view>

namespace lustrel {

namespace {

constexpr std::string_view kSeparator = "\xE2\x80\xA2"; // U+2022 BULLET

// Fields count characters as the decoder's lengths give them, a malformed byte as one.
void RemoveChars(std::string_view& text, int count)
{
    while (count-- > 0 && !text.empty()) text.remove_prefix(DecodeUtf8(text).Length);
}

size_t CountSeparators(std::string_view text)
{
    size_t n = 0;
    for (size_t at = text.find(kSeparator); at != std::string_view::npos; at = text.find(kSeparator, at + 3)) ++n;
    return n;
}

// Up to `limit` characters of `text` for a message, with control characters and malformed bytes shown as '?'.
std::string Shown(std::string_view text, int limit = 24)
{
    std::string shown;
    for (int n = 0; !text.empty(); ++n) {
        if (n == limit) return shown + "...";
        const size_t length = DecodeUtf8(text).Length;
        const auto lead = static_cast<unsigned char>(text[0]);
        if (length == 1 && (lead < 0x20 || lead >= 0x7F)) shown += '?';
        else shown.append(text.substr(0, length));
        text.remove_prefix(length);
    }
    return shown;
}

// Characters before byte `offset`, which lies on a character boundary.
size_t CharsBefore(std::string_view text, size_t offset)
{
    size_t chars = 0;
    for (size_t at = 0; at < offset; at += DecodeUtf8(text.substr(at)).Length) ++chars;
    return chars;
}

} // namespace

// Where the parse is: the field it reads and, when it stops there, why. Check turns it into its message.
struct TCoolGradient::TParseTrace {
    enum class EField { Count, Position, Colour };
    enum class EFault { None, NoSeparator, NegativeCount, CountBeyondText };

    std::string_view Text;
    int Field = 1; // the orientation letter with the character after it is field 1
    EField Kind = EField::Count;
    int32_t Stop = 0; // from 1, for a position or a colour
    int32_t Count = 0;
    size_t Start = 0, End = 0; // bytes of the field's text
    uint64_t MaxCount = 0;
    EFault Fault = EFault::None;

    // The separator is a lead byte followed by continuations, so a byte search only ever finds it on a
    // character boundary, malformed neighbours included.
    int32_t ReadField(std::string_view& text, EField kind, int32_t stop)
    {
        ++Field;
        Kind = kind;
        Stop = stop;
        Start = static_cast<size_t>(text.data() - Text.data());
        const size_t end = text.find(kSeparator);
        End = end == std::string_view::npos ? Text.size() : Start + end;
        if (end == std::string_view::npos) {
            Fault = EFault::NoSeparator;
            throw ERangeError();
        }
        const int32_t value = StrToInt(text.substr(0, end));
        text.remove_prefix(end + kSeparator.size());
        return value;
    }

    std::string Where() const
    {
        std::string what = Kind == EField::Count      ? "count"
                           : Kind == EField::Position ? "position of stop " + std::to_string(Stop)
                                                      : "colour of stop " + std::to_string(Stop);
        return "field " + std::to_string(Field) + ", " + what + ", at character " +
               std::to_string(CharsBefore(Text, Start) + 1);
    }

    // `convert` is true when the field's text was not an integer.
    std::string Describe(bool convert) const
    {
        const std::string found = "\"" + Shown(Text.substr(Start, End - Start)) + "\"";
        if (convert) return Where() + ": expected an integer, found " + found;
        switch (Fault) {
        case EFault::NegativeCount: return Where() + ": expected 0 or more stops, found " + found;
        case EFault::CountBeyondText:
            return Where() + ": expected at most " + std::to_string(MaxCount) + " stops, found " + found;
        case EFault::NoSeparator:
            if (Start < End) return Where() + ": expected \"" + std::string(kSeparator) + "\" after " + found;
            if (Kind == EField::Count) return "ends after field 1: expected the count of stops";
            if (Kind == EField::Colour)
                return "ends after field " + std::to_string(Field - 1) + ": expected the colour of stop " +
                       std::to_string(Stop);
            return "ends after field " + std::to_string(Field - 1) + ": expected " + std::to_string(Count) +
                   " stops, found " + std::to_string(Stop - 1);
        case EFault::None: break;
        }
        return Where() + ": refused";
    }
};

AnsiString TCoolGradient::StoredText(bool Horizontal, const std::vector<TGradientStop>& Stops)
{
    AnsiString text(1, Horizontal ? 'H' : 'V');
    text += kSeparator;
    text += std::to_string(Stops.size());
    text += kSeparator;
    for (const TGradientStop& stop : Stops) {
        text += std::to_string(stop.Position);
        text += kSeparator;
        text += std::to_string(stop.Color);
        text += kSeparator;
    }
    return text;
}

AnsiString TCoolGradient::Check(const AnsiString& Text)
{
    // The real parse on a scratch gradient, so that what is refused here is exactly what SetStoredString refuses.
    TCoolGradient scratch;
    TParseTrace trace;
    try {
        scratch.Parse(Text, trace);
    } catch (const EConvertError&) {
        return trace.Describe(true);
    } catch (const ERangeError&) {
        return trace.Describe(false);
    }
    return {};
}

void TCoolGradient::Changed()
{
    if (FOnChange) FOnChange(this);
}

void TCoolGradient::SetCount(int32_t Count)
{
    const size_t size = static_cast<size_t>(std::max(Count, 0));
    FColors.resize(size);
    FPositions.resize(size);
    if (size == 0) {
        FColors.shrink_to_fit();
        FPositions.shrink_to_fit();
    }
    FCount = static_cast<int32_t>(size);
}

void TCoolGradient::ParseStoredString(const AnsiString& Text)
{
    TParseTrace trace;
    Parse(Text, trace);
    Changed();
}

void TCoolGradient::Parse(const AnsiString& Text, TParseTrace& Trace)
{
    using EField = TParseTrace::EField;
    std::string_view text = Text;
    Trace.Text = text;
    if (text.empty()) return;
    FHorizontal = text[0] == 'H';
    RemoveChars(text, 2);

    const int32_t count = Trace.ReadField(text, EField::Count, 0);
    // A negative count, or one far beyond the pairs the text holds, can only fail: refuse it before the
    // resize so that a typed number never decides how much memory is taken.
    Trace.MaxCount = CountSeparators(text) / 2 + MaxMissingStops;
    if (count < 0 || static_cast<uint64_t>(count) > Trace.MaxCount) {
        Trace.Fault = count < 0 ? TParseTrace::EFault::NegativeCount : TParseTrace::EFault::CountBeyondText;
        throw ERangeError();
    }
    Trace.Count = count;
    SetCount(count);
    for (int32_t i = 0; i < FCount; ++i) {
        FPositions[static_cast<size_t>(i)] = Trace.ReadField(text, EField::Position, i + 1);
        FColors[static_cast<size_t>(i)] = Trace.ReadField(text, EField::Colour, i + 1);
    }
}

void TCoolGradient::SetStoredString(const AnsiString& Value)
{
    FStoredString = Value;
    ParseStoredString(FStoredString);
    Changed();
}

void TCoolGradient::Draw(HDC DC, int Left, int Top, int Right, int Bottom) const
{
    // Products in 64 bits: a negative position or an inverted rectangle puts the edge before the start,
    // and coordinates beyond 32 bits saturate; neither can wrap.
    auto place = [](int start, int32_t position, int64_t extent) {
        const int64_t at = start + position * extent / 1000;
        return static_cast<LONG>(std::clamp<int64_t>(at, INT32_MIN, INT32_MAX));
    };
    auto colour = [](TRIVERTEX& v, TColor c) {
        const TColor rgb = ColorToRGB(c);
        v.Red = static_cast<COLOR16>(GetRValue(rgb) << 8);
        v.Green = static_cast<COLOR16>(GetGValue(rgb) << 8);
        v.Blue = static_cast<COLOR16>(GetBValue(rgb) << 8);
        v.Alpha = 0;
    };
    const GRADIENT_RECT rect{0, 1};
    for (int32_t i = 0; i + 1 < FCount; ++i) {
        const auto p0 = FPositions[static_cast<size_t>(i)], p1 = FPositions[static_cast<size_t>(i) + 1];
        TRIVERTEX v[2];
        if (FHorizontal) {
            v[0].x = place(Left, p0, int64_t{Right} - Left);
            v[0].y = Top;
            v[1].x = place(Left, p1, int64_t{Right} - Left);
            v[1].y = Bottom;
        } else {
            v[0].x = Left;
            v[0].y = place(Top, p0, int64_t{Bottom} - Top);
            v[1].x = Right;
            v[1].y = place(Top, p1, int64_t{Bottom} - Top);
        }
        colour(v[0], FColors[static_cast<size_t>(i)]);
        colour(v[1], FColors[static_cast<size_t>(i) + 1]);
        GdiGradientFill(DC, v, 2, &rect, 1, FHorizontal ? GRADIENT_FILL_RECT_H : GRADIENT_FILL_RECT_V);
    }
}

} // namespace lustrel
