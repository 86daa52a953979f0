#pragma once

// What every fuzz target checks, whatever the bytes: a parse ends in a record or in one
// of the three conversion failures; every diagnostic and token position lies in the
// text or at its end; every string handed out is valid UTF-8; a second fresh parser
// gives the same result; with tracing on, every ENTER has its EXIT. A broken rule
// aborts, which libFuzzer reports as a crash with the input that caused it.

#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

#include "core/diagnostic.hpp"
#include "core/scanner.hpp"
#include "core/token.hpp"

namespace lin::fuzz {

[[noreturn]] inline void fail(std::string_view rule, std::string_view detail) {
    std::fprintf(stderr, "\n*** broken: %.*s: %.*s\n", static_cast<int>(rule.size()), rule.data(),
                 static_cast<int>(detail.size()), detail.data());
    std::abort();
}

// Shortest forms only, no surrogates, nothing above U+10FFFF. Written here rather than
// taken from the core so that the check does not share the code it checks.
inline bool is_valid_utf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const auto lead = static_cast<unsigned char>(s[i]);
        std::size_t trail = 0;
        std::uint32_t code = 0;
        std::uint32_t smallest = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        }
        if ((lead & 0xE0) == 0xC0) {
            trail = 1, code = lead & 0x1Fu, smallest = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            trail = 2, code = lead & 0x0Fu, smallest = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            trail = 3, code = lead & 0x07u, smallest = 0x10000;
        } else {
            return false;
        }
        if (s.size() - i <= trail) return false;
        for (std::size_t k = 1; k <= trail; ++k) {
            const auto byte = static_cast<unsigned char>(s[i + k]);
            if ((byte & 0xC0) != 0x80) return false;
            code = (code << 6) | (byte & 0x3Fu);
        }
        if (code < smallest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
        i += trail + 1;
    }
    return true;
}

// The lines of a text. A position lies in the text or at its end when its line exists
// and its column is at most one past that line's last byte (a carriage return takes no
// column outside literals and comments, so counting it too only widens the bound).
class TextExtent {
public:
    // `plain_columns`: no carriage return and no skipped byte order mark, so that a
    // column is exactly the byte count from the start of its line.
    TextExtent(std::string_view text, bool plain_columns) : text_(text), plain_columns_(plain_columns) {
        line_starts_.push_back(0);
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '\n') line_starts_.push_back(i + 1);
        }
    }

    bool contains(std::uint64_t line, std::uint64_t column) const {
        if (line < 1 || line > line_starts_.size() || column < 1) return false;
        const std::size_t end = line < line_starts_.size() ? line_starts_[line] - 1 : text_.size();
        return column <= end - line_starts_[line - 1] + 1;
    }

    // The text from a position on, where columns are plain byte counts.
    std::optional<std::string_view> from(std::uint64_t line, std::uint64_t column) const {
        if (!plain_columns_) return std::nullopt;
        return text_.substr(line_starts_[line - 1] + column - 1);
    }

private:
    std::string_view text_;
    bool plain_columns_;
    std::vector<std::size_t> line_starts_;
};

inline void check_position(const TextExtent& extent, std::uint64_t line, std::uint64_t column,
                           std::string_view what, std::string_view text) {
    if (!extent.contains(line, column)) {
        fail("position outside the text", std::string(what) + " '" + std::string(text) + "' at " +
                                              std::to_string(line) + ":" + std::to_string(column));
    }
}

inline void check_utf8(std::string_view s, std::string_view what) {
    if (!is_valid_utf8(s)) fail("invalid UTF-8", what);
}

// A flat text of every value in a record tree, in field order, built by `walk`. Two
// trees are equal exactly when their fingerprints are; every string is checked on
// the way in.
class Fingerprint {
public:
    void add(const std::string& s) {
        check_utf8(s, "string in a record");
        out_ += 's' + std::to_string(s.size()) + ':' + s;
    }
    void add(bool b) { out_ += b ? "T" : "F"; }
    void add(std::int32_t i) { out_ += 'i' + std::to_string(i) + ';'; }
    void add(double d) {
        if (!std::isfinite(d)) fail("number not finite", std::to_string(d));
        char buffer[40];
        std::snprintf(buffer, sizeof buffer, "d%a;", d);
        out_ += buffer;
    }
    void mark(char c) { out_ += c; }
    const std::string& str() const { return out_; }

private:
    std::string out_;
};

template <class T>
struct is_vector : std::false_type {};
template <class T>
struct is_vector<std::vector<T>> : std::true_type {};
template <class T>
struct is_optional : std::false_type {};
template <class T>
struct is_optional<std::optional<T>> : std::true_type {};

// Visits every value below `value`. A record type takes part through a `fields(record)`
// overload in its own namespace that returns std::tie of all its fields.
template <class T>
void walk(const T& value, Fingerprint& out) {
    if constexpr (is_vector<T>::value) {
        out.mark('[');
        for (const auto& element : value) walk(element, out);
        out.mark(']');
    } else if constexpr (is_optional<T>::value) {
        out.mark(value ? '?' : '-');
        if (value) walk(*value, out);
    } else if constexpr (std::is_same_v<T, std::string> || std::is_arithmetic_v<T>) {
        out.add(value);
    } else {
        out.mark('{');
        std::apply([&out](const auto&... field) { (walk(field, out), ...); }, fields(value));
        out.mark('}');
    }
}

// The token a message names as found, without the quotes the NCF wording adds; empty
// when the message names none.
inline std::optional<std::string_view> found_token(std::string_view message, bool quoted) {
    constexpr std::string_view expected = "Expected ", found = ", found ", top = "Unexpected token at top level: ";
    std::string_view token;
    if (message.substr(0, top.size()) == top) {
        token = message.substr(top.size());
    } else if (message.substr(0, expected.size()) == expected) {
        const std::size_t at = message.find(found, expected.size());
        if (at == std::string_view::npos) return std::nullopt;
        token = message.substr(at + found.size());
    } else {
        return std::nullopt;
    }
    if (quoted) {
        if (token.size() < 2 || token.front() != '\'' || token.back() != '\'') fail("quotes of found text", message);
        token = token.substr(1, token.size() - 2);
    }
    return token;
}

// Whether `rest`, the text from a token's position on, holds that token: a literal
// (whose text leaves out the quotes) starts with its quote, the end of the text has at
// most a line comment before it, a stray non-ASCII byte reads as Latin-1.
inline bool token_at(std::string_view rest, std::string_view token, bool literal) {
    if (literal) return rest.substr(0, 1) == "\"";
    if (token == "<EOF>") return rest.empty() || (rest.substr(0, 2) == "//" && rest.find('\n') == std::string_view::npos);
    if (rest.substr(0, token.size()) == token) return true;
    const auto byte = [](std::string_view s, std::size_t i) { return static_cast<unsigned char>(s[i]); };
    return token.size() == 2 && (byte(token, 0) & 0xFE) == 0xC2 && !rest.empty() &&
           byte(rest, 0) == (((byte(token, 0) & 0x03) << 6) | (byte(token, 1) & 0x3F));
}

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
                               const std::string& filename, bool quoted) {
    Fingerprint out;
    for (const Diagnostic& d : diagnostics) {
        if (d.severity != Diagnostic::Error) fail("diagnostic severity", d.message);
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
        Fingerprint record;
        walk(file, record);
        outcome.record = record.str();
    } catch (const std::invalid_argument& e) {
        check_conversion_failure(e, integer_without_digits_possible);
        outcome.failure = e.what();
    } catch (const std::out_of_range& e) {
        check_conversion_failure(e, integer_without_digits_possible);
        outcome.failure = e.what();
    }
    // Only one format quotes the found text in its messages.
    const bool quoted = Dialect::expected_message("", "").back() == '\'';
    outcome.findings = fingerprint(parser.diagnostics(), extent, filename, quoted);
    return outcome;
}

// Standard output redirected into memory for as long as the object lives, so that the
// trace lines of a parse can be read back.
class CapturedStdout {
public:
    CapturedStdout() : saved_(stdout) {
        stdout = open_memstream(&buffer_, &size_);
        if (stdout == nullptr) fail("cannot capture standard output", std::strerror(errno));
    }
    ~CapturedStdout() {
        std::fclose(stdout);
        stdout = saved_;
        std::free(buffer_);
    }
    CapturedStdout(const CapturedStdout&) = delete;
    CapturedStdout& operator=(const CapturedStdout&) = delete;

    std::string_view text() {
        std::fflush(stdout);
        return {buffer_, size_};
    }

private:
    FILE* saved_;
    char* buffer_ = nullptr;
    std::size_t size_ = 0;
};

// Each trace line is "  " per open rule, "[TRACE] ", "ENTER <rule>" or "EXIT", " at ",
// line ":" column, " ('", the current token's text, "')". ENTER and EXIT of one rule
// stand at the same depth, and all rules are closed at the end, also after a failure.
// A string literal holding a line feed would split a line, so such texts are skipped.
inline void check_trace(std::string_view trace, const TextExtent& extent) {
    int depth = 0;
    std::size_t rules = 0;
    for (std::size_t start = 0; start < trace.size();) {
        const std::size_t end = trace.find('\n', start);
        if (end == std::string_view::npos) fail("trace line without line feed", trace.substr(start));
        std::string_view line = trace.substr(start, end - start);
        start = end + 1;
        std::size_t indent = 0;
        while (indent < line.size() && line[indent] == ' ') ++indent;
        line.remove_prefix(indent);
        constexpr std::string_view tag = "[TRACE] ";
        if (line.substr(0, tag.size()) != tag) fail("trace line", line);
        line.remove_prefix(tag.size());
        const bool enter = line.substr(0, 6) == "ENTER ";
        if (!enter && line.substr(0, 8) != "EXIT at ") fail("trace line", line);
        if (!enter) --depth;
        if (depth < 0 || indent != static_cast<std::size_t>(depth) * 2) fail("trace depth", line);
        if (enter) ++depth, ++rules;
        const std::size_t at = line.find(" at ");
        unsigned long long row = 0, column = 0;
        if (at == std::string_view::npos || std::sscanf(line.data() + at, " at %llu:%llu", &row, &column) != 2) {
            fail("trace position", line);
        }
        check_position(extent, row, column, "trace line", line);
    }
    if (depth != 0) fail("trace rules left open", std::to_string(depth));
    if (rules == 0) fail("trace is empty", "");
}

// Whether an input also gets the traced pass: one in four, chosen by a hash of its
// bytes so that a failing input always reproduces. The traced pass costs more than
// the rest together, and every fourth input is enough for libFuzzer to steer by.
inline bool gets_traced_pass(std::string_view text) {
    std::uint32_t hash = 2166136261u;  // FNV-1a
    for (const char c : text) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    return hash % 4 == 0;
}

// Every check on one input. `integer_without_digits_possible`: whether the format
// converts the text of a wrong token at an integer position (and so can fail on it).
template <class Parser, class Dialect>
void check_input(const std::uint8_t* data, std::size_t size, bool integer_without_digits_possible) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    // An empty content means "read the named file", so an empty input goes without a name.
    const std::string filename = text.empty() ? "" : "fuzz.input";
    const bool mark_skipped = Dialect::skips_byte_order_mark && text.size() > 2 && text.compare(0, 3, "\xEF\xBB\xBF") == 0;
    const TextExtent extent(text, text.find('\r') == std::string::npos && !mark_skipped);
    const bool trace_lines_may_split = check_tokens<Dialect>(text, extent);

    Parser plain(filename, text);
    const Outcome first = parse_once<Parser, Dialect>(plain, extent, filename, integer_without_digits_possible);
    if (!gets_traced_pass(text)) return;

    CapturedStdout captured;
    Parser traced(filename, text);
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

}  // namespace lin::fuzz
