// Rule trace on the process's standard output: line format, indentation by depth,
// silence when off, and EXIT lines and depth restored while an exception passes.

#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>

#include "test_support.hpp"

namespace lin::test {
namespace {

template <class D>
class Trace : public ::testing::Test {};
TYPED_TEST_SUITE(Trace, Dialects, DialectNames);

std::string captured_stdout(const std::function<void()>& action) {
    std::fflush(stdout);
    ::testing::internal::CaptureStdout();
    action();
    std::fflush(stdout);
    return ::testing::internal::GetCapturedStdout();
}

TYPED_TEST(Trace, LinesShowDepthMessageAndCurrentToken) {
    TestEngine<TypeParam> engine("", "a\n  \"b c\" d");
    engine.set_trace(true);
    const std::string out = captured_stdout([&] {
        RuleTrace<TypeParam> outer(engine, "outer_rule");
        engine.trace("note");
        engine.advance();
        {
            RuleTrace<TypeParam> inner(engine, "inner_rule");
            engine.trace("note");
            engine.advance();
        }
    });
    EXPECT_EQ(out,
              "[TRACE] ENTER outer_rule at 1:1 ('a')\n"
              "  [TRACE] note at 1:1 ('a')\n"
              "  [TRACE] ENTER inner_rule at 2:3 ('b c')\n"
              "    [TRACE] note at 2:3 ('b c')\n"
              "  [TRACE] EXIT at 2:9 ('d')\n"
              "[TRACE] EXIT at 2:9 ('d')\n");
}

TYPED_TEST(Trace, NothingIsWrittenWhenOff) {
    TestEngine<TypeParam> engine("", "a");
    const std::string out = captured_stdout([&] {
        RuleTrace<TypeParam> rule(engine, "rule");
        engine.trace("note");
        engine.expect(TypeParam::Kind::Semicolon, ";");
    });
    EXPECT_EQ(out, "");
}

// A conversion failure leaves the rules through their destructors: each still writes
// its EXIT line, and the next rule starts at depth 0 again.
TYPED_TEST(Trace, RuleScopesUnwindCleanlyOnFailure) {
    TestEngine<TypeParam> engine("", "99999999999 x");
    engine.set_trace(true);
    const std::string out = captured_stdout([&] {
        try {
            RuleTrace<TypeParam> outer(engine, "outer_rule");
            RuleTrace<TypeParam> inner(engine, "inner_rule");
            engine.read_integer();
        } catch (const std::out_of_range&) {
        }
        RuleTrace<TypeParam> next(engine, "next_rule");
    });
    EXPECT_EQ(out,
              "[TRACE] ENTER outer_rule at 1:1 ('99999999999')\n"
              "  [TRACE] ENTER inner_rule at 1:1 ('99999999999')\n"
              "  [TRACE] EXIT at 1:13 ('x')\n"
              "[TRACE] EXIT at 1:13 ('x')\n"
              "[TRACE] ENTER next_rule at 1:13 ('x')\n"
              "[TRACE] EXIT at 1:13 ('x')\n");
}

TYPED_TEST(Trace, SwitchingOnMidwayKeepsTheDepth) {
    TestEngine<TypeParam> engine("", "a");
    const std::string out = captured_stdout([&] {
        RuleTrace<TypeParam> outer(engine, "outer_rule");
        engine.set_trace(true);
        RuleTrace<TypeParam> inner(engine, "inner_rule");
    });
    EXPECT_EQ(out,
              "  [TRACE] ENTER inner_rule at 1:1 ('a')\n"
              "  [TRACE] EXIT at 1:1 ('a')\n"
              "[TRACE] EXIT at 1:1 ('a')\n");
}

}  // namespace
}  // namespace lin::test
