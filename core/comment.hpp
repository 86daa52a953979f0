#pragma once

#include <cstdint>
#include <string>

namespace lin {

// A comment of the text, which the grammar skips: its exact text with its delimiters ("//"
// up to the line's end, without the line end; "/*" through "*/", across lines), where it
// starts, counted as diagnostics count, whether code stands before it on that line, and how
// many blocks enclose it. The depth tells a comment before a block's closing brace from one
// after it, which no record's position can: a writer that moves records needs it to keep
// each comment in its block.
struct Comment {
    std::string text;  // UTF-8, as string literals are read
    std::uint64_t line = 1;
    std::uint64_t column = 1;
    bool trailing = false;
    std::uint64_t depth = 0;  // braces opened before it and not closed yet
};

}  // namespace lin
