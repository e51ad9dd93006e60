#include <lustrel/CoolGradient.h>

#include <algorithm>
#include <string_view>

namespace lustrel {

namespace {

constexpr std::string_view kSeparator = "\xE2\x80\xA2"; // U+2022 BULLET

// Length of the UTF-8 character at the front of `text`; a malformed sequence counts one byte.
size_t CharLength(std::string_view text)
{
    const auto lead = static_cast<unsigned char>(text[0]);
    const size_t length = lead < 0xC2 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : lead < 0xF5 ? 4 : 1;
    if (length > text.size()) return 1;
    for (size_t i = 1; i < length; ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) return 1;
    return length;
}

void RemoveChars(std::string_view& text, int count)
{
    while (count-- > 0 && !text.empty()) text.remove_prefix(CharLength(text));
}

// The separator is a lead byte followed by continuations, so a byte search only ever finds it on a
// character boundary, malformed neighbours included.
int32_t ReadField(std::string_view& text)
{
    const size_t end = text.find(kSeparator);
    if (end == std::string_view::npos) throw ERangeError();
    const int32_t value = StrToInt(text.substr(0, end));
    text.remove_prefix(end + kSeparator.size());
    return value;
}

size_t CountSeparators(std::string_view text)
{
    size_t n = 0;
    for (size_t at = text.find(kSeparator); at != std::string_view::npos; at = text.find(kSeparator, at + 3)) ++n;
    return n;
}

} // namespace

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
    std::string_view text = Text;
    if (!text.empty()) {
        FHorizontal = text[0] == 'H';
        RemoveChars(text, 2);

        const int32_t count = ReadField(text);
        // A negative count, or one far beyond the pairs the text holds, can only fail: refuse it before the
        // resize so that a typed number never decides how much memory is taken.
        if (count < 0 || static_cast<uint64_t>(count) > CountSeparators(text) / 2 + MaxMissingStops)
            throw ERangeError();
        SetCount(count);
        for (int32_t i = 0; i < FCount; ++i) {
            FPositions[static_cast<size_t>(i)] = ReadField(text);
            FColors[static_cast<size_t>(i)] = ReadField(text);
        }
    }
    Changed();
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
