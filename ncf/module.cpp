#include <string>
#include <vector>

#include <pybind11/pybind11.h>

#include "core/python_bindings.hpp"
#include "ncf/ncf_parser.hpp"
#include "ncf/ncf_python.hpp"

namespace py = pybind11;
using lin::ncf::NcfParser;

PYBIND11_MODULE(marvessa, module) {
    module.doc() = "C++ NCF Parser extension for Python";
    lin::register_diagnostic(module);
    lin::ncf::register_records(module);
    py::class_<NcfParser>(module, "NcfParser")
        .def(py::init<std::string, lin::SourceText>(), py::arg("filename") = "", py::arg("content") = "")
        .def("parse", &NcfParser::parse)
        .def("set_trace", &NcfParser::set_trace)
        .def("get_diagnostics",
             [](const NcfParser& parser) { return std::vector<lin::Diagnostic>(parser.diagnostics()); });
}
