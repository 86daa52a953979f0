#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// What each byte means to the scanner, as tables indexed by the byte: one load per
// byte instead of a chain of comparisons in the scanner's loops.
namespace lin::bytes {

constexpr bool is_digit(char c) { return c >= '0' && c <= '9'; }
constexpr bool is_hex_digit(char c) { return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
constexpr bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
constexpr bool is_word_start(char c) { return is_letter(c) || c == '_'; }
constexpr bool is_word_part(char c) { return is_word_start(c) || is_digit(c); }

constexpr std::size_t index(char c) { return static_cast<unsigned char>(c); }

// The position, in memory order, of the first byte of an 8-byte load that is not zero.
inline std::size_t first_nonzero_byte(std::uint64_t eight) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    return static_cast<std::size_t>(__builtin_clzll(eight)) / 8;
#else
    return static_cast<std::size_t>(__builtin_ctzll(eight)) / 8;
#endif
}

template <class Value, class Classify>
constexpr std::array<Value, 256> table(Classify classify) {
    std::array<Value, 256> values{};
    for (std::size_t b = 0; b < values.size(); ++b) values[b] = classify(static_cast<char>(b));
    return values;
}

// The token kind of each one-byte punctuation token, -1 for every other byte.
template <class Kind>
constexpr int punctuation_kind(char c) {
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
        default: return -1;
    }
}

// What a byte means where a token may start: a blank (the classes up to Slash, which
// may open a comment) or the first byte of a token of some kind.
enum class Start : unsigned char {
    Space, Tab, LineFeed, Return, Slash, Invalid, Quote, Sign, Zero, Digit, Dot, Word, Punctuation
};

template <class Kind>
inline constexpr auto starts = table<Start>([](char c) {
    if (c == ' ') return Start::Space;
    if (c == '\t') return Start::Tab;
    if (c == '\n') return Start::LineFeed;
    if (c == '\r') return Start::Return;
    if (c == '/') return Start::Slash;
    if (c == '"') return Start::Quote;
    if (c == '+' || c == '-') return Start::Sign;
    if (c == '0') return Start::Zero;
    if (is_digit(c)) return Start::Digit;
    if (c == '.') return Start::Dot;
    if (is_word_start(c)) return Start::Word;
    if (punctuation_kind<Kind>(c) >= 0) return Start::Punctuation;
    return Start::Invalid;
});

template <class Kind>
inline constexpr auto punctuation_kinds = table<int>(punctuation_kind<Kind>);

inline constexpr auto word_parts = table<bool>(is_word_part);

// The first byte at or after `p` that is not a letter, digit or underscore. Names make a
// good part of every file, so on x86-64 sixteen bytes are classified at once, as long as
// sixteen bytes are left before `end`; the text ends in a NUL, which ends a name.
inline const char* skip_word_parts(const char* p, const char* end) {
#if defined(__SSE2__)
    const auto bytes_of = [](char c) { return _mm_set1_epi8(c); };
    const auto between = [](__m128i v, __m128i low, __m128i high) {  // signed: bytes from 0x80 never
        return _mm_and_si128(_mm_cmpgt_epi8(v, low), _mm_cmplt_epi8(v, high));
    };
    for (; end - p >= 16; p += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i lower = _mm_or_si128(v, bytes_of(0x20));  // letters to lower case
        const __m128i word = _mm_or_si128(_mm_or_si128(between(lower, bytes_of('a' - 1), bytes_of('z' + 1)),
                                                       between(v, bytes_of('0' - 1), bytes_of('9' + 1))),
                                          _mm_cmpeq_epi8(v, bytes_of('_')));
        const unsigned others = ~static_cast<unsigned>(_mm_movemask_epi8(word)) & 0xFFFFu;
        if (others != 0) return p + __builtin_ctz(others);
    }
#endif
    while (word_parts[index(*p)]) ++p;
    return p;
}

// The value of each decimal or hexadecimal digit; 0xFF for every other byte.
inline constexpr auto digit_values = table<unsigned char>([](char c) -> unsigned char {
    if (is_digit(c)) return static_cast<unsigned char>(c - '0');
    if (c >= 'a' && c <= 'f') return static_cast<unsigned char>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F') return static_cast<unsigned char>(c - 'A' + 10);
    return 0xFF;
});

}  // namespace lin::bytes
