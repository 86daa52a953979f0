#include <pybind11/pybind11.h>

#include "core/python_bindings.hpp"

PYBIND11_MODULE(marvessa, module) {
    module.doc() = "C++ NCF Parser extension for Python";
    lin::register_diagnostic(module);
}
