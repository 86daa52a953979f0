#pragma once

#include <charconv>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string_view>
#include <system_error>

#include "core/byte_classes.hpp"

namespace lin {

// Converts the leading integer of `text`, as the grammar's integer reader needs it:
// base 16 when the text starts with 0x or 0X and is longer than two bytes, else base
// 10; leading white space, a sign and (base 16) the 0x prefix are accepted; whatever
// follows the digits is ignored. Throws std::invalid_argument without digits and
// std::out_of_range outside the 32-bit signed range. Inlined at every reader: a call
// costs as much as the conversion of the short numbers files hold.
[[gnu::always_inline]] inline std::int32_t convert_integer(std::string_view text) {
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const unsigned base = hex ? 16 : 10;
    const char* p = text.data();
    const char* const end = p + text.size();
    while (p < end && (*p == ' ' || (*p >= '\t' && *p <= '\r'))) ++p;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';
    const auto digit = [base](char c) { return bytes::digit_values[bytes::index(c)] < base; };
    if (hex && end - p > 2 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && digit(p[2])) p += 2;
    if (p == end || !digit(*p)) throw std::invalid_argument("invalid stoi argument");
    constexpr std::uint64_t limit = std::uint64_t{std::numeric_limits<std::int32_t>::max()} + 1;
    std::uint64_t magnitude = 0;
    for (; p < end && digit(*p); ++p) {
        // Past the limit the value only has to stay past it, without overflowing.
        if (magnitude <= limit) magnitude = magnitude * base + bytes::digit_values[bytes::index(*p)];
    }
    if (magnitude > (negative ? limit : limit - 1)) throw std::out_of_range("stoi argument out of range");
    const auto value = static_cast<std::int64_t>(magnitude);
    return static_cast<std::int32_t>(negative ? -value : value);
}

// The value of the usual short decimal (digits with at most one point, 15 digits at
// most, no exponent), without the general conversion: the digits read as an integer
// and the power of ten are both exact doubles, so their quotient, rounded once, is the
// correctly rounded value that the general conversion yields too. False for any other
// text.
inline bool convert_short_decimal(std::string_view text, double& value) {
    static constexpr double powers_of_ten[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                               1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    std::uint64_t digits = 0;
    std::size_t count = 0;
    std::size_t fraction = 0;
    bool point = false;
    for (const char c : text) {
        if (bytes::is_digit(c)) {
            digits = digits * 10 + static_cast<std::uint64_t>(c - '0');
            ++count;
            if (point) ++fraction;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    if (count == 0 || count > 15) return false;
    value = static_cast<double>(digits) / powers_of_ten[fraction];
    return true;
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
    double value = 0.0;
    if (convert_short_decimal(text, value)) return negative ? -value : value;
    const bool hex = text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    if (hex) text.remove_prefix(2);
    const auto format = hex ? std::chars_format::hex : std::chars_format::general;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value, format);
    if (result.ec == std::errc::result_out_of_range) throw std::out_of_range("stod argument out of range");
    if (result.ec != std::errc{}) value = 0.0;  // "0x" without digits reads as the 0 before the x
    return negative ? -value : value;
}

}  // namespace lin
