#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "core/comment.hpp"
#include "core/utf8.hpp"

namespace lin {

// Finds the comments of a text by the scanner's rules, in a pass of its own that a parse
// never makes: only what the parser's scanner skips as a comment is one, so a "//" or "/*"
// inside a string literal is none. Literals end as the exact grammar ends them (at the
// next quote not after a backslash, else at the end of the text); a lenient parse may end
// one left open at its line instead, which it then reports. A block comment left open runs
// to the end of the text, as for the scanner.
class CommentScanner {
public:
    // `start`: where scanning begins and column 1 of the first line is (past a byte order
    // mark that the format skips).
    CommentScanner(std::string_view text, std::size_t start)
        : p_(text.data() + start), end_(text.data() + text.size()), line_start_(p_) {}

    std::vector<Comment> comments() {
        std::vector<Comment> found;
        while (p_ < end_) {
            switch (*p_) {
                case '\n':
                    begin_line(++p_);
                    break;
                case '\r':  // takes no column
                    ++p_;
                    ++line_start_;
                    break;
                case ' ':
                case '\t':
                    ++p_;
                    break;
                case '"':
                    skip_literal();
                    break;
                case '{':
                    ++depth_;
                    code();
                    break;
                case '}':
                    // A brace too many, which the parser reports, opens no level below the text's.
                    if (depth_ > 0) --depth_;
                    code();
                    break;
                case '/':
                    if (p_ + 1 < end_ && p_[1] == '/') {
                        found.push_back(line_comment());
                    } else if (p_ + 1 < end_ && p_[1] == '*') {
                        found.push_back(block_comment());
                    } else {
                        code();
                    }
                    break;
                default:
                    code();
            }
        }
        return found;
    }

private:
    void begin_line(const char* start) {
        ++line_;
        line_start_ = start;
        code_on_line_ = false;
    }

    // A byte of a token other than a literal; no such token holds a quote, a slash or a blank.
    void code() {
        code_on_line_ = true;
        ++p_;
    }

    // A backslash keeps the next byte inside, as in the scanner; a line feed counts a line
    // and a carriage return a column.
    void skip_literal() {
        for (++p_; p_ < end_ && *p_ != '"'; ++p_) {
            if (*p_ == '\\' && p_ + 1 < end_) ++p_;
            if (*p_ == '\n') begin_line(p_ + 1);
        }
        if (p_ < end_) ++p_;  // closing quote
        code_on_line_ = true;  // the literal's last line holds its end
    }

    // Up to the line feed, which the loop then counts; a carriage return before it belongs to
    // the line end, not to the comment.
    Comment line_comment() {
        Comment comment = opened();
        const char* const start = p_;
        const void* line_feed = std::memchr(p_, '\n', static_cast<std::size_t>(end_ - p_));
        p_ = line_feed ? static_cast<const char*>(line_feed) : end_;
        utf8::append_as_utf8(comment.text, start, p_[-1] == '\r' ? p_ - 1 : p_);
        return comment;
    }

    // Through "*/", or to the end of the text when none closes it. Inside, a line feed
    // counts a line and every other byte a column, a carriage return too.
    Comment block_comment() {
        Comment comment = opened();
        const char* const start = p_;
        for (p_ += 2; p_ < end_; ++p_) {
            if (*p_ == '*' && p_ + 1 < end_ && p_[1] == '/') {
                p_ += 2;
                break;
            }
            if (*p_ == '\n') begin_line(p_ + 1);
        }
        utf8::append_as_utf8(comment.text, start, p_);
        return comment;
    }

    // The comment that starts here, still without its text.
    Comment opened() const {
        Comment comment;
        comment.line = line_;
        comment.column = static_cast<std::uint64_t>(p_ - line_start_) + 1;
        comment.trailing = code_on_line_;
        comment.depth = depth_;
        return comment;
    }

    const char* p_;
    const char* const end_;
    const char* line_start_;  // where column 1 of the current line is
    std::uint64_t line_ = 1;
    bool code_on_line_ = false;  // whether a token stands on the current line before p_
    std::uint64_t depth_ = 0;    // braces opened and not closed yet
};

// The comments of a whole text read in `Dialect`, in order.
template <class Dialect>
std::vector<Comment> scan_comments(std::string_view text) {
    const bool skip_mark = Dialect::skips_byte_order_mark && text.substr(0, 3) == "\xEF\xBB\xBF";
    return CommentScanner(text, skip_mark ? 3 : 0).comments();
}

}  // namespace lin
