#include <pybind11/pybind11.h>

#include "core/python_bindings.hpp"
#include "ldf/ldf_bindings.hpp"

PYBIND11_MODULE(quillane, module) {
    module.doc() = "C++ LDF Parser extension for Python";
    lin::register_diagnostic(module);
    lin::ldf::register_ldf_records(module);
    lin::ldf::register_ldf_parser(module);
}
