#include "logs/blf_objects.hpp"

#include "logs/python_columns.hpp"

namespace lin::logs {

namespace {

class BlfObjects {
public:
    pybind11::tuple feed(pybind11::buffer) { return take_gathered(frames_, events_); }
    pybind11::tuple finish() { return take_gathered(frames_, events_); }

private:
    FrameColumns frames_;
    EventTally events_;
};

}  // namespace

void register_blf_objects(pybind11::module_& module) {
    pybind11::class_<BlfObjects>(module, "BlfObjects")
        .def(pybind11::init<>())
        .def("feed", &BlfObjects::feed)
        .def("finish", &BlfObjects::finish);
}

}  // namespace lin::logs
