#include <lustrel/system/SysUtils.h>

#include <gtest/gtest.h>

using namespace lustrel;

namespace {

struct Accepted {
    const char* text;
    int32_t value;
};

TEST(StrToInt, AcceptsDecimalAndHexadecimal)
{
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

TEST(Exceptions, CarryTheirMessages)
{
    EXPECT_STREQ(ERangeError().what(), "Range check error");
    const Exception& base = EConvertError("x");
    EXPECT_EQ(base.Message(), "x");
}

} // namespace
