/*
 * Checks the integer parser, the UTF-8 helpers and the exception texts of SysUtils. The
 * conversions run from tables in which a row holds an input and its expected result, and a loop
 * labels a failure with the row's text or description. The UTF-8 table serves both directions: a
 * valid row is decoded, and the code found is then encoded into an empty string that must match
 * the bytes consumed.
 */
#include <lustrel/system/SysUtils.h>

#include <gtest/gtest.h>

#include <string>
#include <string_view>

using namespace lustrel;

namespace {

struct Accepted {
    const char* text;
    int32_t value;
};

TEST(StrToInt, AcceptsDecimalAndHexadecimal)
{
    // Leading spaces are skipped, and hexadecimal may start with "$", "x" or "0x". Leading zeros
    // stay decimal, so "00012" is 12 and not octal 10.
    const Accepted cases[] = {
        {"0", 0},
        {"424", 424},
        {"   424", 424},
        {"+7", 7},
        {"-2147483648", INT32_MIN},
        {"2147483647", INT32_MAX},
        {"-2147483633", -2147483633},
        {"00012", 12},
        {"$FF", 255},
        {"$7fffffff", INT32_MAX},
        {"x1a", 26},
        {"X1A", 26},
        {"0x10", 16},
        {"0X10", 16},
        {"  $10", 16},
    };
    for (const auto& c : cases) EXPECT_EQ(StrToInt(c.text), c.value) << c.text;
}

TEST(StrToInt, RejectsWithTheFieldInTheMessage)
{
    // Spaces are accepted in front only, and a tab is not one of them. A sign cannot precede a
    // hexadecimal prefix, and "$80000000" is refused as 2147483648 instead of wrapping to a
    // negative number.
    const char* rejected[] = {
        "",          "   ",    "red",  "424 ",   "4 2",     "2147483648", "-2147483649", "$",
        "0x",        "$80000000", "-$10", "--1",  "+",       "1e3",        "\t1",         "12a",
        "0x1G",      "99999999999999999999", "\xE2\x80\xA2",
    };
    for (const char* text : rejected) {
        try {
            StrToInt(text);
            ADD_FAILURE() << "accepted '" << text << "'";
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message(), "'" + std::string(text) + "' is not a valid integer value");
        }
    }
}

struct Utf8Case {
    const char* what;
    std::string_view text;
    char32_t code; // U+FFFD where not valid
    // Bytes consumed. A complete sequence with a forbidden value, such as a surrogate, takes all
    // its bytes; a truncated one or a byte that cannot lead takes one, and empty input takes none.
    size_t length;
    // Needed besides the code, because U+FFFD is also a genuine character, encoded EF BF BD.
    bool valid;
};

// A valid character encodes back to its own bytes.
TEST(Utf8, DecodesTheFrontCharacterAndEncodesItBack)
{
    const Utf8Case cases[] = {
        {"ASCII", "A", U'A', 1, true},
        {"delete", "\x7F", 0x7F, 1, true},
        {"two bytes", "\xC3\xA9", 0xE9, 2, true},
        {"two bytes, the smallest", "\xC2\x80", 0x80, 2, true},
        {"three bytes", "\xE2\x80\xA2", 0x2022, 3, true},
        {"three bytes, the smallest", "\xE0\xA0\x80", 0x800, 3, true},
        {"just below the surrogates", "\xED\x9F\xBF", 0xD7FF, 3, true},
        {"just above the surrogates", "\xEE\x80\x80", 0xE000, 3, true},
        {"the replacement character itself", "\xEF\xBF\xBD", 0xFFFD, 3, true},
        {"four bytes", "\xF0\x9F\x98\x80", 0x1F600, 4, true},
        {"the last character", "\xF4\x8F\xBF\xBF", 0x10FFFF, 4, true},
        {"only the front character", "\xC3\xA9\xC3\xA9", 0xE9, 2, true},
        {"overlong two bytes", "\xC0\x80", 0xFFFD, 1, false},
        {"overlong two bytes, the largest", "\xC1\xBF", 0xFFFD, 1, false},
        {"overlong three bytes", "\xE0\x9F\xBF", 0xFFFD, 3, false},
        {"overlong four bytes", "\xF0\x8F\xBF\xBF", 0xFFFD, 4, false},
        {"first surrogate", "\xED\xA0\x80", 0xFFFD, 3, false},
        {"last surrogate", "\xED\xBF\xBF", 0xFFFD, 3, false},
        {"above U+10FFFF", "\xF4\x90\x80\x80", 0xFFFD, 4, false},
        {"a lead byte past F4", "\xF5\x80\x80\x80", 0xFFFD, 1, false},
        {"a byte that leads nothing", "\xFF", 0xFFFD, 1, false},
        {"truncated two bytes", "\xC3", 0xFFFD, 1, false},
        {"truncated three bytes", "\xE2\x80", 0xFFFD, 1, false},
        {"truncated four bytes", "\xF0\x9F\x98", 0xFFFD, 1, false},
        {"a lead byte before ASCII", "\xE2\x41\xA2", 0xFFFD, 1, false},
        {"stray continuation", "\x80", 0xFFFD, 1, false},
        {"stray continuation, the last", "\xBF\x41", 0xFFFD, 1, false},
        {"empty", "", 0xFFFD, 0, false},
    };
    for (const Utf8Case& c : cases) {
        const TUtf8Char decoded = DecodeUtf8(c.text);
        EXPECT_EQ(decoded.Code, c.code) << c.what;
        EXPECT_EQ(decoded.Length, c.length) << c.what;
        EXPECT_EQ(decoded.Valid, c.valid) << c.what;
        if (!c.valid) continue;
        std::string encoded;
        AppendUtf8(encoded, decoded.Code);
        EXPECT_EQ(encoded, c.text.substr(0, c.length)) << c.what;
    }
}

TEST(Exceptions, CarryTheirMessages)
{
    EXPECT_STREQ(ERangeError().what(), "Range check error");
    // Binding to a const reference keeps the temporary alive until the end of the test, so
    // Message() reads a live object.
    const Exception& base = EConvertError("x");
    EXPECT_EQ(base.Message(), "x");
}

} // namespace
