#pragma once

#include <charconv>
#include <cstddef>
#include <optional>
#include <string_view>

namespace lin::logs::asc {

// The words of one ASC line, separated by spaces or tabs, read left to right.
class Words {
public:
    explicit Words(std::string_view line) : at_(line.data()), end_(line.data() + line.size()) {}

    // The next word, or an empty view at the end of the line.
    std::string_view next() {
        skip_blanks();
        const char* start = at_;
        while (at_ != end_ && !is_blank(*at_)) ++at_;
        return {start, static_cast<std::size_t>(at_ - start)};
    }

    // What is left of the line after the blanks that follow the last word read.
    std::string_view rest() {
        skip_blanks();
        return {at_, static_cast<std::size_t>(end_ - at_)};
    }

private:
    static bool is_blank(char c) { return c == ' ' || c == '\t'; }
    void skip_blanks() {
        while (at_ != end_ && is_blank(*at_)) ++at_;
    }

    const char* at_;
    const char* end_;
};

inline std::string_view without_trailing_blanks(std::string_view text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

inline std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    return without_trailing_blanks(text);
}

inline bool is_digit(char c) { return c >= '0' && c <= '9'; }

inline int digit_value(char c, bool hex) {
    if (is_digit(c)) return c - '0';
    if (!hex) return -1;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The number a word of hex or decimal digits writes; nothing when the word holds anything
// else or the number exceeds `limit`.
inline std::optional<unsigned> number_of(std::string_view word, bool hex, unsigned limit) {
    if (word.empty()) return std::nullopt;
    const unsigned base = hex ? 16 : 10;
    unsigned value = 0;
    for (const char c : word) {
        const int digit = digit_value(c, hex);
        if (digit < 0) return std::nullopt;
        value = value * base + static_cast<unsigned>(digit);
        if (value > limit) return std::nullopt;
    }
    return value;
}

// Seconds as written, to the same double Python's float() makes of the text.
inline std::optional<double> seconds_of(std::string_view word) {
    double value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error != std::errc{} || end != word.data() + word.size()) return std::nullopt;
    return value;
}

// Header keywords differ in case between CANoe versions ("TriggerBlock", "Triggerblock").
inline bool same_word(std::string_view word, std::string_view keyword) {
    if (word.size() != keyword.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(word[i]) != lower(keyword[i])) return false;
    }
    return true;
}

}  // namespace lin::logs::asc
