#pragma once

#include <array>
#include <cstddef>
#include <string_view>
#include <unordered_map>

namespace lin {

// Exact, case-sensitive lookup from a word to its keyword id. Ids are consecutive in
// the order of the word list, starting at `first_id`.
class KeywordTable {
public:
    static constexpr int not_a_keyword = -1;

    template <std::size_t N>
    KeywordTable(const std::array<std::string_view, N>& words, int first_id) {
        ids_.reserve(N);
        for (std::size_t i = 0; i < N; ++i) ids_.emplace(words[i], first_id + static_cast<int>(i));
    }

    int find(std::string_view word) const {
        const auto it = ids_.find(word);
        return it == ids_.end() ? not_a_keyword : it->second;
    }

private:
    std::unordered_map<std::string_view, int> ids_;
};

// One table per format, built on first use and shared by all parsers of that format.
template <class Dialect>
const KeywordTable& keyword_table() {
    static const KeywordTable table(Dialect::keywords, Dialect::Kind::FirstKeyword);
    return table;
}

}  // namespace lin
