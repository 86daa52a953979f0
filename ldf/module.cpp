/*
 * Builds the Python module when it is imported, passing one module object through each
 * registration helper, with the LDF record and parser types filled in.
 */
#include <pybind11/pybind11.h>

#include "core/python_bindings.hpp"
#include "ldf/ldf_parser.hpp"
#include "ldf/ldf_records.hpp"

PYBIND11_MODULE(quillane, module) {
    module.doc() = "C++ LDF Parser extension for Python";
    lin::register_diagnostic(module);
    lin::register_filled_field(module);
    lin::register_comment(module);
    lin::register_records(module, lin::ldf::LdfRecords{});
    lin::register_parser<lin::ldf::LdfParser>(module, "LdfParser");
    lin::register_plain_conversions<lin::ldf::LdfRecords>(module);
}
