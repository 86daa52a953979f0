// Number tokens: signs, hexadecimal integers, reals with fraction and exponent, and
// numbers written directly before a unit keyword.

#include "test_support.hpp"

namespace lin::test {
namespace {

template <class D>
class ScannerNumbers : public ::testing::Test {};
TYPED_TEST_SUITE(ScannerNumbers, Dialects, DialectNames);

TYPED_TEST(ScannerNumbers, SignsJoinOnlyADirectlyFollowingDigit) {
    expect_tokens<TypeParam>({
        {"-5", {"Integer -5"}},
        {"+5", {"Integer +5"}},
        {"- 5", {"Minus -", "Integer 5"}},
        {"a-1", {"Identifier a", "Integer -1"}},
        {"1-2", {"Integer 1", "Integer -2"}},
        {"--1", {"Minus -", "Integer -1"}},
        {"+-1", {"Plus +", "Integer -1"}},
        {"+.5", {"Plus +", "Real .5"}},
        {"-.5", {"Minus -", "Real .5"}},
        {"-1.5e-3", {"Real -1.5e-3"}},
        {"-", {"Minus -"}},
    });
}

TYPED_TEST(ScannerNumbers, HexadecimalIntegers) {
    expect_tokens<TypeParam>({
        {"0x1F", {"Integer 0x1F"}},
        {"0X1f", {"Integer 0X1f"}},
        {"0xdeadBEEF", {"Integer 0xdeadBEEF"}},
        {"0x", {"Integer 0x"}},
        {"0x;", {"Integer 0x", "Semicolon ;"}},
        {"0xg", {"Integer 0x", "Identifier g"}},
        {"0x1G", {"Integer 0x1", "Identifier G"}},
        {"0x1.5", {"Integer 0x1", "Real .5"}},
        {"0x1e5", {"Integer 0x1e5"}},
        // A sign never joins a hexadecimal number.
        {"-0x10", {"Integer -0", "Identifier x10"}},
        {"+0x1", {"Integer +0", "Identifier x1"}},
        {"00x1", {"Integer 00", "Identifier x1"}},
    });
}

TYPED_TEST(ScannerNumbers, DecimalIntegersAndReals) {
    expect_tokens<TypeParam>({
        {"0", {"Integer 0"}},
        {"007", {"Integer 007"}},
        {"12abc", {"Integer 12", "Identifier abc"}},
        {"1_0", {"Integer 1", "Identifier _0"}},
        {"1.5", {"Real 1.5"}},
        {"1.", {"Real 1."}},
        {".5", {"Real .5"}},
        {"1.2.3", {"Real 1.2", "Real .3"}},
        {"1..2", {"Real 1.", "Real .2"}},
        {"1.a", {"Real 1.", "Identifier a"}},
        {"1e5", {"Real 1e5"}},
        {"2E-3", {"Real 2E-3"}},
        {"1e+5", {"Real 1e+5"}},
        {"1.5e3", {"Real 1.5e3"}},
        {".5e1", {"Real .5e1"}},
        // An e without digits after it (and its sign) is not part of the number.
        {"1e", {"Integer 1", "Identifier e"}},
        {"1e 5", {"Integer 1", "Identifier e", "Integer 5"}},
        {"1e+", {"Integer 1", "Identifier e", "Plus +"}},
        {"1e-x", {"Integer 1", "Identifier e", "Minus -", "Identifier x"}},
        {"1.e", {"Real 1.", "Identifier e"}},
        {"1ex", {"Integer 1", "Identifier ex"}},
        // After an exponent a first full stop or a further exponent still belongs to it.
        {"1e5.3", {"Real 1e5.3"}},
        {"1e5e3", {"Real 1e5e3"}},
        {"1.5e3.2", {"Real 1.5e3", "Real .2"}},
    });
}

TYPED_TEST(ScannerNumbers, NumbersBeforeUnitKeywords) {
    expect_tokens<TypeParam>({
        {"19.2kbps", {"Real 19.2", "Keyword kbps"}},
        {"10ms", {"Integer 10", "Keyword ms"}},
        {"10 ms;", {"Integer 10", "Keyword ms", "Semicolon ;"}},
    });
}

}  // namespace
}  // namespace lin::test
