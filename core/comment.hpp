#pragma once

#include <cstdint>
#include <string>

namespace lin {

// A comment of the text, which the grammar skips: its exact text with its delimiters ("//"
// up to the line's end, without the line end; "/*" through "*/", across lines), where it
// starts, counted as diagnostics count, and whether code stands before it on that line.
struct Comment {
    std::string text;  // UTF-8, as string literals are read
    std::uint64_t line = 1;
    std::uint64_t column = 1;
    bool trailing = false;
};

}  // namespace lin
