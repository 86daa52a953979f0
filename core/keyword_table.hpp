#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string_view>

namespace lin {

// Exact, case-sensitive lookup from a word to its keyword id, by a perfect hash found
// while the program is compiled: the word's length and four of its bytes pick one
// slot, and one comparison with the keyword in that slot decides. Every word of the
// text is looked up, so a lookup costs a multiplication, a table read and at most one
// comparison. Ids are consecutive in the order of the word list, from `first_id`.
template <std::size_t N>
class KeywordTable {
public:
    static constexpr int not_a_keyword = -1;

    constexpr KeywordTable(const std::array<std::string_view, N>& words, int first_id)
        : words_(words), first_id_(first_id) {
        for (const std::string_view word : words) {
            if (word.size() < shortest_allowed) throw std::logic_error("keywords have two bytes or more");
            if (word.size() < shortest_) shortest_ = word.size();
            if (word.size() > longest_) longest_ = word.size();
        }
        for (std::uint64_t attempt = 0; attempt < max_attempts; ++attempt) {
            multiplier_ = golden * (2 * attempt + 1);  // odd, so every bit of the key counts
            if (place_all()) return;
        }
        throw std::logic_error("no collision-free keyword hash");  // stops the compilation
    }

    int find(std::string_view word) const {
        if (word.size() < shortest_ || word.size() > longest_) return not_a_keyword;
        const std::uint8_t index = slots_[slot_of(word)];
        if (index == empty || words_[index].size() != word.size()) return not_a_keyword;
        return same_bytes(words_[index].data(), word.data(), word.size()) ? first_id_ + index : not_a_keyword;
    }

private:
    static constexpr unsigned slot_bits = 8;
    static constexpr std::uint8_t empty = 0xFF;
    static constexpr std::uint64_t golden = 0x9E3779B97F4A7C15u;
    static constexpr std::uint64_t max_attempts = 4096;
    static_assert(N < empty, "slots hold word indexes below the empty mark");
    // same_bytes compares at least two bytes.
    static constexpr std::size_t shortest_allowed = 2;

    // The length and the bytes at the start, a quarter, the middle and the end: enough
    // to tell every keyword of both formats apart.
    static constexpr std::uint64_t key(std::string_view word) {
        const std::size_t n = word.size();
        const auto byte = [&](std::size_t i) { return std::uint64_t{static_cast<unsigned char>(word[i])}; };
        return n | byte(0) << 8 | byte(n / 4) << 16 | byte(n / 2) << 24 | byte(n - 1) << 32;
    }

    constexpr std::size_t slot_of(std::string_view word) const {
        return static_cast<std::size_t>((key(word) * multiplier_) >> (64 - slot_bits));
    }

    // Whether the `n` bytes (2 or more) at `a` and `b` are the same, by a few loads of
    // two, four or eight bytes that may overlap instead of a call to memcmp.
    static bool same_bytes(const char* a, const char* b, std::size_t n) {
        const auto equal = [](const char* x, const char* y, auto width) {
            decltype(width) u;
            decltype(width) v;
            std::memcpy(&u, x, sizeof u);
            std::memcpy(&v, y, sizeof v);
            return u == v;
        };
        if (n >= 8) {
            for (std::size_t i = 0; i + 8 < n; i += 8) {
                if (!equal(a + i, b + i, std::uint64_t{})) return false;
            }
            return equal(a + n - 8, b + n - 8, std::uint64_t{});
        }
        if (n >= 4) return equal(a, b, std::uint32_t{}) && equal(a + n - 4, b + n - 4, std::uint32_t{});
        return equal(a, b, std::uint16_t{}) && a[n - 1] == b[n - 1];
    }

    constexpr bool place_all() {
        for (std::uint8_t& slot : slots_) slot = empty;
        for (std::size_t i = 0; i < N; ++i) {
            std::uint8_t& slot = slots_[slot_of(words_[i])];
            if (slot != empty) return false;
            slot = static_cast<std::uint8_t>(i);
        }
        return true;
    }

    std::array<std::string_view, N> words_;
    int first_id_;
    std::size_t shortest_ = SIZE_MAX;
    std::size_t longest_ = 0;
    std::uint64_t multiplier_ = 0;
    std::array<std::uint8_t, std::size_t{1} << slot_bits> slots_{};
};

// One table per format, built by the compiler.
template <class Dialect>
inline constexpr KeywordTable<Dialect::keywords.size()> keyword_table{Dialect::keywords,
                                                                      Dialect::Kind::FirstKeyword};

}  // namespace lin
