#include "logs/asc_scanner.hpp"

#include <cstring>
#include <string>
#include <string_view>

#include "logs/asc_lines.hpp"
#include "logs/python_columns.hpp"

namespace lin::logs {

namespace {

namespace py = pybind11;

// Reads an ASC log from the blocks of its text in order: every complete line of a block at
// once, and a line cut by the block's end when the next block completes it.
class AscScanner {
public:
    // A line longer than this is none that CANoe writes; only its start is kept, so that
    // text without line feeds cannot fill memory.
    static constexpr std::size_t line_limit = 64 * 1024;

    py::tuple feed(const py::buffer& data) {
        const py::buffer_info block = data.request();
        split(std::string_view(static_cast<const char*>(block.ptr),
                               static_cast<std::size_t>(block.size * block.itemsize)));
        return take_gathered(lines_.frames, lines_.events);
    }

    // The rest: a last line without a line feed is a line too.
    py::tuple finish() {
        if (!pending_.empty()) end_pending(true);
        return take_gathered(lines_.frames, lines_.events);
    }

    py::object start_text() const {
        if (!lines_.start_text()) return py::none();
        return py::bytes(*lines_.start_text()).attr("decode")("utf-8", "replace");
    }
    bool hex_base() const { return lines_.hex_base(); }
    bool absolute_timestamps() const { return lines_.absolute_timestamps(); }

private:
    void split(std::string_view text) {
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
            lines_.read(text.substr(0, end));
            text.remove_prefix(end + 1);
        }
        hold(text);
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

    asc::AscLines lines_;
    std::string pending_;
    bool overlong_ = false;
};

}  // namespace

void register_asc_scanner(py::module_& module) {
    py::class_<AscScanner>(module, "AscScanner")
        .def(py::init<>())
        .def("feed", &AscScanner::feed, py::arg("data"))
        .def("finish", &AscScanner::finish)
        .def_property_readonly("start_text", &AscScanner::start_text)
        .def_property_readonly("hex_base", &AscScanner::hex_base)
        .def_property_readonly("absolute_timestamps", &AscScanner::absolute_timestamps);
}

}  // namespace lin::logs
