#pragma once

// Checks on texts and positions shared by the fuzz targets. A broken rule aborts, which
// libFuzzer reports as a crash with the input that caused it.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/cpp/utf8_oracle.hpp"

namespace lin::fuzz {

using test::is_valid_utf8;

[[noreturn]] inline void fail(std::string_view rule, std::string_view detail) {
    std::fprintf(stderr, "\n*** broken: %.*s: %.*s\n", static_cast<int>(rule.size()), rule.data(),
                 static_cast<int>(detail.size()), detail.data());
    std::abort();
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

}  // namespace lin::fuzz
