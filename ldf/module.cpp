#include <pybind11/pybind11.h>

#include "core/python_bindings.hpp"

PYBIND11_MODULE(quillane, module) {
    module.doc() = "C++ LDF Parser extension for Python";
    lin::register_diagnostic(module);
}
