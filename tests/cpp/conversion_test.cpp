// Text-to-number conversion behind the integer and number readers: accepted forms,
// the 32-bit range, and the exact exception types and messages of every failure.

#include <stdexcept>
#include <string>

#include "core/number_conversion.hpp"
#include "test_support.hpp"

namespace lin::test {
namespace {

struct IntegerCase {
    std::string_view text;
    std::int32_t value;
};

TEST(ConvertInteger, ReadsTheLeadingNumber) {
    const IntegerCase table[] = {
        {"0", 0},
        {"42", 42},
        {"-12", -12},
        {"+7", 7},
        {"007", 7},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"-0", 0},
        {"000000000000000000000000000000000012", 12},
        // Base 16 only for a text longer than two bytes that starts with 0x or 0X.
        {"0x1F", 31},
        {"0X10", 16},
        {"0xff", 255},
        {"0x7FFFFFFF", 2147483647},
        {"0x000000000000000000001", 1},
        {"0x", 0},
        {"0X", 0},
        {"0xG", 0},
        {"-0x10", 0},
        // Leading white space is skipped, whatever follows the digits is ignored.
        {" 12", 12},
        {"\t\n\v\f\r -3", -3},
        {"12abc", 12},
        {"8.5", 8},
        {"1e5", 1},
        {"0x1Fzz", 31},
        {"99 100", 99},
    };
    for (const IntegerCase& c : table) {
        SCOPED_TRACE(::testing::PrintToString(std::string(c.text)));
        EXPECT_EQ(convert_integer(c.text), c.value);
    }
}

TEST(ConvertInteger, TextWithoutDigitsIsAnInvalidArgument) {
    for (const std::string_view text : {"", "abc", "<EOF>", ";", "+", "-", " ", "- 5", "x10", ".5", "\xC3\xA9"}) {
        SCOPED_TRACE(::testing::PrintToString(std::string(text)));
        EXPECT_EQ(thrown_message<std::invalid_argument>([&] { convert_integer(text); }), "invalid stoi argument");
    }
}

TEST(ConvertInteger, ValuesOutsideThe32BitRangeAreOutOfRange) {
    for (const std::string_view text :
         {"2147483648", "-2147483649", "0x80000000", "0xFFFFFFFF", "0x100000000", "4294967296", "9223372036854775808",
          "99999999999999999999999999999999999999", "-99999999999999999999999999999999999999",
          "0xFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF", " 3000000000abc"}) {
        SCOPED_TRACE(::testing::PrintToString(std::string(text)));
        EXPECT_EQ(thrown_message<std::out_of_range>([&] { convert_integer(text); }), "stoi argument out of range");
    }
}

struct NumberCase {
    std::string_view text;
    double value;
};

TEST(ConvertNumber, ReadsTheLongestLeadingNumber) {
    const NumberCase table[] = {
        {"19", 19.0},
        {"19.2", 19.2},
        {"-5", -5.0},
        {"+5", 5.0},
        {"1.", 1.0},
        {".5", 0.5},
        {"-.5", -0.5},
        {"1e5", 1e5},
        {"2E-3", 2e-3},
        {"1e+5", 1e5},
        {"-1.5e-3", -1.5e-3},
        {"1e5.3", 1e5},
        {"1e5e3", 1e5},
        {"0x1F", 31.0},
        {"0X10", 16.0},
        {"0x1e5", 485.0},
        {"0xFFFFFFFFFF", 1099511627775.0},
        {"0x", 0.0},
        {"007", 7.0},
        {"2147483648", 2147483648.0},
        {"1e308", 1e308},
    };
    for (const NumberCase& c : table) {
        SCOPED_TRACE(::testing::PrintToString(std::string(c.text)));
        EXPECT_DOUBLE_EQ(convert_number(c.text), c.value);
    }
}

TEST(ConvertNumber, ValuesBeyondADoubleAreOutOfRange) {
    const std::string huge = "1" + std::string(400, '0');
    for (const std::string_view text : {std::string_view("1e400"), std::string_view("-1e400"),
                                        std::string_view("1.5e999"), std::string_view(huge)}) {
        SCOPED_TRACE(::testing::PrintToString(std::string(text)));
        EXPECT_EQ(thrown_message<std::out_of_range>([&] { convert_number(text); }), "stod argument out of range");
    }
}

}  // namespace
}  // namespace lin::test
