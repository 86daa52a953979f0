// Token kind numbering of the two formats and keyword lookup. The grammars compare
// kinds with fixed integers, so the numbers themselves are checked here.

#include "test_support.hpp"

namespace lin::test {
namespace {

template <class D>
class ScannerKeywords : public ::testing::Test {};
TYPED_TEST_SUITE(ScannerKeywords, Dialects, DialectNames);

struct KindNumbers {
    const char* name;
    int ldf_constant;
    int ncf_constant;
    int ldf;
    int ncf;  // -1: the format has no such kind
};

TEST(TokenKindNumbering, LdfCountsPercentAndNcfDoesNot) {
    using L = TokenKind<true>;
    using N = TokenKind<false>;
    const KindNumbers table[] = {
        {"Identifier", L::Identifier, N::Identifier, 0, 0},
        {"Integer", L::Integer, N::Integer, 1, 1},
        {"Real", L::Real, N::Real, 2, 2},
        {"String", L::String, N::String, 3, 3},
        {"Colon", L::Colon, N::Colon, 4, 4},
        {"Semicolon", L::Semicolon, N::Semicolon, 5, 5},
        {"Comma", L::Comma, N::Comma, 6, 6},
        {"LeftBrace", L::LeftBrace, N::LeftBrace, 7, 7},
        {"RightBrace", L::RightBrace, N::RightBrace, 8, 8},
        {"LeftParen", L::LeftParen, N::LeftParen, 9, 9},
        {"RightParen", L::RightParen, N::RightParen, 10, 10},
        {"LeftBracket", L::LeftBracket, N::LeftBracket, 11, 11},
        {"RightBracket", L::RightBracket, N::RightBracket, 12, 12},
        {"Equals", L::Equals, N::Equals, 13, 13},
        {"Percent", L::Percent, N::Percent, 14, -1},
        {"Plus", L::Plus, N::Plus, 15, 14},
        {"Minus", L::Minus, N::Minus, 16, 15},
        {"EndOfFile", L::EndOfFile, N::EndOfFile, 17, 16},
        {"Invalid", L::Invalid, N::Invalid, 18, 17},
        {"FirstKeyword", L::FirstKeyword, N::FirstKeyword, 19, 18},
    };
    for (const KindNumbers& k : table) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(k.ldf_constant, k.ldf);
        EXPECT_EQ(k.ncf_constant, k.ncf);
    }
}

struct ScannedKind {
    std::string_view input;  // scans to one token
    int ldf;
    int ncf;
};

// The kind numbers the scanner really delivers, keyword ids included; a keyword of one
// format is a plain Identifier (0) in the other.
TYPED_TEST(ScannerKeywords, TokensCarryTheFormatsNumbers) {
    const ScannedKind table[] = {
        {"x", 0, 0},
        {"1", 1, 1},
        {"1.5", 2, 2},
        {"\"s\"", 3, 3},
        {";", 5, 5},
        {"=", 13, 13},
        {"%", 14, 17},
        {"+", 15, 14},
        {"-", 16, 15},
        {"", 17, 16},
        {"!", 18, 17},
        {"LIN_description_file", 19, 0},
        {"LIN_protocol_version", 20, 22},
        {"LIN_language_version", 21, 19},
        {"Nodes", 25, 0},
        {"Master", 26, 0},
        {"response_error", 33, 66},
        {"P2_min", 35, 42},
        {"composite", 41, 0},
        {"Signals", 43, 0},
        {"Signal_representation", 52, 0},
        {"logical_value", 53, 61},
        {"delay", 66, 0},
        {"kbps", 67, 31},
        {"ms", 68, 48},
        {"bits", 69, 0},
        {"node_capability_file", 0, 18},
        {"node", 0, 20},
        {"general", 0, 21},
        {"signals", 0, 56},
        {"free_text", 0, 68},
        // Lookup is exact and case-sensitive.
        {"nodes", 0, 0},
        {"NODE", 0, 0},
        {"Kbps", 0, 0},
        {"Nodes_", 0, 0},
        {"node1", 0, 0},
        {"fixed", 0, 0},
    };
    for (const ScannedKind& c : table) {
        SCOPED_TRACE(::testing::PrintToString(std::string(c.input)));
        Scanner<TypeParam> scanner("", std::string(c.input));
        EXPECT_EQ(scanner.next_token().kind, pick<TypeParam>(c.ldf, c.ncf));
    }
}

TYPED_TEST(ScannerKeywords, EveryKeywordOfTheListIsRecognised) {
    ASSERT_EQ(TypeParam::keywords.size(), 51u);
    for (std::size_t i = 0; i < TypeParam::keywords.size(); ++i) {
        const std::string word(TypeParam::keywords[i]);
        SCOPED_TRACE(word);
        Scanner<TypeParam> scanner("", word + ";");
        const Token token = scanner.next_token();
        EXPECT_EQ(token.kind, TypeParam::Kind::FirstKeyword + static_cast<int>(i));
        EXPECT_EQ(token.text, word);
        EXPECT_EQ(scanner.next_token().kind, TypeParam::Kind::Semicolon);
    }
}

}  // namespace
}  // namespace lin::test
