#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

#include "logs/asc_lines.hpp"
#include "logs/frame_columns.hpp"

namespace lin::logs::asc {

// Reads an ASC log from the blocks of its text in order: every complete line of a block at
// once, and a line cut by the block's end when the next block completes it.
class AscReader {
public:
    // A line longer than this is none that CANoe writes; only its start is kept, so that
    // text without line feeds cannot fill memory.
    static constexpr std::size_t line_limit = 64 * 1024;

    void feed(std::string_view text) {
        if (!pending_.empty()) {
            const std::size_t end = text.find('\n');
            if (end == std::string_view::npos) return hold(text);
            hold(text.substr(0, end));
            end_pending();
            text.remove_prefix(end + 1);
        }
        while (!text.empty()) {
            const void* found = std::memchr(text.data(), '\n', text.size());
            if (found == nullptr) break;
            const auto end = static_cast<std::size_t>(static_cast<const char*>(found) - text.data());
            read_whole(text.substr(0, end));
            text.remove_prefix(end + 1);
        }
        hold(text);
    }

    // The rest: a last line without a line feed is a line too.
    void finish() {
        if (!pending_.empty()) end_pending(true);
    }

    // What the lines read so far gave, to be taken and cleared by the caller.
    FrameColumns& frames() { return lines_.frames; }
    EventTally& events() { return lines_.events; }
    const AscLines& lines() const { return lines_; }

private:
    // A line that one block holds whole is cut to the same start as one that blocks split, so
    // that where the blocks end never changes what a line reads as.
    void read_whole(std::string_view line) {
        if (line.size() > line_limit) return lines_.read_overlong(line.substr(0, line_limit));
        lines_.read(line);
    }

    void hold(std::string_view part) {
        if (pending_.size() + part.size() > line_limit) {
            pending_.append(part.substr(0, line_limit - pending_.size()));
            overlong_ = true;
        } else {
            pending_.append(part);
        }
    }

    void end_pending(bool last = false) {
        if (overlong_) {
            lines_.read_overlong(pending_);
        } else if (last) {
            lines_.read_last(pending_);
        } else {
            lines_.read(pending_);
        }
        pending_.clear();
        overlong_ = false;
    }

    AscLines lines_;
    std::string pending_;
    bool overlong_ = false;
};

}  // namespace lin::logs::asc
