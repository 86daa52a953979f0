/*
 * Lets Python push an ASC log through the line parser block by block. Each feed hands a block's
 * bytes to the one reader, which holds back an unfinished last line, and returns the frames and
 * events gathered. A call to finish reads that held line, so it belongs after the last block.
 */
#include "logs/asc_scanner.hpp"

#include <string_view>

#include "logs/asc_reader.hpp"
#include "logs/python_columns.hpp"

namespace lin::logs {

namespace {

namespace py = pybind11;

// The reader as Python sees it: blocks as buffers, and what they gave as a tuple of columns.
class AscScanner {
public:
    py::tuple feed(const py::buffer& data) {
        const py::buffer_info block = data.request();
        // Items times item size gives bytes: a buffer of 10 four-byte items is read as 40
        // characters.
        reader_.feed(std::string_view(static_cast<const char*>(block.ptr),
                                      static_cast<std::size_t>(block.size * block.itemsize)));
        return take_gathered(reader_.frames(), reader_.events());
    }

    py::tuple finish() {
        reader_.finish();
        return take_gathered(reader_.frames(), reader_.events());
    }

    // None until a date line with text has been read.
    py::object start_text() const {
        const auto& text = reader_.lines().start_text();
        if (!text) return py::none();
        // Bytes that are not valid UTF-8 become replacement characters, so an odd date line does
        // not raise.
        return py::bytes(*text).attr("decode")("utf-8", "replace");
    }
    bool hex_base() const { return reader_.lines().hex_base(); }
    bool absolute_timestamps() const { return reader_.lines().absolute_timestamps(); }

private:
    asc::AscReader reader_;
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
