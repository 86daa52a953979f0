// String literals and stray non-ASCII bytes. Token texts must always be valid UTF-8:
// well-formed UTF-8 is kept, every other byte above 127 is read as ISO-8859-1.

#include <string>

#include "test_support.hpp"

namespace lin::test {
namespace {

using namespace std::string_view_literals;

template <class D>
class ScannerStrings : public ::testing::Test {};
TYPED_TEST_SUITE(ScannerStrings, Dialects, DialectNames);

TYPED_TEST(ScannerStrings, LiteralTextIsTheBytesBetweenTheQuotes) {
    expect_tokens<TypeParam>({
        {"\"abc\"", {"String abc"}},
        {"\"\"", {"String "}},
        {"\"a b;{}//c\"", {"String a b;{}//c"}},
        {"\"\"\"\"", {"String ", "String "}},
        // Backslash pairs stay as written; an escaped quote does not end the literal...
        {"\"a\\\"b\" c", {"String a\\\"b", "Identifier c"}},
        {"\"\\\"\"", {"String \\\""}},
        // ...and an escaped backslash does not escape the quote after it.
        {"\"a\\\\\" x", {"String a\\\\", "Identifier x"}},
        {"\"\\n\\t\"", {"String \\n\\t"}},
        {"\"a\nb\"", {"String a\nb"}},
        {"\"a\\\nb\"", {"String a\\\nb"}},
        {"\"a\r\nb\"", {"String a\r\nb"}},
        {"\"a\0b\""sv, {std::string("String a\0b", 10)}},
    });
}

TYPED_TEST(ScannerStrings, LiteralBytesBecomeUtf8) {
    expect_tokens<TypeParam>({
        {"\"caf\xE9\"", {"String caf\xC3\xA9"}},
        {"\"\x80\xFF\"", {"String \xC2\x80\xC3\xBF"}},
        // Text that already is UTF-8 is not encoded a second time.
        {"\"\xC2\xB0"
         "C\"",
         {"String \xC2\xB0"
          "C"}},
        {"\"\xE2\x82\xAC\xF0\x9F\x98\x80\"", {"String \xE2\x82\xAC\xF0\x9F\x98\x80"}},
        // Latin-1 and UTF-8 in one literal.
        {"\"\xE9\xC2\xB0\xE9\"", {"String \xC3\xA9\xC2\xB0\xC3\xA9"}},
        // Anything that is not a complete, shortest, non-surrogate sequence up to
        // U+10FFFF is taken byte by byte as Latin-1.
        {"\"\xE2\x82\"", {"String \xC3\xA2\xC2\x82"}},
        {"\"\xC3\"", {"String \xC3\x83"}},
        {"\"\xC3"
         "a\"",
         {"String \xC3\x83"
          "a"}},
        {"\"\xF0\x9F\x98\"", {"String \xC3\xB0\xC2\x9F\xC2\x98"}},
        {"\"\xC0\xAF\"", {"String \xC3\x80\xC2\xAF"}},
        {"\"\xE0\x80\xAF\"", {"String \xC3\xA0\xC2\x80\xC2\xAF"}},
        {"\"\xED\xA0\x80\"", {"String \xC3\xAD\xC2\xA0\xC2\x80"}},
        {"\"\xF4\x90\x80\x80\"", {"String \xC3\xB4\xC2\x90\xC2\x80\xC2\x80"}},
        {"\"\xA9\xC3\xA9\"", {"String \xC2\xA9\xC3\xA9"}},
        // The quote ends the literal even in the middle of a would-be sequence.
        {"\"\xE2\x82\" \xAC", {"String \xC3\xA2\xC2\x82", "Invalid \xC2\xAC"}},
    });
}

struct UnterminatedCase {
    std::string_view input;
    std::vector<std::string> tokens;  // with positions
    std::uint64_t line;
    std::uint64_t column;
};

TYPED_TEST(ScannerStrings, UnterminatedLiteralIsReportedAtItsQuote) {
    const UnterminatedCase table[] = {
        {"\"abc", {"String abc @1:1", "EndOfFile <EOF> @1:5"}, 1, 1},
        {"x \"ab\ncd", {"Identifier x @1:1", "String ab\ncd @1:3", "EndOfFile <EOF> @2:3"}, 1, 3},
        {"\n  \"", {"String  @2:3", "EndOfFile <EOF> @2:4"}, 2, 3},
        // An escaped quote cannot close it; a backslash as last byte is kept.
        {"\"a\\\"", {"String a\\\" @1:1", "EndOfFile <EOF> @1:5"}, 1, 1},
        {"\"ab\\", {"String ab\\ @1:1", "EndOfFile <EOF> @1:5"}, 1, 1},
        {"\"\xE9", {"String \xC3\xA9 @1:1", "EndOfFile <EOF> @1:3"}, 1, 1},
    };
    for (const UnterminatedCase& c : table) {
        SCOPED_TRACE(::testing::PrintToString(std::string(c.input)));
        Scanner<TypeParam> scanner("net.file", std::string(c.input));
        std::vector<std::string> tokens;
        for (const Token& token : scan_all(scanner, c.input.size())) tokens.push_back(describe<TypeParam>(token, true));
        EXPECT_EQ(tokens, c.tokens);
        ASSERT_EQ(scanner.diagnostics().size(), 1u);
        const Diagnostic& d = scanner.diagnostics()[0];
        EXPECT_EQ(d.severity, Diagnostic::Error);
        EXPECT_EQ(d.file, "net.file");
        EXPECT_EQ(d.line, c.line);
        EXPECT_EQ(d.column, c.column);
        EXPECT_EQ(d.message, "Unterminated string literal");
        // Scanning on at the end records nothing more.
        scanner.next_token();
        EXPECT_EQ(scanner.diagnostics().size(), 1u);
    }
}

TYPED_TEST(ScannerStrings, TerminatedLiteralsRecordNothing) {
    Scanner<TypeParam> scanner("f", "\"a\" \"b\\\"\" \"\"");
    scan_all(scanner, 13);
    EXPECT_TRUE(scanner.diagnostics().empty());
}

TYPED_TEST(ScannerStrings, StrayNonAsciiBytesAreInvalidTokens) {
    expect_tokens<TypeParam>({
        // A well-formed UTF-8 sequence is one token holding it...
        {"\xC2\xB0", {"Invalid \xC2\xB0"}},
        {"\xE2\x82\xAC", {"Invalid \xE2\x82\xAC"}},
        {"\xF0\x9F\x98\x80", {"Invalid \xF0\x9F\x98\x80"}},
        {"\xC2\xB0\xC2\xB0", {"Invalid \xC2\xB0", "Invalid \xC2\xB0"}},
        // ...any other byte above 127 is one token holding it as Latin-1.
        {"\xE9", {"Invalid \xC3\xA9"}},
        {"\x80", {"Invalid \xC2\x80"}},
        {"\xFF", {"Invalid \xC3\xBF"}},
        {"\xE2\x82", {"Invalid \xC3\xA2", "Invalid \xC2\x82"}},
        {"\xE2\x82"
         "a",
         {"Invalid \xC3\xA2", "Invalid \xC2\x82", "Identifier a"}},
        {"\xC0\xAF", {"Invalid \xC3\x80", "Invalid \xC2\xAF"}},
        {"\xED\xA0\x80", {"Invalid \xC3\xAD", "Invalid \xC2\xA0", "Invalid \xC2\x80"}},
        {"\xF4\x90\x80\x80", {"Invalid \xC3\xB4", "Invalid \xC2\x90", "Invalid \xC2\x80", "Invalid \xC2\x80"}},
        {"\xA9\xC3\xA9", {"Invalid \xC2\xA9", "Invalid \xC3\xA9"}},
    });
}

// A literal left open, or one whose opening quote was left out: the exact scanner reads
// on to the next quote, or to the end; the lenient one ends the literal at its line's end,
// before the ';', ',' or '}' and the comment there, when the quote after it does not end
// a value, and takes a word or number glued to the last quote of its line for a literal.
struct LeftOpenCase {
    std::string_view input;
    std::vector<std::string> exact;    // tokens with positions, then the diagnostics
    std::vector<std::string> lenient;  // the same
};

template <class D>
std::vector<std::string> tokens_and_diagnostics(std::string_view input, bool lenient) {
    Scanner<D> scanner("f", std::string(input), lenient);
    std::vector<std::string> out;
    for (const Token& token : scan_all(scanner, input.size())) out.push_back(describe<D>(token, true));
    for (const Diagnostic& d : scanner.diagnostics()) {
        out.push_back(std::to_string(d.line) + ":" + std::to_string(d.column) + " " + d.message);
    }
    return out;
}

TYPED_TEST(ScannerStrings, LiteralLeftOpenEndsAtItsLineOnlyWhenLenient) {
    const LeftOpenCase table[] = {
        {"\"2.1;\nX = \"2.2\";",
         {"String 2.1;\nX =  @1:1", "Real 2.2 @2:6", "String ; @2:9", "EndOfFile <EOF> @2:11",
          "2:9 Unterminated string literal"},
         {"String 2.1 @1:1", "Semicolon ; @1:5", "Identifier X @2:1", "Equals = @2:3", "String 2.2 @2:5",
          "Semicolon ; @2:10", "EndOfFile <EOF> @2:11", "1:1 Unterminated string literal"}},
        {"\"text }\n}",
         {"String text }\n} @1:1", "EndOfFile <EOF> @2:2", "1:1 Unterminated string literal"},
         {"String text @1:1", "RightBrace } @1:7", "RightBrace } @2:1", "EndOfFile <EOF> @2:2",
          "1:1 Unterminated string literal"}},
        {"\"a, b; // c\r\nd\"\"",
         {"String a, b; // c\r\nd @1:1", "String  @2:3", "EndOfFile <EOF> @2:4", "2:3 Unterminated string literal"},
         {"String a, b @1:1", "Semicolon ; @1:6", "Identifier d @2:1", "String  @2:2", "EndOfFile <EOF> @2:4",
          "1:1 Unterminated string literal"}},
        // A carriage return alone ends a line too.
        {"\"on;\rX",
         {"String on;\rX @1:1", "EndOfFile <EOF> @1:7", "1:1 Unterminated string literal"},
         {"String on @1:1", "Semicolon ; @1:4", "Identifier X @1:5", "EndOfFile <EOF> @1:6",
          "1:1 Unterminated string literal"}},
        // A literal over two lines that ends as values end is read whole in both modes.
        {"\"one\ntwo\" }", {"String one\ntwo @1:1", "RightBrace } @2:6", "EndOfFile <EOF> @2:7"},
         {"String one\ntwo @1:1", "RightBrace } @2:6", "EndOfFile <EOF> @2:7"}},
        // The opening quote left out: the text after the separator before the last quote.
        {"v = J2602:1.0\";",
         {"Identifier v @1:1", "Equals = @1:3", "Identifier J2602 @1:5", "Colon : @1:10", "Real 1.0 @1:11",
          "String ; @1:14", "EndOfFile <EOF> @1:16", "1:14 Unterminated string literal"},
         {"Identifier v @1:1", "Equals = @1:3", "String J2602:1.0 @1:5", "Semicolon ; @1:15", "EndOfFile <EOF> @1:16",
          "1:5 String literal without opening quote"}},
        {"x, Off state\" ;\n\"y\"",
         {"Identifier x @1:1", "Comma , @1:2", "Identifier Off @1:4", "Identifier state @1:8", "String  ;\n @1:13",
          "Identifier y @2:2", "String  @2:3", "EndOfFile <EOF> @2:4", "2:3 Unterminated string literal"},
         {"Identifier x @1:1", "Comma , @1:2", "String Off state @1:4", "Semicolon ; @1:15", "String y @2:1",
          "EndOfFile <EOF> @2:4", "1:4 String literal without opening quote"}},
        // Not when a blank stands before the quote, or another quote follows on the line.
        {"a \"b\"", {"Identifier a @1:1", "String b @1:3", "EndOfFile <EOF> @1:6"},
         {"Identifier a @1:1", "String b @1:3", "EndOfFile <EOF> @1:6"}},
    };
    for (const LeftOpenCase& c : table) {
        SCOPED_TRACE(::testing::PrintToString(std::string(c.input)));
        EXPECT_EQ(tokens_and_diagnostics<TypeParam>(c.input, false), c.exact);
        EXPECT_EQ(tokens_and_diagnostics<TypeParam>(c.input, true), c.lenient);
    }
}

TEST(Utf8Validator, TellsValidFromInvalid) {
    for (const std::string_view valid : {""sv, "a"sv, "\xC2\xB0"sv, "\xED\x9F\xBF"sv, "\xF4\x8F\xBF\xBF"sv}) {
        EXPECT_TRUE(is_valid_utf8(valid)) << ::testing::PrintToString(std::string(valid));
    }
    for (const std::string_view invalid :
         {"\xE9"sv, "\xC2"sv, "\xC0\x80"sv, "\xED\xA0\x80"sv, "\xF4\x90\x80\x80"sv, "\x80"sv, "\xF8\x88\x80\x80\x80"sv}) {
        EXPECT_FALSE(is_valid_utf8(invalid)) << ::testing::PrintToString(std::string(invalid));
    }
}

template <class D>
void expect_valid_token_texts(std::string_view input) {
    for (const Token& token : scan_all<D>(input)) {
        if (!is_valid_utf8(token.text)) {
            ADD_FAILURE() << "input " << ::testing::PrintToString(std::string(input)) << " gives token "
                          << ::testing::PrintToString(token.text);
        }
    }
}

TYPED_TEST(ScannerStrings, EveryTokenTextIsValidUtf8) {
    const std::string_view nasty[] = {
        "\xEF\xBB\xBF\xFE\xFF", "\"\xF0\x9F\x98", "\xF0\x9F\x98", "\"\xC3\\\"\xA9\"", "a\xC3\xC3\xA9z",
        "\xE0\x80\x80\xF5\x80\x80\x80", "\"\xED\xBF\xBF\xEE\x80\x80\"", "\x7F\x80\xBF\xC1\xBF", "\"\\\xE9\"",
    };
    for (const std::string_view input : nasty) expect_valid_token_texts<TypeParam>(input);
    // Every pair of bytes, bare and inside a literal.
    for (int first = 0; first < 256; ++first) {
        for (int second = 0; second < 256; ++second) {
            const std::string pair{static_cast<char>(first), static_cast<char>(second)};
            expect_valid_token_texts<TypeParam>(pair);
            expect_valid_token_texts<TypeParam>("\"" + pair + "\"");
        }
    }
}

}  // namespace
}  // namespace lin::test
