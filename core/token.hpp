#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace lin {

// Token kinds of the scanner. Only LDF has a '%' token, so in NCF every kind after
// Equals moves down by one and keyword ids start one lower; grammar code compares
// kinds with these constants, never with literal numbers.
template <bool HasPercent>
struct TokenKind {
    static constexpr int Identifier = 0;
    static constexpr int Integer = 1;
    static constexpr int Real = 2;
    static constexpr int String = 3;
    static constexpr int Colon = 4;
    static constexpr int Semicolon = 5;
    static constexpr int Comma = 6;
    static constexpr int LeftBrace = 7;
    static constexpr int RightBrace = 8;
    static constexpr int LeftParen = 9;
    static constexpr int RightParen = 10;
    static constexpr int LeftBracket = 11;
    static constexpr int RightBracket = 12;
    static constexpr int Equals = 13;
    static constexpr int Percent = HasPercent ? 14 : -1;  // -1: no token has this kind
    static constexpr int Plus = HasPercent ? 15 : 14;
    static constexpr int Minus = Plus + 1;
    static constexpr int EndOfFile = Plus + 2;
    static constexpr int Invalid = Plus + 3;
    static constexpr int FirstKeyword = Plus + 4;

    // The text of a punctuation kind, by which messages name it; empty for the kinds that
    // have no text of their own (names, literals, the end, invalid bytes) and for keywords.
    static constexpr std::string_view punctuation_text(int kind) {
        constexpr std::string_view texts[] = {":", ";", ",", "{", "}", "(", ")", "[", "]", "="};
        if (kind >= Colon && kind <= Equals) return texts[kind - Colon];
        if (kind == Percent) return "%";
        if (kind == Plus) return "+";
        if (kind == Minus) return "-";
        return {};
    }
};

// A token that owns its text.
struct Token {
    int kind = 0;
    std::string text;  // UTF-8; see Scanner for what each kind holds
    std::uint64_t line = 1;
    std::uint64_t column = 1;
};

// The same token as the scanner hands it out without copying: the text is a view into
// the scanner's input, or into its conversion buffer for literals and bytes that had to
// be re-encoded, which the scanner's next call may reuse.
struct TokenView {
    int kind = 0;
    std::string_view text;
    std::uint64_t line = 1;
    std::uint64_t column = 1;

    operator Token() const { return Token{kind, std::string(text), line, column}; }
};

}  // namespace lin
