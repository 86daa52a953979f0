// Line and column of every token: columns count bytes, a tab is one column, a carriage
// return none (outside literals and comments), a line feed starts the next line.

#include "test_support.hpp"

namespace lin::test {
namespace {

template <class D>
class ScannerPositions : public ::testing::Test {};
TYPED_TEST_SUITE(ScannerPositions, Dialects, DialectNames);

TYPED_TEST(ScannerPositions, BlanksAndLineEnds) {
    expect_tokens<TypeParam>(
        {
            {"", {"EndOfFile <EOF> @1:1"}},
            {"  \t ", {"EndOfFile <EOF> @1:5"}},
            {"a\n", {"Identifier a @1:1", "EndOfFile <EOF> @2:1"}},
            {"a\nb", {"Identifier a @1:1", "Identifier b @2:1", "EndOfFile <EOF> @2:2"}},
            {"\n\n  a", {"Identifier a @3:3", "EndOfFile <EOF> @3:4"}},
            {"a\r\nb", {"Identifier a @1:1", "Identifier b @2:1", "EndOfFile <EOF> @2:2"}},
            {"a\r\n", {"Identifier a @1:1", "EndOfFile <EOF> @2:1"}},
            {"a\rb", {"Identifier a @1:1", "Identifier b @1:2", "EndOfFile <EOF> @1:3"}},
            {"\r\r a", {"Identifier a @1:2", "EndOfFile <EOF> @1:3"}},
            {"\ta", {"Identifier a @1:2", "EndOfFile <EOF> @1:3"}},
            {"a\t\tb", {"Identifier a @1:1", "Identifier b @1:4", "EndOfFile <EOF> @1:5"}},
            {"ab  cd;", {"Identifier ab @1:1", "Identifier cd @1:5", "Semicolon ; @1:7", "EndOfFile <EOF> @1:8"}},
        },
        Show::TokensAndPositions);
}

TYPED_TEST(ScannerPositions, Comments) {
    expect_tokens<TypeParam>(
        {
            {"a // c\nb", {"Identifier a @1:1", "Identifier b @2:1", "EndOfFile <EOF> @2:2"}},
            // The bytes of a line comment take no columns.
            {"a // c", {"Identifier a @1:1", "EndOfFile <EOF> @1:3"}},
            {"// c\r\n x", {"Identifier x @2:2", "EndOfFile <EOF> @2:3"}},
            {"a//b/*c\nd", {"Identifier a @1:1", "Identifier d @2:1", "EndOfFile <EOF> @2:2"}},
            {"/* a */ b", {"Identifier b @1:9", "EndOfFile <EOF> @1:10"}},
            {"/**/x", {"Identifier x @1:5", "EndOfFile <EOF> @1:6"}},
            {"/***/x", {"Identifier x @1:6", "EndOfFile <EOF> @1:7"}},
            {"/* x\n y */b", {"Identifier b @2:6", "EndOfFile <EOF> @2:7"}},
            {"/*\n\n*/b", {"Identifier b @3:3", "EndOfFile <EOF> @3:4"}},
            // Inside a comment a carriage return is an ordinary byte of one column.
            {"/*\r*/b", {"Identifier b @1:6", "EndOfFile <EOF> @1:7"}},
            // Comments do not nest: the first */ closes.
            {"/* /* */ */", {"Invalid * @1:10", "Invalid / @1:11", "EndOfFile <EOF> @1:12"}},
            {"/* // */ a", {"Identifier a @1:10", "EndOfFile <EOF> @1:11"}},
            // An unterminated block comment silently ends the text.
            {"/* never closed\n", {"EndOfFile <EOF> @2:1"}},
            {"a /* open", {"Identifier a @1:1", "EndOfFile <EOF> @1:10"}},
            {"/*/x", {"EndOfFile <EOF> @1:5"}},
            {"/*", {"EndOfFile <EOF> @1:3"}},
        },
        Show::TokensAndPositions);
}

TYPED_TEST(ScannerPositions, UnterminatedBlockCommentRecordsNothing) {
    Scanner<TypeParam> scanner("f", "a /* open\n");
    scan_all(scanner, 10);
    EXPECT_TRUE(scanner.diagnostics().empty());
}

TYPED_TEST(ScannerPositions, InsideStringLiterals) {
    expect_tokens<TypeParam>(
        {
            {"\"ab\" c", {"String ab @1:1", "Identifier c @1:6", "EndOfFile <EOF> @1:7"}},
            {"\"a\nb\" c", {"String a\nb @1:1", "Identifier c @2:4", "EndOfFile <EOF> @2:5"}},
            {"\"a\\\nb\" c", {"String a\\\nb @1:1", "Identifier c @2:4", "EndOfFile <EOF> @2:5"}},
            // Inside a literal a carriage return takes one column like any byte.
            {"\"\r\" x", {"String \r @1:1", "Identifier x @1:5", "EndOfFile <EOF> @1:6"}},
            {"\"\t\" x", {"String \t @1:1", "Identifier x @1:5", "EndOfFile <EOF> @1:6"}},
            {"\"a\\\"b\" c", {"String a\\\"b @1:1", "Identifier c @1:8", "EndOfFile <EOF> @1:9"}},
            // Columns count source bytes, not converted ones: 0xE9 is one column.
            {"\"\xE9\" x", {"String \xC3\xA9 @1:1", "Identifier x @1:5", "EndOfFile <EOF> @1:6"}},
            {"\"\xC2\xB0\" x", {"String \xC2\xB0 @1:1", "Identifier x @1:6", "EndOfFile <EOF> @1:7"}},
        },
        Show::TokensAndPositions);
}

TYPED_TEST(ScannerPositions, StrayNonAsciiAdvancesByItsSourceBytes) {
    expect_tokens<TypeParam>(
        {
            {"\xC3\xA9"
             "a",
             {"Invalid \xC3\xA9 @1:1", "Identifier a @1:3", "EndOfFile <EOF> @1:4"}},
            {"\xE9"
             "a",
             {"Invalid \xC3\xA9 @1:1", "Identifier a @1:2", "EndOfFile <EOF> @1:3"}},
            {"\xE2\x82\xAC"
             "a",
             {"Invalid \xE2\x82\xAC @1:1", "Identifier a @1:4", "EndOfFile <EOF> @1:5"}},
            {"\xF0\x9F\x98\x80"
             "a",
             {"Invalid \xF0\x9F\x98\x80 @1:1", "Identifier a @1:5", "EndOfFile <EOF> @1:6"}},
        },
        Show::TokensAndPositions);
}

}  // namespace
}  // namespace lin::test
