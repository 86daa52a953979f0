#pragma once

// Reading back and checking the trace lines of a parse, for the fuzz targets.

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "fuzz/text_checks.hpp"

namespace lin::fuzz {

// Standard output redirected into memory for as long as the object lives, so that the
// trace lines of a parse can be read back.
class CapturedStdout {
public:
    CapturedStdout() : saved_(stdout) {
        stdout = open_memstream(&buffer_, &size_);
        if (stdout == nullptr) fail("cannot capture standard output", std::strerror(errno));
    }
    ~CapturedStdout() {
        std::fclose(stdout);
        stdout = saved_;
        std::free(buffer_);
    }
    CapturedStdout(const CapturedStdout&) = delete;
    CapturedStdout& operator=(const CapturedStdout&) = delete;

    std::string_view text() {
        std::fflush(stdout);
        return {buffer_, size_};
    }

private:
    FILE* saved_;
    char* buffer_ = nullptr;
    std::size_t size_ = 0;
};

// Each trace line is "  " per open rule, "[TRACE] ", "ENTER <rule>" or "EXIT", " at ",
// line ":" column, " ('", the current token's text, "')". ENTER and EXIT of one rule
// stand at the same depth, and all rules are closed at the end, also after a failure.
// A string literal holding a line feed would split a line, so such texts are skipped.
inline void check_trace(std::string_view trace, const TextExtent& extent) {
    int depth = 0;
    std::size_t rules = 0;
    for (std::size_t start = 0; start < trace.size();) {
        const std::size_t end = trace.find('\n', start);
        if (end == std::string_view::npos) fail("trace line without line feed", trace.substr(start));
        std::string_view line = trace.substr(start, end - start);
        start = end + 1;
        std::size_t indent = 0;
        while (indent < line.size() && line[indent] == ' ') ++indent;
        line.remove_prefix(indent);
        constexpr std::string_view tag = "[TRACE] ";
        if (line.substr(0, tag.size()) != tag) fail("trace line", line);
        line.remove_prefix(tag.size());
        const bool enter = line.substr(0, 6) == "ENTER ";
        if (!enter && line.substr(0, 8) != "EXIT at ") fail("trace line", line);
        if (!enter) --depth;
        if (depth < 0 || indent != static_cast<std::size_t>(depth) * 2) fail("trace depth", line);
        if (enter) ++depth, ++rules;
        const std::size_t at = line.find(" at ");
        unsigned long long row = 0, column = 0;
        if (at == std::string_view::npos || std::sscanf(line.data() + at, " at %llu:%llu", &row, &column) != 2) {
            fail("trace position", line);
        }
        check_position(extent, row, column, "trace line", line);
    }
    if (depth != 0) fail("trace rules left open", std::to_string(depth));
    if (rules == 0) fail("trace is empty", "");
}

}  // namespace lin::fuzz
