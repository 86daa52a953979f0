#pragma once

// What every fuzz target checks, whatever the bytes, in exact and in lenient reading: an
// exact parse ends in a record or in one of the three conversion failures, a lenient
// parse always in a record; every diagnostic and token position lies in the
// text or at its end, at the token it names; every string handed out is valid UTF-8;
// the comments stand at their bytes, where no token starts, in order;
// a second fresh parser gives the same result; with tracing on, every ENTER has its
// EXIT. A broken rule aborts, which libFuzzer reports as a crash with the input.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "core/comment.hpp"
#include "core/diagnostic.hpp"
#include "core/scanner.hpp"
#include "core/token.hpp"
#include "core/utf8.hpp"
#include "fuzz/record_walk.hpp"
#include "fuzz/text_checks.hpp"
#include "fuzz/trace_check.hpp"

namespace lin::fuzz {

// A diagnostic stands at the token its message names (a literal is named by its text,
// so a position at a quote holds for any name).
inline void check_named_token(const TextExtent& extent, const Diagnostic& d, bool quoted) {
    const auto rest = extent.from(d.line, d.column);
    if (!rest) return;
    const bool at_quote = rest->substr(0, 1) == "\"";
    bool right = true;
    if (d.message == "Unterminated string literal") {
        right = at_quote;
    } else if (const auto token = found_token(d.message, quoted)) {
        right = token_at(*rest, *token, at_quote);
    }
    if (!right) {
        fail("diagnostic not at the token it names",
             d.message + " at " + std::to_string(d.line) + ":" + std::to_string(d.column));
    }
}

inline std::string fingerprint(const std::vector<Diagnostic>& diagnostics, const TextExtent& extent,
                               const std::string& filename, bool quoted, bool lenient) {
    Fingerprint out;
    for (const Diagnostic& d : diagnostics) {
        // Only lenient reading warns, about what it skipped.
        const bool severity_known = d.severity == Diagnostic::Error || (lenient && d.severity == Diagnostic::Warning);
        if (!severity_known) fail("diagnostic severity", d.message);
        if (d.file != filename) fail("diagnostic file name", d.file);
        check_position(extent, d.line, d.column, "diagnostic", d.message);
        check_utf8(d.message, "diagnostic message");
        check_named_token(extent, d, quoted);
        out.add(d.message);
        out.add(static_cast<std::int32_t>(d.line));
        out.add(static_cast<std::int32_t>(d.column));
    }
    return out.str();
}

// The scanner alone: every token text is valid UTF-8 and stands at its own bytes;
// positions lie in the text and strictly increase (every token takes at least one
// column); the end comes within one token per byte and then repeats at the same
// position. Returns whether a token text holds a line feed (only a literal can).
template <class Dialect>
bool check_tokens(const std::string& text, const TextExtent& extent) {
    using Kind = typename Dialect::Kind;
    Scanner<Dialect> scanner("fuzz", text);
    Token previous{Kind::Invalid, "", 0, 0};
    bool line_feed_in_token = false;
    for (std::size_t count = 0;; ++count) {
        const Token token = scanner.next_token();
        if (count > text.size()) fail("scanner does not reach the end", std::to_string(count));
        check_position(extent, token.line, token.column, "token", token.text);
        check_utf8(token.text, "token text");
        if (const auto rest = extent.from(token.line, token.column)) {
            if (!token_at(*rest, token.text, token.kind == Kind::String)) fail("token not at its bytes", token.text);
        }
        line_feed_in_token = line_feed_in_token || token.text.find('\n') != std::string::npos;
        if (std::tie(token.line, token.column) <= std::tie(previous.line, previous.column)) {
            fail("token positions do not increase", token.text);
        }
        if (token.kind == Kind::EndOfFile) {
            const Token again = scanner.next_token();
            if (again.kind != Kind::EndOfFile || again.line != token.line || again.column != token.column) {
                fail("end of text does not repeat", again.text);
            }
            return line_feed_in_token;
        }
        previous = token;
    }
}

// The comments: every text is valid UTF-8 and opens with its delimiter, positions lie in the
// text and increase. Where columns are plain byte counts, each comment stands at its bytes,
// its text is theirs up to its end (the line's end, or "*/", or the text's end), and no token
// of the scanner starts inside it: the scanner skipped the same bytes.
template <class Dialect>
void check_comments(const std::vector<Comment>& comments, const std::string& text, const TextExtent& extent) {
    std::vector<std::pair<std::size_t, std::size_t>> spans;  // [first byte, end) of each comment
    std::uint64_t line = 0, column = 0;
    for (const Comment& c : comments) {
        check_position(extent, c.line, c.column, "comment", c.text);
        check_utf8(c.text, "comment text");
        const std::string_view opener = std::string_view(c.text).substr(0, 2);
        if (opener != "//" && opener != "/*") fail("comment without its delimiter", c.text);
        if (std::tie(c.line, c.column) <= std::tie(line, column)) fail("comment positions do not increase", c.text);
        line = c.line;
        column = c.column;
        const auto rest = extent.from(c.line, c.column);
        if (!rest) continue;
        const std::size_t end = opener == "//" ? rest->find('\n') : rest->find("*/", 2);
        const std::size_t length = end == std::string_view::npos ? rest->size() : end + (opener == "/*" ? 2 : 0);
        std::string bytes;
        utf8::append_as_utf8(bytes, rest->data(), rest->data() + length);
        if (bytes != c.text) fail("comment not at its bytes", c.text);
        spans.emplace_back(text.size() - rest->size(), text.size() - rest->size() + length);
    }
    if (spans.empty()) return;
    Scanner<Dialect> scanner("fuzz", text);
    auto span = spans.begin();
    for (Token token = scanner.next_token(); token.kind != Dialect::Kind::EndOfFile; token = scanner.next_token()) {
        const std::size_t at = text.size() - extent.from(token.line, token.column)->size();
        while (span != spans.end() && span->second <= at) ++span;
        if (span != spans.end() && span->first <= at) fail("token inside a comment", token.text);
    }
}

// Whether `e` is one of the two conversion failures of its type, by message.
inline void check_conversion_failure(const std::exception& e, bool integer_without_digits_possible) {
    const std::string_view message = e.what();
    if (dynamic_cast<const std::invalid_argument*>(&e)) {
        if (integer_without_digits_possible && message == "invalid stoi argument") return;
    } else if (dynamic_cast<const std::out_of_range*>(&e)) {
        if (message == "stoi argument out of range" || message == "stod argument out of range") return;
    }
    fail("unexpected exception", message);
}

// Everything a parser hands out after one parse() call.
struct Outcome {
    std::string failure;   // the conversion failure's message, empty when a record came back
    std::string record;    // fingerprint of the record tree
    std::string findings;  // fingerprint of the diagnostics
};

template <class Parser, class Dialect>
Outcome parse_once(Parser& parser, const TextExtent& extent, const std::string& filename,
                   bool integer_without_digits_possible) {
    Outcome outcome;
    try {
        const auto file = parser.parse();
        Fingerprint record(&extent);
        walk(file, record);
        outcome.record = record.str();
    } catch (const std::exception& e) {
        if (parser.lenient()) fail("a lenient parse raised", e.what());
        check_conversion_failure(e, integer_without_digits_possible);
        outcome.failure = e.what();
    }
    // Only one format quotes the found text in its messages.
    const bool quoted = Dialect::expected_message("", "").back() == '\'';
    outcome.findings = fingerprint(parser.diagnostics(), extent, filename, quoted, parser.lenient());
    return outcome;
}

// Whether an input also gets the traced pass: one in four, chosen by a hash of its
// bytes so that a failing input always reproduces. The traced pass costs more than
// the rest together, and every fourth input is enough for libFuzzer to steer by.
inline bool gets_traced_pass(std::string_view text) {
    std::uint32_t hash = 2166136261u;  // FNV-1a
    for (const char c : text) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    return hash % 4 == 0;
}

// Every check of one reading mode on one input.
template <class Parser, class Dialect>
void check_mode(const std::string& text, const std::string& filename, const TextExtent& extent,
                bool trace_lines_may_split, bool lenient, bool integer_without_digits_possible) {
    Parser plain(filename, text, lenient);
    const Outcome first = parse_once<Parser, Dialect>(plain, extent, filename, integer_without_digits_possible);
    if (!gets_traced_pass(text)) return;

    CapturedStdout captured;
    Parser traced(filename, text, lenient);
    traced.set_trace(true);
    const Outcome second = parse_once<Parser, Dialect>(traced, extent, filename, integer_without_digits_possible);
    if (first.failure != second.failure || first.record != second.record || first.findings != second.findings) {
        fail("tracing or a fresh parser changed the result", first.failure + " / " + second.failure);
    }
    if (!trace_lines_may_split) check_trace(captured.text(), extent);
    // A second parse goes on from where the first stopped; it too must end properly.
    parse_once<Parser, Dialect>(traced, extent, filename, integer_without_digits_possible);
    check_utf8(captured.text(), "trace");
}

// Every check on one input, in both reading modes. `integer_without_digits_possible`:
// whether the format converts the text of a wrong token at an integer position (and so
// can fail on it) when it reads exactly.
template <class Parser, class Dialect>
void check_input(const std::uint8_t* data, std::size_t size, bool integer_without_digits_possible) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    // An empty content means "read the named file", so an empty input goes without a name.
    const std::string filename = text.empty() ? "" : "fuzz.input";
    const bool mark_skipped = Dialect::skips_byte_order_mark && text.size() > 2 && text.compare(0, 3, "\xEF\xBB\xBF") == 0;
    const TextExtent extent(text, text.find('\r') == std::string::npos && !mark_skipped);
    const bool trace_lines_may_split = check_tokens<Dialect>(text, extent);
    check_comments<Dialect>(Parser(filename, text).comments(), text, extent);
    for (const bool lenient : {false, true}) {
        check_mode<Parser, Dialect>(text, filename, extent, trace_lines_may_split, lenient,
                                    integer_without_digits_possible);
    }
}

}  // namespace lin::fuzz
