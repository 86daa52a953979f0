#pragma once

#include <charconv>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string_view>
#include <system_error>

namespace lin {

// Converts the leading integer of `text`, as the grammar's integer reader needs it:
// base 16 when the text starts with 0x or 0X and is longer than two bytes, else base
// 10; leading white space, a sign and (base 16) the 0x prefix are accepted; whatever
// follows the digits is ignored. Throws std::invalid_argument without digits and
// std::out_of_range outside the 32-bit signed range.
inline std::int32_t convert_integer(std::string_view text) {
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const int base = hex ? 16 : 10;
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    const auto digit_value = [base](char c) {
        int v = base;  // anything >= base is not a digit
        if (c >= '0' && c <= '9') v = c - '0';
        else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
        return v < base ? v : -1;
    };
    if (hex && i + 2 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X') &&
        digit_value(text[i + 2]) >= 0) {
        i += 2;
    }
    if (i >= text.size() || digit_value(text[i]) < 0) throw std::invalid_argument("invalid stoi argument");
    constexpr std::int64_t limit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
    std::int64_t magnitude = 0;
    bool too_large = false;
    for (int d; i < text.size() && (d = digit_value(text[i])) >= 0; ++i) {
        magnitude = magnitude * base + d;
        if (magnitude > limit) {
            too_large = true;
            magnitude = limit + 1;  // keep consuming digits without overflowing
        }
    }
    if (too_large || magnitude > (negative ? limit : limit - 1)) {
        throw std::out_of_range("stoi argument out of range");
    }
    return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

// Converts the longest leading number of a number token's text: a sign, then decimal
// digits with optional fraction and exponent, or 0x with hexadecimal digits. Locale
// independent. Throws std::out_of_range when the value does not fit a double.
inline double convert_number(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    const bool hex = text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    if (hex) text.remove_prefix(2);
    double value = 0.0;
    const auto format = hex ? std::chars_format::hex : std::chars_format::general;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value, format);
    if (result.ec == std::errc::result_out_of_range) throw std::out_of_range("stod argument out of range");
    if (result.ec != std::errc{}) value = 0.0;  // "0x" without digits reads as the 0 before the x
    return negative ? -value : value;
}

}  // namespace lin
