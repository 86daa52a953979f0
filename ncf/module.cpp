#include <pybind11/pybind11.h>

#include "core/python_bindings.hpp"
#include "ncf/ncf_parser.hpp"
#include "ncf/ncf_records.hpp"

PYBIND11_MODULE(marvessa, module) {
    module.doc() = "C++ NCF Parser extension for Python";
    lin::register_diagnostic(module);
    lin::register_filled_field(module);
    lin::register_comment(module);
    lin::register_records(module, lin::ncf::NcfRecords{});
    lin::register_parser<lin::ncf::NcfParser>(module, "NcfParser");
    lin::register_plain_conversions<lin::ncf::NcfRecords>(module);
}
