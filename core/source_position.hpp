#pragma once

#include <cstdint>

namespace lin {

// Where a record's first token stands, counted as diagnostics count: lines and columns
// from 1, one column per byte. A record the parser made without reading a token keeps 0.
struct SourcePosition {
    std::uint64_t line = 0;
    std::uint64_t column = 0;
};

}  // namespace lin
