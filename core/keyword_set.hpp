#pragma once

#include <cstdint>

namespace lin {

// The keywords one block has met, for what may stand there only once (lenient reading
// takes a block's statements in any order).
template <class Dialect>
class KeywordSet {
public:
    // Adds `keyword`; false when it was there already.
    bool insert(int keyword) {
        const bool first = !contains(keyword);
        bits_ |= bit(keyword);
        return first;
    }
    bool contains(int keyword) const { return (bits_ & bit(keyword)) != 0; }

private:
    static_assert(Dialect::keywords.size() <= 64, "one bit per keyword");
    static std::uint64_t bit(int keyword) { return std::uint64_t{1} << (keyword - Dialect::Kind::FirstKeyword); }
    std::uint64_t bits_ = 0;
};

}  // namespace lin
