// The shapes grammar rules are built from: expect by kind alone, keyword statements,
// braced blocks, sections and comma lists, with what each consumes and reports.

#include <optional>
#include <string>
#include <vector>

#include "test_support.hpp"

namespace lin::test {
namespace {

template <class D>
class EngineShapes : public ::testing::Test {};
TYPED_TEST_SUITE(EngineShapes, Dialects, DialectNames);

template <class D>
std::string expected(std::string_view what, std::string_view found) {
    return D::expected_message(what, found);
}

// Every keyword is named by its own text and every punctuation mark by its character,
// exactly as the two-argument form with that text would name it.
TYPED_TEST(EngineShapes, ExpectByKindNamesTheTokenByItsText) {
    using K = typename TypeParam::Kind;
    std::vector<std::pair<int, std::string_view>> table = {
        {K::Colon, ":"},        {K::Semicolon, ";"},    {K::Comma, ","},       {K::LeftBrace, "{"},
        {K::RightBrace, "}"},   {K::LeftParen, "("},    {K::RightParen, ")"},  {K::LeftBracket, "["},
        {K::RightBracket, "]"}, {K::Equals, "="},       {K::Plus, "+"},        {K::Minus, "-"},
    };
    if (is_ldf<TypeParam>) table.emplace_back(K::Percent, "%");
    for (std::size_t i = 0; i < TypeParam::keywords.size(); ++i) {
        table.emplace_back(K::FirstKeyword + static_cast<int>(i), TypeParam::keywords[i]);
    }
    for (const auto& [kind, text] : table) {
        SCOPED_TRACE(std::string(text));
        TestEngine<TypeParam> by_kind("", "x");
        by_kind.expect(kind);
        TestEngine<TypeParam> by_text("", "x");
        by_text.expect(kind, text);
        EXPECT_EQ(messages(by_kind), std::vector<std::string>{expected<TypeParam>(text, "x")});
        EXPECT_EQ(messages(by_kind), messages(by_text));
    }
}

// A statement's outcome: its value (or "-" when an optional one is not there), what it
// recorded, and the token it left current.
struct ShapeCase {
    std::string_view input;
    std::string value;
    std::vector<std::string> messages;
    std::string next;
};

template <class D, class Shape>
void expect_shape(const std::vector<ShapeCase>& cases, Shape shape) {
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::string(c.input)));
        TestEngine<D> engine("", std::string(c.input));
        EXPECT_EQ(shape(engine), c.value);
        EXPECT_EQ(messages(engine), c.messages);
        EXPECT_EQ(describe<D>(engine.current(), false), c.next);
    }
}

template <class D>
std::string joined(const std::vector<std::string>& items) {
    std::string out;
    for (const std::string& item : items) out += (out.empty() ? "" : "|") + item;
    return out;
}

// P2_min, ST_min and ms are keywords of both formats.
template <class D>
constexpr int P2_min = is_ldf<D> ? int{ldf::kw::P2_min} : int{ncf::kw::P2_min};
template <class D>
constexpr int ms = is_ldf<D> ? int{ldf::kw::ms} : int{ncf::kw::ms};

TYPED_TEST(EngineShapes, StatementReadsKeywordEqualsValueUnitSemicolon) {
    using D = TypeParam;
    expect_shape<D>(
        {
            {"P2_min = 5 ms ; x", "5.000000", {}, "Identifier x"},
            {"P2_min = 5 ; x", "5.000000", {expected<D>("ms", ";")}, "Identifier x"},
            {"P2_min 5 ms ; x", "5.000000", {expected<D>("=", "5")}, "Identifier x"},
            {"= 5 ms ; x", "5.000000", {expected<D>("P2_min", "=")}, "Identifier x"},
        },
        [](TestEngine<D>& engine) {
            return std::to_string(engine.statement(P2_min<D>, &TestEngine<D>::read_number, ms<D>));
        });
}

TYPED_TEST(EngineShapes, StatementWithoutUnitEndsAtTheValue) {
    using D = TypeParam;
    expect_shape<D>(
        {
            {"P2_min = \"a\" ; x", "a", {}, "Identifier x"},
            {"P2_min = a ms ; x", "a", {D::expected_string_message.data(), expected<D>(";", "ms")}, "Keyword ms"},
        },
        [](TestEngine<D>& engine) { return engine.statement(P2_min<D>, &TestEngine<D>::read_string); });
}

TYPED_TEST(EngineShapes, OptionalStatementIsTakenOnlyAtItsKeyword) {
    using D = TypeParam;
    expect_shape<D>(
        {
            {"P2_min = 5 ms ; x", "5.000000", {}, "Identifier x"},
            {"ST_min = 5 ms ;", "-", {}, "Keyword ST_min"},
            {"= 5 ms ;", "-", {}, "Equals ="},
        },
        [](TestEngine<D>& engine) {
            const auto value = engine.optional_statement(P2_min<D>, &TestEngine<D>::read_number, ms<D>);
            return value ? std::to_string(*value) : "-";
        });
}

TYPED_TEST(EngineShapes, BracedReadsItemsWhileTheConditionHolds) {
    using D = TypeParam;
    expect_shape<D>(
        {
            {"{ a b c } x", "a|b|c", {}, "Identifier x"},
            {"{ } x", "", {}, "Identifier x"},
            {"{ a 1 } x", "a", {expected<D>("}", "1")}, "Integer 1"},
            {"a b }", "a|b", {expected<D>("{", "a")}, "EndOfFile <EOF>"},
        },
        [](TestEngine<D>& engine) {
            return joined<D>(engine.braced(engine.while_at(D::Kind::Identifier), &TestEngine<D>::take_text));
        });
}

TYPED_TEST(EngineShapes, SectionIsAKeywordBeforeABracedBlock) {
    using D = TypeParam;
    expect_shape<D>(
        {
            {"P2_min { 1 2 } x", "1|2", {}, "Identifier x"},
            {"{ 1 } x", "1", {expected<D>("P2_min", "{")}, "Identifier x"},
        },
        [](TestEngine<D>& engine) {
            const auto values = engine.section(P2_min<D>, engine.while_at(D::Kind::Integer),
                                               [&] { return std::to_string(engine.read_integer()); });
            return joined<D>(values);
        });
}

TYPED_TEST(EngineShapes, CommaSeparatedReadsAtLeastOneValue) {
    using D = TypeParam;
    expect_shape<D>(
        {
            {"a , b , c ; x", "a|b|c", {}, "Semicolon ;"},
            {"a ; x", "a", {}, "Semicolon ;"},
            {"; x", ";", {}, "Identifier x"},
            {"a , , b", "a|,", {}, "Identifier b"},
        },
        [](TestEngine<D>& engine) { return joined<D>(engine.comma_separated(&TestEngine<D>::take_text)); });
}

TYPED_TEST(EngineShapes, AfterCommasReadsOneValueAfterEachComma) {
    using D = TypeParam;
    expect_shape<D>(
        {
            {", a , b ; x", "a|b", {}, "Semicolon ;"},
            {"; x", "", {}, "Semicolon ;"},
            {"a , b", "", {}, "Identifier a"},
        },
        [](TestEngine<D>& engine) { return joined<D>(engine.after_commas(&TestEngine<D>::take_text)); });
}

}  // namespace
}  // namespace lin::test
