// Token rules of the scanner: punctuation, words, bytes that start no token, the end
// of the text and the byte order mark.

#include "test_support.hpp"

namespace lin::test {
namespace {

using namespace std::string_view_literals;

template <class D>
class ScannerTokens : public ::testing::Test {};
TYPED_TEST_SUITE(ScannerTokens, Dialects, DialectNames);

TYPED_TEST(ScannerTokens, PunctuationBytesAreOneTokenEach) {
    expect_tokens<TypeParam>({
        {":", {"Colon :"}},
        {";", {"Semicolon ;"}},
        {",", {"Comma ,"}},
        {"{", {"LeftBrace {"}},
        {"}", {"RightBrace }"}},
        {"(", {"LeftParen ("}},
        {")", {"RightParen )"}},
        {"[", {"LeftBracket ["}},
        {"]", {"RightBracket ]"}},
        {"=", {"Equals ="}},
        {"+", {"Plus +"}},
        {"-", {"Minus -"}},
        {"+a", {"Plus +", "Identifier a"}},
        {"- 5", {"Minus -", "Integer 5"}},
        {"::=", {"Colon :", "Colon :", "Equals ="}},
        {"{a;b,c}", {"LeftBrace {", "Identifier a", "Semicolon ;", "Identifier b", "Comma ,", "Identifier c",
                     "RightBrace }"}},
    });
}

TYPED_TEST(ScannerTokens, PercentExistsOnlyInLdf) {
    expect_dialect_tokens<TypeParam>({
        {"%", {"Percent %"}, {"Invalid %"}},
        {"50%;", {"Integer 50", "Percent %", "Semicolon ;"}, {"Integer 50", "Invalid %", "Semicolon ;"}},
    });
}

TYPED_TEST(ScannerTokens, WordsAreLettersDigitsAndUnderscores) {
    expect_tokens<TypeParam>({
        {"abc", {"Identifier abc"}},
        {"_", {"Identifier _"}},
        {"_a1_B2", {"Identifier _a1_B2"}},
        {"a b", {"Identifier a", "Identifier b"}},
        {"9a", {"Integer 9", "Identifier a"}},
        {"a.b", {"Identifier a", "Invalid .", "Identifier b"}},
        // Bytes above 127 are never letters, not even Latin-1 ones.
        {"caf\xE9", {"Identifier caf", "Invalid \xC3\xA9"}},
    });
}

TYPED_TEST(ScannerTokens, BytesThatStartNoTokenAreInvalid) {
    expect_tokens<TypeParam>({
        {"/", {"Invalid /"}},
        {"/ /", {"Invalid /", "Invalid /"}},
        {"a/b", {"Identifier a", "Invalid /", "Identifier b"}},
        {"*/", {"Invalid *", "Invalid /"}},
        {".", {"Invalid ."}},
        {".a", {"Invalid .", "Identifier a"}},
        {"\0"sv, {std::string("Invalid \0", 9)}},
        {"a\0b"sv, {"Identifier a", std::string("Invalid \0", 9), "Identifier b"}},
        // Only space and tab are blanks.
        {"\f", {"Invalid \f"}},
        {"\v", {"Invalid \v"}},
        {"\x01", {"Invalid \x01"}},
        {"\x7F", {"Invalid \x7F"}},
        {"!#$&'", {"Invalid !", "Invalid #", "Invalid $", "Invalid &", "Invalid '"}},
        {"\\@?", {"Invalid \\", "Invalid @", "Invalid ?"}},
        {"<>|~`", {"Invalid <", "Invalid >", "Invalid |", "Invalid ~", "Invalid `"}},
    });
}

TYPED_TEST(ScannerTokens, EndOfFileRepeatsAtTheSamePosition) {
    for (const std::string_view text : {""sv, "a"sv, "a\n"sv, "a // c"sv}) {
        SCOPED_TRACE(::testing::PrintToString(std::string(text)));
        Scanner<TypeParam> scanner("", std::string(text));
        const Token end = scan_all(scanner, text.size()).back();
        EXPECT_EQ(end.text, "<EOF>");
        for (int repeat = 0; repeat < 3; ++repeat) {
            const Token again = scanner.next_token();
            EXPECT_EQ(describe<TypeParam>(again, true), describe<TypeParam>(end, true));
        }
    }
}

// NCF files may start with a UTF-8 byte order mark, which is skipped without counting
// columns; LDF has no such rule, so there the mark is a stray UTF-8 sequence (one
// Invalid token holding U+FEFF, three columns wide).
TYPED_TEST(ScannerTokens, ByteOrderMarkIsSkippedOnlyInNcf) {
    expect_dialect_tokens<TypeParam>(
        {
            {"\xEF\xBB\xBF"
             "abc",
             {"Invalid \xEF\xBB\xBF @1:1", "Identifier abc @1:4", "EndOfFile <EOF> @1:7"},
             {"Identifier abc @1:1", "EndOfFile <EOF> @1:4"}},
            {"\xEF\xBB\xBF", {"Invalid \xEF\xBB\xBF @1:1", "EndOfFile <EOF> @1:4"}, {"EndOfFile <EOF> @1:1"}},
            {"\xEF\xBB\xBF\n"
             "a",
             {"Invalid \xEF\xBB\xBF @1:1", "Identifier a @2:1", "EndOfFile <EOF> @2:2"},
             {"Identifier a @2:1", "EndOfFile <EOF> @2:2"}},
            // Only a mark at the very start counts, and only a complete one.
            {"\xEF\xBB\xBF\xEF\xBB\xBF",
             {"Invalid \xEF\xBB\xBF @1:1", "Invalid \xEF\xBB\xBF @1:4", "EndOfFile <EOF> @1:7"},
             {"Invalid \xEF\xBB\xBF @1:1", "EndOfFile <EOF> @1:4"}},
            {"a\xEF\xBB\xBF",
             {"Identifier a @1:1", "Invalid \xEF\xBB\xBF @1:2", "EndOfFile <EOF> @1:5"},
             {"Identifier a @1:1", "Invalid \xEF\xBB\xBF @1:2", "EndOfFile <EOF> @1:5"}},
            {"\xEF\xBB",
             {"Invalid \xC3\xAF @1:1", "Invalid \xC2\xBB @1:2", "EndOfFile <EOF> @1:3"},
             {"Invalid \xC3\xAF @1:1", "Invalid \xC2\xBB @1:2", "EndOfFile <EOF> @1:3"}},
        },
        Show::TokensAndPositions);
}

}  // namespace
}  // namespace lin::test
