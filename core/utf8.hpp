#pragma once

#include <cstddef>
#include <string>

namespace lin::utf8 {

// Length of the well-formed UTF-8 sequence of two to four bytes that starts at `p`
// (no overlong forms, no surrogates, nothing above U+10FFFF), or 0 when the bytes
// there do not form one.
inline std::size_t sequence_length(const char* p, const char* end) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(p[i]); };
    const auto available = static_cast<std::size_t>(end - p);
    const auto continuation = [&](std::size_t i, unsigned char low = 0x80, unsigned char high = 0xBF) {
        return i < available && byte(i) >= low && byte(i) <= high;
    };
    const unsigned char lead = byte(0);
    if (lead >= 0xC2 && lead <= 0xDF) return continuation(1) ? 2 : 0;
    if (lead >= 0xE0 && lead <= 0xEF) {
        const unsigned char low = lead == 0xE0 ? 0xA0 : 0x80;
        const unsigned char high = lead == 0xED ? 0x9F : 0xBF;
        return continuation(1, low, high) && continuation(2) ? 3 : 0;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        const unsigned char low = lead == 0xF0 ? 0x90 : 0x80;
        const unsigned char high = lead == 0xF4 ? 0x8F : 0xBF;
        return continuation(1, low, high) && continuation(2) && continuation(3) ? 4 : 0;
    }
    return 0;
}

// Appends one ISO-8859-1 byte as UTF-8.
inline void append_latin1(std::string& out, unsigned char b) {
    if (b < 0x80) {
        out.push_back(static_cast<char>(b));
    } else {
        out.push_back(static_cast<char>(0xC0 | (b >> 6)));
        out.push_back(static_cast<char>(0x80 | (b & 0x3F)));
    }
}

// Whether append_as_utf8 would copy these bytes unchanged: every byte from 0x80 up
// belongs to a well-formed sequence.
inline bool is_well_formed(const char* p, const char* end) {
    while (p < end) {
        if (static_cast<unsigned char>(*p) < 0x80) {
            ++p;
        } else if (const std::size_t n = sequence_length(p, end)) {
            p += n;
        } else {
            return false;
        }
    }
    return true;
}

// Appends `bytes` so that the result is valid UTF-8: well-formed UTF-8 sequences are
// kept as they are (text that already is UTF-8 must not be encoded twice), every
// other byte is taken as ISO-8859-1, the encoding of older LIN files.
inline void append_as_utf8(std::string& out, const char* p, const char* end) {
    while (p < end) {
        const auto b = static_cast<unsigned char>(*p);
        if (b < 0x80) {
            out.push_back(*p++);
        } else if (const std::size_t n = sequence_length(p, end)) {
            out.append(p, n);
            p += n;
        } else {
            append_latin1(out, b);
            ++p;
        }
    }
}

}  // namespace lin::utf8
