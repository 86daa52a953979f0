#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/byte_classes.hpp"
#include "core/diagnostic.hpp"
#include "core/keyword_table.hpp"
#include "core/source_text.hpp"
#include "core/token.hpp"
#include "core/utf8.hpp"

namespace lin {

// Turns the text of one file into tokens with the line and column of each token's
// first byte. Columns count bytes; a carriage return takes no column. Every token text
// is valid UTF-8 whatever the input bytes.
//
// Token texts are views: words, numbers and punctuation into the input itself, string
// literals too unless bytes had to be re-encoded, in which case the text is built in a
// buffer that a later token may reuse. The column is kept as the place where it would
// be 1 (`Line::start`), so moving over bytes only moves the position.
//
// A lenient scanner also reads string literals whose quote was left out (see
// scan_open_string and scan_unopened_string); an exact one follows the grammar alone.
template <class Dialect>
class Scanner {
public:
    using Kind = typename Dialect::Kind;

    Scanner(std::string filename, std::string text, bool lenient = false)
        : Scanner(std::move(filename), SourceText(std::move(text)), lenient) {}

    Scanner(std::string filename, SourceText text, bool lenient = false)
        : text_(std::move(text)),
          filename_(std::move(filename)),
          end_(text_.view().data() + text_.view().size()),
          position_(text_.view().data()),
          line_{1, position_},
          lenient_(lenient) {
        quote_ahead_.text_start = position_;
        if (Dialect::skips_byte_order_mark && text_.view().substr(0, 3) == "\xEF\xBB\xBF") {
            position_ += 3;
            line_.start = position_;
        }
    }
    // Tokens point into the text: the scanner stays where it was made.
    Scanner(const Scanner&) = delete;
    Scanner& operator=(const Scanner&) = delete;

    Token next_token() {
        TokenView token;
        scan(&token, 1);
        return token;
    }

    // Scans the next tokens into `tokens`, at most `capacity` of them, and returns how
    // many; at the end of the text every call yields EndOfFile at the same position.
    // Scanning ahead saves a call per token, and changes nothing that can be seen:
    // - a string literal is scanned only as the first token of a call, which the caller
    //   makes when the token before it has been consumed, so that an unterminated one is
    //   reported exactly when the token by token scanner would report it (a lenient parse
    //   reads on to the end whatever it meets, so there the moment does not matter, and a
    //   literal without its opening quote is scanned wherever it comes);
    // - after a token whose text is in the conversion buffer the call ends, so that the
    //   buffer is only reused once that token has been consumed.
    std::size_t scan(TokenView* tokens, std::size_t capacity) {
        return lenient_ ? scan_tokens<true>(tokens, capacity) : scan_tokens<false>(tokens, capacity);
    }

    const std::vector<Diagnostic>& diagnostics() const { return diagnostics_; }

    // The text scanned, whose bytes the texts of most tokens are views of.
    std::string_view text() const { return text_.view(); }

    // Whether a literal was left open with no quote after it in the whole text: read
    // exactly, the text ends inside it. (A lenient scanner ends it at its line's end all
    // the same, so that what follows is read.)
    bool literal_ran_to_end() const { return literal_ran_to_end_; }

private:
    using Start = bytes::Start;

    // The line of the scanning position, and where its column 1 is.
    struct Line {
        std::uint64_t number;
        const char* start;

        void begin_at(const char* p) {
            ++number;
            start = p;
        }
    };

    template <bool Lenient>
    std::size_t scan_tokens(TokenView* tokens, std::size_t capacity) {
        // The text ends in a NUL (see SourceText); no token or blank goes on over a NUL,
        // so most loops need no end test of their own.
        const char* const end = end_;
        Line line = line_;  // kept in registers while the batch is scanned
        Start start;
        const char* p = skip_blanks_and_comments(position_, end, line, start);
        std::size_t count = 0;
        // Lenient reading: where a literal without its opening quote may start (see
        // unopened_string_end); before it every token is scanned as in exact reading.
        const char* check_from = quote_ahead_.text_start;
        do {
            TokenView& token = tokens[count++];
            token.line = line.number;
            token.column = static_cast<std::uint64_t>(p - line.start) + 1;
            if constexpr (Lenient) {
                const char* quote = nullptr;
                if (p >= check_from) {
                    quote = unopened_string_end(start, p, end);
                    check_from = quote_ahead_.text_start;
                }
                // Only a text kept as it is written: the token names it by its own bytes.
                if (quote && utf8::is_well_formed(p, quote)) {
                    p = scan_unopened_string(token, p, quote);
                } else {
                    p = scan_token(token, start, p, end, line);
                }
            } else {
                p = scan_token(token, start, p, end, line);
            }
            // Only a slash on its own, an invalid byte, the end or a literal may end the call.
            if (start <= Start::Quote && (token.kind == Kind::EndOfFile || token.text.data() == buffer_.data())) break;
            p = skip_blanks_and_comments(p, end, line, start);
        } while (count < capacity && start != Start::Quote);
        position_ = p;
        line_ = line;
        return count;
    }

    static Start start_of(char c) { return bytes::starts<Kind>[bytes::index(c)]; }

    // Moves past blanks, line ends and comments; `start` tells what the byte at the
    // returned place starts. One table look-up per byte decides between the blanks and
    // the token kinds.
    [[gnu::always_inline]] static const char* skip_blanks_and_comments(const char* p, const char* end, Line& line,
                                                                      Start& start) {
        start = start_of(*p);
        while (start <= Start::Slash) {
            if (start == Start::Space) {
                p = p[1] == ' ' ? skip_spaces(p, end) : p + 1;
            } else if (start == Start::LineFeed) {
                line.begin_at(++p);
            } else if (start == Start::Tab) {
                ++p;
            } else if (start == Start::Return) {  // takes no column
                ++p;
                ++line.start;
            } else if (p[1] == '/') {
                p = skip_line_comment(p, end, line);
            } else if (p[1] == '*') {
                p = skip_block_comment(p, end, line);
            } else {
                break;  // a slash on its own
            }
            start = start_of(*p);
        }
        return p;
    }

    // Indentation makes most of the blank bytes: a run of spaces is skipped eight bytes
    // at a time, up to the first byte that is not a space.
    static const char* skip_spaces(const char* p, const char* end) {
        constexpr std::uint64_t spaces = 0x2020202020202020u;
        for (; end - p >= 8; p += 8) {
            std::uint64_t eight;
            std::memcpy(&eight, p, sizeof eight);
            if (const std::uint64_t others = eight ^ spaces) return p + bytes::first_nonzero_byte(others);
        }
        while (*p == ' ') ++p;
        return p;
    }

    // Up to the line feed, which the blank loop then counts. The column does not move
    // over the comment, which matters only when the text ends inside it.
    static const char* skip_line_comment(const char* p, const char* end, Line& line) {
        if (const void* line_feed = std::memchr(p, '\n', static_cast<std::size_t>(end - p))) {
            return static_cast<const char*>(line_feed);
        }
        line.start += end - p;
        return end;
    }

    // A block comment left open runs silently to the end of the text.
    static const char* skip_block_comment(const char* p, const char* end, Line& line) {
        for (p += 2; p < end; ++p) {
            if (*p == '*' && p[1] == '/') return p + 2;
            if (*p == '\n') line.begin_at(p + 1);
        }
        return end;
    }

    // The token that starts at `p`; returns where the next one may start. Punctuation
    // and words, most of the tokens, are tested for first; literals and invalid bytes
    // are out of line, so that this stays small enough to sit inside scan().
    [[gnu::always_inline]] const char* scan_token(TokenView& token, Start start, const char* p, const char* end,
                                                  Line& line) {
        if (start == Start::Punctuation) return one_byte(token, p, bytes::punctuation_kinds<Kind>[bytes::index(*p)]);
        if (start == Start::Word) return scan_word(token, p, end);
        switch (start) {
            case Start::Digit:
                return scan_decimal(token, p, p);
            case Start::Zero:
                return p[1] == 'x' || p[1] == 'X' ? scan_hex(token, p) : scan_decimal(token, p, p);
            case Start::Sign:
                if (bytes::is_digit(p[1])) return scan_decimal(token, p, p + 1);
                return one_byte(token, p, *p == '+' ? Kind::Plus : Kind::Minus);
            case Start::Dot:
                return bytes::is_digit(p[1]) ? scan_decimal(token, p, p) : scan_invalid(token, p, end);
            case Start::Quote:
                return scan_string(token, p, end, line);
            default:  // Invalid, Slash
                break;
        }
        if (p == end) {
            token.kind = Kind::EndOfFile;
            token.text = "<EOF>";
            return p;
        }
        return scan_invalid(token, p, end);
    }

    static const char* one_byte(TokenView& token, const char* p, int kind) {
        token.kind = kind;
        token.text = std::string_view(p, 1);
        return p + 1;
    }

    static const char* scan_word(TokenView& token, const char* p, const char* end) {
        const char* q = bytes::skip_word_parts(p + 1, end);
        token.text = std::string_view(p, static_cast<std::size_t>(q - p));
        const int keyword = keyword_table<Dialect>.find(token.text);
        token.kind = keyword == KeywordTable<Dialect::keywords.size()>::not_a_keyword ? Kind::Identifier : keyword;
        return q;
    }

    static const char* scan_hex(TokenView& token, const char* p) {
        const char* q = p + 2;
        while (bytes::is_hex_digit(*q)) ++q;
        token.kind = Kind::Integer;
        token.text = std::string_view(p, static_cast<std::size_t>(q - p));
        return q;
    }

    // `digits` is `start`, or the byte after a sign.
    [[gnu::always_inline]] static const char* scan_decimal(TokenView& token, const char* start, const char* digits) {
        const char* q = digits;
        bool seen_point = false;
        bool is_real = false;
        for (;;) {
            if (bytes::is_digit(*q)) {
                ++q;
            } else if (*q == '.' && !seen_point) {
                seen_point = is_real = true;
                ++q;
            } else if ((*q == 'e' || *q == 'E') && exponent_follows(q)) {
                is_real = true;
                q += q[1] == '+' || q[1] == '-' ? 2 : 1;
                while (bytes::is_digit(*q)) ++q;
            } else {
                break;
            }
        }
        token.kind = is_real ? Kind::Real : Kind::Integer;
        token.text = std::string_view(start, static_cast<std::size_t>(q - start));
        return q;
    }

    // Whether the e or E at `p` begins an exponent: a digit, or a sign and a digit.
    static bool exponent_follows(const char* p) {
        return bytes::is_digit(p[1]) || ((p[1] == '+' || p[1] == '-') && bytes::is_digit(p[2]));
    }

    [[gnu::noinline]] const char* scan_string(TokenView& token, const char* p, const char* end, Line& line) {
        const char* const start = p + 1;
        const char* q = start;
        bool ascii = true;
        const Line at_quote = line;
        for (; q < end && *q != '"'; ++q) {
            // A backslash keeps the next byte inside the literal; nothing is unescaped.
            if (*q == '\\' && q + 1 < end) ++q;
            if (*q == '\n') {
                line.begin_at(q + 1);
            } else if (static_cast<unsigned char>(*q) >= 0x80) {
                ascii = false;
            }
        }
        token.kind = Kind::String;
        if (lenient_ && left_open(start, q, end, line.number != at_quote.number)) {
            if (q == end) literal_ran_to_end_ = true;
            line = at_quote;
            q = scan_open_string(token, start, end);
        } else {
            token.text = std::string_view(start, static_cast<std::size_t>(q - start));
            if (!ascii && !utf8::is_well_formed(start, q)) token.text = re_encoded(start, q);
            if (q < end) return q + 1;  // closing quote
        }
        diagnostics_.push_back({Diagnostic::Error, filename_, token.line, token.column, "Unterminated string literal"});
        return q;
    }

    // Lenient reading: a literal that runs past the end of its line (a line feed or a
    // carriage return) ends there unless its closing quote is followed by what follows a
    // value (every literal in both formats is), for else that quote most likely opens the
    // next literal. Its text then stops before a comment and before the ';', ',' or '}' that
    // end the statement around it, which are read as tokens. Returns where it ends.
    const char* scan_open_string(TokenView& token, const char* start, const char* end) {
        const char* line_end = start;
        while (line_end < end && *line_end != '\n' && *line_end != '\r') ++line_end;
        const std::string_view rest(start, static_cast<std::size_t>(line_end - start));
        const char* stop = start + std::min({rest.find("//"), rest.find("/*"), rest.size()});
        while (stop > start && is_after_literal(stop[-1])) --stop;
        token.text = std::string_view(start, static_cast<std::size_t>(stop - start));
        if (!utf8::is_well_formed(start, stop)) token.text = re_encoded(start, stop);
        return stop;
    }

    // Whether the literal whose text starts at `start` and whose closing quote was found at
    // `q` (the end when none) is one left open (see scan_open_string); `line_feed` tells
    // whether a line feed stands between.
    static bool left_open(const char* start, const char* q, const char* end, bool line_feed) {
        if (q == end) return true;
        const bool crosses_line = line_feed || std::memchr(start, '\r', static_cast<std::size_t>(q - start));
        return crosses_line && !ends_a_value(q + 1, end);
    }

    static bool is_after_literal(char c) {
        return c == ' ' || c == '\t' || c == '\r' || c == ';' || c == ',' || c == '}';
    }

    // Whether the text at `p`, past blanks and line ends, goes on as after a value.
    static bool ends_a_value(const char* p, const char* end) {
        while (p < end && (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n')) ++p;
        return p == end || *p == ';' || *p == ',' || *p == '}' || *p == ')';
    }

    // Lenient reading: the end of a literal whose opening quote was left out and whose text
    // starts at the token start `p`, or nullptr. Its closing quote is the only quote on its
    // line from `p` on, stands right after the text (not after a blank), and nothing between
    // `p` and it separates values. Only tokens from where such a text could start (kept in
    // quote_ahead_) need to ask. What is known of the next quote is kept from token to
    // token, and each byte is looked at a bounded number of times: from a token on to the
    // next quote, back from it to the token, and on to the line's end or the quote after it
    // when its text is glued to it.
    [[gnu::noinline]] const char* unopened_string_end(Start start, const char* p, const char* end) {
        const char* const quote = quote_ahead_.quote;
        if (quote && p < quote) return start != Start::Quote ? quote : nullptr;
        const char* const next = find(p, end, '"');
        quote_ahead_ = {next, next + 1};
        // A quote after a blank, or right at a token, ends no text written without its
        // opening quote; nor does one that another quote follows on its line.
        if (next == end || next == p || next[-1] == ' ' || next[-1] == '\t') return nullptr;
        const char* text_start = next;
        while (text_start > p && !is_line_end(text_start[-1]) && !separates_values(text_start[-1])) --text_start;
        const char* line_end = next + 1;
        while (line_end < end && !is_line_end(*line_end) && *line_end != '"') ++line_end;
        if (line_end < end && *line_end == '"') return nullptr;
        quote_ahead_.text_start = text_start;
        return p >= text_start && start != Start::Quote ? next : nullptr;
    }

    static bool is_line_end(char c) { return c == '\n' || c == '\r'; }

    static const char* find(const char* p, const char* end, char c) {
        const void* found = std::memchr(p, c, static_cast<std::size_t>(end - p));
        return found ? static_cast<const char*>(found) : end;
    }

    // A byte that a literal's text, written without its opening quote, is taken not to hold.
    static bool separates_values(char c) {
        return c == ';' || c == ',' || c == '=' || c == '{' || c == '}' || c == '/' || c == '"';
    }

    const char* scan_unopened_string(TokenView& token, const char* p, const char* quote) {
        token.kind = Kind::String;
        token.text = std::string_view(p, static_cast<std::size_t>(quote - p));
        diagnostics_.push_back(
            {Diagnostic::Error, filename_, token.line, token.column, "String literal without opening quote"});
        return quote + 1;
    }

    // A byte that starts no token. A whole UTF-8 sequence becomes one token, any other
    // non-ASCII byte is taken as ISO-8859-1, so the token text is always valid UTF-8.
    [[gnu::noinline]] const char* scan_invalid(TokenView& token, const char* p, const char* end) {
        const std::size_t sequence = static_cast<unsigned char>(*p) < 0x80 ? 0 : utf8::sequence_length(p, end);
        const std::size_t length = sequence ? sequence : 1;
        token.kind = Kind::Invalid;
        token.text = std::string_view(p, length);
        if (static_cast<unsigned char>(*p) >= 0x80 && !sequence) token.text = re_encoded(p, p + 1);
        return p + length;
    }

    std::string_view re_encoded(const char* p, const char* end) {
        buffer_.clear();
        utf8::append_as_utf8(buffer_, p, end);
        return buffer_;
    }

    SourceText text_;
    std::string filename_;
    const char* end_;
    const char* position_;  // where the next token or blank starts
    Line line_;
    std::vector<Diagnostic> diagnostics_;
    std::string buffer_;
    bool lenient_;
    bool literal_ran_to_end_ = false;

    // The next quote at or after the scanning position (the end of the text when there is
    // none), and where the text of a literal that it ends without an opening quote may
    // start: just after the last line end or byte that separates values before it, looked
    // for back to the token it was found for; or just after the quote, when it ends no
    // such literal.
    struct QuoteAhead {
        const char* quote = nullptr;
        const char* text_start = nullptr;
    };
    QuoteAhead quote_ahead_;
};

}  // namespace lin
