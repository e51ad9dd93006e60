/*
 * Converts text to integers and to and from UTF-8, and writes an optional trace. Integer parsing
 * chooses hexadecimal or decimal by prefix and counts in 64 bits, so a value out of range is
 * refused before it is narrowed, and the output is written only on success. Decoding takes one
 * code point from the front of the text and reports whether it was well formed; encoding appends
 * to a string.
 */
#include <lustrel/system/SysUtils.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace lustrel {

namespace {

int HexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool ParseHex(std::string_view digits, int32_t& value)
{
    if (digits.empty()) return false;
    int64_t v = 0;
    for (char c : digits) {
        int d = HexDigit(c);
        if (d < 0) return false;
        v = v * 16 + d;
        // Checked after each digit, so v stays far below the 64-bit limit however long the text.
        // 7FFFFFFF is the largest value accepted; 80000000 fails instead of wrapping to a
        // negative.
        if (v > INT32_MAX) return false;
    }
    value = static_cast<int32_t>(v);
    return true;
}

bool ParseDecimal(std::string_view text, int32_t& value)
{
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return false;
    // The negative range reaches one further: -2147483648 is accepted, 2147483648 without the sign
    // is not.
    const int64_t limit = negative ? -int64_t{INT32_MIN} : INT32_MAX;
    int64_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
        if (v > limit) return false;
    }
    value = static_cast<int32_t>(negative ? -v : v);
    return true;
}

} // namespace

bool TryStrToInt(std::string_view text, int32_t& value)
{
    // Only leading spaces are skipped; a trailing one fails as a digit. Signs belong to decimal
    // alone, so both -$10 and $-10 are refused.
    size_t blanks = text.find_first_not_of(' ');
    if (blanks == std::string_view::npos) return false;
    text.remove_prefix(blanks);
    if (text[0] == '$' || text[0] == 'x' || text[0] == 'X') return ParseHex(text.substr(1), value);
    if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) return ParseHex(text.substr(2), value);
    return ParseDecimal(text, value);
}

int32_t StrToInt(std::string_view text)
{
    int32_t value = 0;
    if (!TryStrToInt(text, value)) throw EConvertError("'" + std::string(text) + "' is not a valid integer value");
    return value;
}

TUtf8Char DecodeUtf8(std::string_view text)
{
    if (text.empty()) return {U'\uFFFD', 0, false};
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) return {lead, 1, true};
    // Leads 0x80 to 0xBF are continuation bytes, 0xC0 and 0xC1 could only start overlong forms,
    // and those from 0xF5 up would pass 0x10FFFF. They get length 1 and are refused.
    const size_t length = lead < 0xC2 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : lead < 0xF5 ? 4 : 1;
    if (length == 1 || length > text.size()) return {};
    // The mask keeps the lead's payload bits. For E2 82 AC the length is 3 and the mask 0x0F, so
    // code goes from 0x2 to 0x82 to 0x20AC.
    char32_t code = lead & (0x7F >> length);
    for (size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return {};
        code = code << 6 | (byte(i) & 0x3F);
    }
    // Indexed by length: the smallest code that needs that many bytes. E0 80 80 yields 0, below
    // 0x800, and is refused as overlong.
    static constexpr char32_t kShortest[] = {0, 0, 0x80, 0x800, 0x10000};
    const bool valid = code >= kShortest[length] && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
    return {valid ? code : U'\uFFFD', length, valid};
}

void AppendUtf8(std::string& out, char32_t code)
{
    const auto continuation = [&](int shift) { out += static_cast<char>(0x80 | (code >> shift & 0x3F)); };
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | code >> 6);
        continuation(0);
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | code >> 12);
        continuation(6), continuation(0);
    } else {
        out += static_cast<char>(0xF0 | code >> 18);
        continuation(12), continuation(6), continuation(0);
    }
}

bool TraceEnabled()
{
    // Read once, at the first call; later changes to the environment have no effect.
    static const bool enabled = [] {
        const char* value = std::getenv("LUSTREL_TRACE");
        return value && std::string_view(value) == "1";
    }();
    return enabled;
}

void Trace(std::string_view line)
{
    if (!TraceEnabled()) return;
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    const double ms = std::chrono::duration<double, std::milli>(now).count();
    // The precision bounds the read, because a string_view need not end in a null character.
    std::fprintf(stderr, "%.3f %.*s\n", ms, static_cast<int>(line.size()), line.data());
}

} // namespace lustrel
