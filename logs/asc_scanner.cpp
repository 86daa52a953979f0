#include "logs/asc_scanner.hpp"

#include "logs/python_columns.hpp"

namespace lin::logs {

namespace {

class AscScanner {
public:
    pybind11::tuple feed(pybind11::buffer) { return take_gathered(frames_, events_); }
    pybind11::tuple finish() { return take_gathered(frames_, events_); }

private:
    FrameColumns frames_;
    EventTally events_;
};

}  // namespace

void register_asc_scanner(pybind11::module_& module) {
    pybind11::class_<AscScanner>(module, "AscScanner")
        .def(pybind11::init<>())
        .def("feed", &AscScanner::feed)
        .def("finish", &AscScanner::finish);
}

}  // namespace lin::logs
