// The comments of a text, found apart from the tokens: each with its exact text, its line
// and column (counted as for tokens) and whether code stands before it on its line.

#include <string>
#include <string_view>
#include <vector>

#include "core/comment_scanner.hpp"
#include "test_support.hpp"

namespace lin::test {
namespace {

using namespace std::string_view_literals;

// "text @line:column", with " trailing" when code stands before it on its line and " depth N"
// when N blocks enclose it.
template <class D>
std::vector<std::string> rendered_comments(std::string_view text) {
    std::vector<std::string> out;
    for (const Comment& c : scan_comments<D>(text)) {
        out.push_back(c.text + " @" + std::to_string(c.line) + ":" + std::to_string(c.column) +
                      (c.trailing ? " trailing" : "") + (c.depth ? " depth " + std::to_string(c.depth) : ""));
    }
    return out;
}

struct CommentCase {
    std::string_view input;
    std::vector<std::string> expected;
};

template <class D>
void expect_comments(const std::vector<CommentCase>& cases) {
    for (const CommentCase& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::string(c.input)));
        EXPECT_EQ(rendered_comments<D>(c.input), c.expected);
    }
}

template <class D>
class CommentScanner : public ::testing::Test {};
TYPED_TEST_SUITE(CommentScanner, Dialects, DialectNames);

TYPED_TEST(CommentScanner, LineAndBlockComments) {
    expect_comments<TypeParam>({
        {"", {}},
        {"a b;", {}},
        {"// c", {"// c @1:1"}},
        {"//", {"// @1:1"}},
        {"// c\n// d\n", {"// c @1:1", "// d @2:1"}},
        {"a//b/*c\nd", {"//b/*c @1:2 trailing"}},
        {"/* a */", {"/* a */ @1:1"}},
        {"/**/x", {"/**/ @1:1"}},
        {"/***/", {"/***/ @1:1"}},
        {"/* a\n b */ x", {"/* a\n b */ @1:1"}},
        {"/*\n\n*/", {"/*\n\n*/ @1:1"}},
        // Comments do not nest: the first */ closes, and what follows is code.
        {"/* /* */ */ // c", {"/* /* */ @1:1", "// c @1:13 trailing"}},
        {"/* // */ a", {"/* // */ @1:1"}},
        {"\t// c", {"// c @1:2"}},
    });
}

TYPED_TEST(CommentScanner, TrailingOrOnALineOfTheirOwn) {
    expect_comments<TypeParam>({
        {"a; // c\nb;", {"// c @1:4 trailing"}},
        {"a;\n  // c\nb;", {"// c @2:3"}},
        {"a /* c */ b", {"/* c */ @1:3 trailing"}},
        {"/* a */ /* b */ x", {"/* a */ @1:1", "/* b */ @1:9"}},
        {"x /* a */ /* b */", {"/* a */ @1:3 trailing", "/* b */ @1:11 trailing"}},
        // A block comment that ends a line leaves no code before what follows it there.
        {"/* a\n b */ x // c", {"/* a\n b */ @1:1", "// c @2:9 trailing"}},
        {"x /* a\n*/ // b", {"/* a\n*/ @1:3 trailing", "// b @2:4"}},
        {"x /* a */ // b", {"/* a */ @1:3 trailing", "// b @1:11 trailing"}},
        // A literal across lines is code on its last line.
        {"\"a\nb\" // c", {"// c @2:4 trailing"}},
    });
}

TYPED_TEST(CommentScanner, MarkersInsideStringLiteralsAreNoComments) {
    expect_comments<TypeParam>({
        {"\"// no\" // yes", {"// yes @1:9 trailing"}},
        {"\"/* no */\"", {}},
        {"x = \"a /* b\"; /* c */", {"/* c */ @1:15 trailing"}},
        // A backslash keeps the quote after it inside the literal.
        {"\"a\\\" // no\" // yes", {"// yes @1:13 trailing"}},
        {"\"a\\\\\" // yes", {"// yes @1:7 trailing"}},
        // A literal left open runs to the end of the text, as the exact grammar reads it.
        {"\"abc // c\n// d", {}},
        // A comment may hold a quote.
        {"// \"a\n\"// b\"", {"// \"a @1:1"}},
        {"/* \" */ // c", {"/* \" */ @1:1", "// c @1:9"}},
    });
}

TYPED_TEST(CommentScanner, UnterminatedBlockCommentRunsToTheEnd) {
    expect_comments<TypeParam>({
        {"a /* open\nmore", {"/* open\nmore @1:3 trailing"}},
        {"/*", {"/* @1:1"}},
        {"/*/", {"/*/ @1:1"}},
        {"/* a *", {"/* a * @1:1"}},
    });
}

TYPED_TEST(CommentScanner, CarriageReturns) {
    expect_comments<TypeParam>({
        // The line end is no part of a line comment, a carriage return of it neither.
        {"// c\r\nx", {"// c @1:1"}},
        {"a;\r\n// c\r\n", {"// c @2:1"}},
        {"// c\r", {"// c @1:1"}},
        {"// c\r\r\n", {"// c\r @1:1"}},
        // Outside literals and comments a carriage return takes no column.
        {"\r\r// c", {"// c @1:1"}},
        {"a\r// c", {"// c @1:2 trailing"}},
        // Inside a block comment it is text, and one column.
        {"/* a\r\n b */", {"/* a\r\n b */ @1:1"}},
        {"/*\r*/ // c", {"/*\r*/ @1:1", "// c @1:7"}},
        // A lone carriage return ends no line: what follows it stays in the comment.
        {"// a\rx;", {"// a\rx; @1:1"}},
    });
}

TYPED_TEST(CommentScanner, BytesThatAreNotUtf8ReadAsLatin1) {
    expect_comments<TypeParam>({
        {"// \xE9t\xE9", {"// \xC3\xA9t\xC3\xA9 @1:1"}},
        {"/* \xB0 */", {"/* \xC2\xB0 */ @1:1"}},
        // Well-formed UTF-8 stays as it is.
        {"// \xC2\xB0" "C", {"// \xC2\xB0" "C @1:1"}},
        // Columns count source bytes.
        {"\xE9 // c", {"// c @1:3 trailing"}},
        {"\"\xC2\xB0\" // c", {"// c @1:6 trailing"}},
        {"\0// c"sv, {"// c @1:2 trailing"}},
    });
}

TYPED_TEST(CommentScanner, SlashOnItsOwnIsCode) {
    expect_comments<TypeParam>({
        {"/", {}},
        {"x/", {}},
        {"/ /", {}},
        {"a / b // c", {"// c @1:7 trailing"}},
        {"/ * x */", {}},
    });
}

TYPED_TEST(CommentScanner, DepthCountsTheBlocksOpenAroundIt) {
    expect_comments<TypeParam>({
        {"a { // in\n}", {"// in @1:5 trailing depth 1"}},
        // Before a closing brace it is still inside; after it, outside.
        {"a {\n b;\n // last\n}\n// after", {"// last @3:2 depth 1", "// after @5:1"}},
        {"a { b { c; } /* x */ }", {"/* x */ @1:14 trailing depth 1"}},
        {"a { b { // two\n} }", {"// two @1:9 trailing depth 2"}},
        // Braces inside literals and comments are no braces.
        {"\"{\" /* { */ // c", {"/* { */ @1:5 trailing", "// c @1:13 trailing"}},
        // A closing brace too many leaves the count at the text's own level.
        {"} } // c\n{ // d", {"// c @1:5 trailing", "// d @2:3 trailing depth 1"}},
    });
}

TYPED_TEST(CommentScanner, ByteOrderMarkAsTheFormatReadsIt) {
    // LDF reads a byte order mark as a stray token of three columns; NCF skips it.
    const std::string_view text = "\xEF\xBB\xBF// c\n";
    EXPECT_EQ(rendered_comments<TypeParam>(text),
              pick<TypeParam>(std::vector<std::string>{"// c @1:4 trailing"}, std::vector<std::string>{"// c @1:1"}));
}

}  // namespace
}  // namespace lin::test
