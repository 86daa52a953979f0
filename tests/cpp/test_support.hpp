#pragma once

// Shared helpers for the core tests: the two dialects as gtest type lists, a readable
// rendering of tokens so that token tables compare as lists of strings.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "core/engine.hpp"
#include "core/scanner.hpp"
#include "ldf/ldf_dialect.hpp"
#include "ncf/ncf_dialect.hpp"
#include "utf8_oracle.hpp"

namespace lin::test {

using ldf::LdfDialect;
using ncf::NcfDialect;

using Dialects = ::testing::Types<LdfDialect, NcfDialect>;

template <class D>
constexpr bool is_ldf = std::is_same_v<D, LdfDialect>;

struct DialectNames {
    template <class D>
    static std::string GetName(int) {
        return is_ldf<D> ? "Ldf" : "Ncf";
    }
};

// The LDF or the NCF variant of an expectation.
template <class D, class T>
T pick(T ldf, T ncf) {
    return is_ldf<D> ? ldf : ncf;
}

// "Keyword" only when the kind is exactly the id the word has in the dialect's list,
// so a wrong id shows up as "Keyword#<id>".
template <class D>
std::string kind_name(int kind, std::string_view text) {
    using K = typename D::Kind;
    static const std::pair<int, const char*> names[] = {
        {K::Identifier, "Identifier"}, {K::Integer, "Integer"},     {K::Real, "Real"},
        {K::String, "String"},         {K::Colon, "Colon"},         {K::Semicolon, "Semicolon"},
        {K::Comma, "Comma"},           {K::LeftBrace, "LeftBrace"}, {K::RightBrace, "RightBrace"},
        {K::LeftParen, "LeftParen"},   {K::RightParen, "RightParen"}, {K::LeftBracket, "LeftBracket"},
        {K::RightBracket, "RightBracket"}, {K::Equals, "Equals"},   {K::Percent, "Percent"},
        {K::Plus, "Plus"},             {K::Minus, "Minus"},         {K::EndOfFile, "EndOfFile"},
        {K::Invalid, "Invalid"},
    };
    for (const auto& [id, name] : names) {
        if (id == kind) return name;
    }
    for (std::size_t i = 0; i < D::keywords.size(); ++i) {
        if (D::keywords[i] == text && kind == K::FirstKeyword + static_cast<int>(i)) return "Keyword";
    }
    return "Keyword#" + std::to_string(kind);
}

// "Kind text", or "Kind text @line:column".
template <class D>
std::string describe(const Token& token, bool with_position) {
    std::string out = kind_name<D>(token.kind, token.text) + " " + token.text;
    if (with_position) out += " @" + std::to_string(token.line) + ":" + std::to_string(token.column);
    return out;
}

// Every token of `text` up to and including the first EndOfFile. The scanner consumes
// at least one byte per token, so more tokens than bytes means it got stuck.
template <class D>
std::vector<Token> scan_all(Scanner<D>& scanner, std::size_t text_size) {
    std::vector<Token> tokens;
    do {
        tokens.push_back(scanner.next_token());
    } while (tokens.back().kind != D::Kind::EndOfFile && tokens.size() <= text_size + 1);
    EXPECT_EQ(tokens.back().kind, D::Kind::EndOfFile) << "scanner does not reach the end";
    return tokens;
}

template <class D>
std::vector<Token> scan_all(std::string_view text) {
    Scanner<D> scanner("", std::string(text));
    return scan_all(scanner, text.size());
}

enum class Show { Tokens, TokensAndPositions };

// Tokens rendered by `describe`; the final EndOfFile only when positions are shown
// (where it is not there is nothing to say about it).
template <class D>
std::vector<std::string> rendered_tokens(std::string_view text, Show show) {
    const bool positions = show == Show::TokensAndPositions;
    std::vector<std::string> out;
    for (const Token& token : scan_all<D>(text)) {
        if (token.kind != D::Kind::EndOfFile || positions) out.push_back(describe<D>(token, positions));
    }
    return out;
}

struct TokenCase {
    std::string_view input;
    std::vector<std::string> expected;
};

template <class D>
void expect_tokens(const std::vector<TokenCase>& cases, Show show = Show::Tokens) {
    for (const TokenCase& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::string(c.input)));
        EXPECT_EQ(rendered_tokens<D>(c.input, show), c.expected);
    }
}

// A case whose tokens differ between the formats.
struct DialectTokenCase {
    std::string_view input;
    std::vector<std::string> ldf;
    std::vector<std::string> ncf;
};

template <class D>
void expect_dialect_tokens(const std::vector<DialectTokenCase>& cases, Show show = Show::Tokens) {
    for (const DialectTokenCase& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::string(c.input)));
        EXPECT_EQ(rendered_tokens<D>(c.input, show), pick<D>(c.ldf, c.ncf));
    }
}

// Engine with what only a grammar sees (the run of a parse, the shapes of rules) opened
// up for tests. Its lists of text are gathered in a buffer, every other list grows by itself.
template <class D>
class TestEngine : public Engine<D, ListBuffers<std::string>> {
    using Base = Engine<D, ListBuffers<std::string>>;

public:
    using Base::Base;
    using Base::after_commas;
    using Base::braced;
    using Base::comma_separated;
    using Base::filename;
    using Base::optional_statement;
    using Base::run_parse;
    using Base::section;
    using Base::statement;
    using Base::while_at;
};

template <class D>
using RuleTrace = typename TestEngine<D>::RuleTrace;

// The messages the engine has recorded, in order.
template <class D>
std::vector<std::string> messages(const TestEngine<D>& engine) {
    std::vector<std::string> out;
    for (const Diagnostic& d : engine.diagnostics()) out.push_back(d.message);
    return out;
}

// The message of the exception of type E that `action` throws ("" when it throws none).
template <class E, class F>
std::string thrown_message(F&& action) {
    try {
        action();
    } catch (const E& e) {
        return e.what();
    }
    ADD_FAILURE() << "nothing thrown";
    return "";
}

}  // namespace lin::test
