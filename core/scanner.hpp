#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/diagnostic.hpp"
#include "core/keyword_table.hpp"
#include "core/token.hpp"
#include "core/utf8.hpp"

namespace lin {

// Turns the text of one file into tokens, one per call, with the line and column of
// each token's first byte. Columns count bytes; a carriage return takes no column.
// Every token text is valid UTF-8 whatever the input bytes.
template <class Dialect>
class Scanner {
public:
    using Kind = typename Dialect::Kind;

    Scanner(std::string filename, std::string text)
        : text_(std::move(text)), filename_(std::move(filename)), keywords_(keyword_table<Dialect>()) {
        if (Dialect::skips_byte_order_mark && text_.size() > 2 && text_.compare(0, 3, "\xEF\xBB\xBF") == 0) {
            offset_ = 3;
        }
    }

    Token next_token() {
        Token token;
        scan(token);
        return token;
    }

    // Overwrites `token` with the next token, reusing its text buffer. At the end of
    // the text every call yields EndOfFile at the same position.
    void scan(Token& token) {
        skip_blanks_and_comments();
        token.line = line_;
        token.column = column_;
        token.text.clear();
        if (offset_ >= text_.size()) {
            token.kind = Kind::EndOfFile;
            token.text = "<EOF>";
            return;
        }
        const char c = text_[offset_];
        if (c == '"') return scan_string(token);
        if ((c == '+' || c == '-') && is_digit(peek(1))) return scan_decimal(token);
        if (c == '0' && (peek(1) == 'x' || peek(1) == 'X')) return scan_hex(token);
        if (is_digit(c) || (c == '.' && is_digit(peek(1)))) return scan_decimal(token);
        if (is_word_start(c)) return scan_word(token);
        const int punctuation = punctuation_kind(c);
        if (punctuation >= 0) {
            token.kind = punctuation;
            token.text.push_back(c);
            advance_columns(1);
            return;
        }
        scan_invalid(token);
    }

    const std::vector<Diagnostic>& diagnostics() const { return diagnostics_; }

private:
    static bool is_digit(char c) { return c >= '0' && c <= '9'; }
    static bool is_hex_digit(char c) {
        return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    }
    static bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
    static bool is_word_start(char c) { return is_letter(c) || c == '_'; }
    static bool is_word_part(char c) { return is_word_start(c) || is_digit(c); }

    static int punctuation_kind(char c) {
        switch (c) {
            case ':': return Kind::Colon;
            case ';': return Kind::Semicolon;
            case ',': return Kind::Comma;
            case '{': return Kind::LeftBrace;
            case '}': return Kind::RightBrace;
            case '(': return Kind::LeftParen;
            case ')': return Kind::RightParen;
            case '[': return Kind::LeftBracket;
            case ']': return Kind::RightBracket;
            case '=': return Kind::Equals;
            case '%': return Kind::Percent;  // -1 where the format has no such token
            case '+': return Kind::Plus;
            case '-': return Kind::Minus;
            default: return -1;
        }
    }

    // The byte `ahead` places after the current one, or NUL past the end.
    char peek(std::size_t ahead) const {
        return offset_ + ahead < text_.size() ? text_[offset_ + ahead] : '\0';
    }

    void advance_columns(std::size_t n) {
        offset_ += n;
        column_ += n;
    }

    // Moves past one byte that lies inside a string literal or block comment.
    void advance_over_byte() {
        if (text_[offset_] == '\n') {
            ++line_;
            column_ = 1;
        } else {
            ++column_;
        }
        ++offset_;
    }

    void skip_blanks_and_comments() {
        while (offset_ < text_.size()) {
            const char c = text_[offset_];
            if (c == '\r') {
                ++offset_;
            } else if (c == '\n') {
                ++offset_;
                ++line_;
                column_ = 1;
            } else if (c == ' ' || c == '\t') {
                advance_columns(1);
            } else if (c == '/' && peek(1) == '/') {
                const auto end = text_.find('\n', offset_);
                offset_ = end == std::string::npos ? text_.size() : end;
            } else if (c == '/' && peek(1) == '*') {
                skip_block_comment();
            } else {
                return;
            }
        }
    }

    // A block comment left open runs silently to the end of the text.
    void skip_block_comment() {
        advance_columns(2);
        while (offset_ < text_.size()) {
            if (text_[offset_] == '*' && peek(1) == '/') {
                advance_columns(2);
                return;
            }
            advance_over_byte();
        }
    }

    void scan_string(Token& token) {
        advance_columns(1);  // opening quote
        const std::size_t start = offset_;
        while (offset_ < text_.size() && text_[offset_] != '"') {
            // A backslash keeps the next byte inside the literal; nothing is unescaped.
            if (text_[offset_] == '\\' && offset_ + 1 < text_.size()) advance_over_byte();
            advance_over_byte();
        }
        const char* data = text_.data();
        utf8::append_as_utf8(token.text, data + start, data + offset_);
        token.kind = Kind::String;
        if (offset_ < text_.size()) {
            advance_columns(1);  // closing quote
        } else {
            diagnostics_.push_back(
                {Diagnostic::Error, filename_, token.line, token.column, "Unterminated string literal"});
        }
    }

    void scan_hex(Token& token) {
        const std::size_t start = offset_;
        advance_columns(2);
        while (offset_ < text_.size() && is_hex_digit(text_[offset_])) advance_columns(1);
        token.kind = Kind::Integer;
        token.text.assign(text_, start, offset_ - start);
    }

    void scan_decimal(Token& token) {
        const std::size_t start = offset_;
        if (text_[offset_] == '+' || text_[offset_] == '-') advance_columns(1);
        bool seen_point = false;
        bool is_real = false;
        while (offset_ < text_.size()) {
            const char c = text_[offset_];
            if (is_digit(c)) {
                advance_columns(1);
            } else if (c == '.' && !seen_point) {
                seen_point = is_real = true;
                advance_columns(1);
            } else if ((c == 'e' || c == 'E') && exponent_follows()) {
                is_real = true;
                advance_columns(1);
                if (text_[offset_] == '+' || text_[offset_] == '-') advance_columns(1);
                while (offset_ < text_.size() && is_digit(text_[offset_])) advance_columns(1);
            } else {
                break;
            }
        }
        token.kind = is_real ? Kind::Real : Kind::Integer;
        token.text.assign(text_, start, offset_ - start);
    }

    // Whether the e or E at `offset_` begins an exponent: a digit, or a sign and a digit.
    bool exponent_follows() const {
        const char next = peek(1);
        if (is_digit(next)) return true;
        return (next == '+' || next == '-') && is_digit(peek(2));
    }

    void scan_word(Token& token) {
        const std::size_t start = offset_;
        while (offset_ < text_.size() && is_word_part(text_[offset_])) advance_columns(1);
        token.text.assign(text_, start, offset_ - start);
        const int keyword = keywords_.find(token.text);
        token.kind = keyword == KeywordTable::not_a_keyword ? Kind::Identifier : keyword;
    }

    // A byte that starts no token. A whole UTF-8 sequence becomes one token, any other
    // non-ASCII byte is taken as ISO-8859-1, so the token text is always valid UTF-8.
    void scan_invalid(Token& token) {
        const char* p = text_.data() + offset_;
        const char* end = text_.data() + text_.size();
        const std::size_t sequence = static_cast<unsigned char>(*p) < 0x80 ? 0 : utf8::sequence_length(p, end);
        const std::size_t length = sequence ? sequence : 1;
        utf8::append_as_utf8(token.text, p, p + length);
        token.kind = Kind::Invalid;
        advance_columns(length);
    }

    std::string text_;
    std::string filename_;
    std::size_t offset_ = 0;
    std::uint64_t line_ = 1;
    std::uint64_t column_ = 1;
    std::vector<Diagnostic> diagnostics_;
    const KeywordTable& keywords_;
};

}  // namespace lin
