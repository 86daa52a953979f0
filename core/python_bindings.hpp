#pragma once

#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include "core/diagnostic.hpp"
#include "core/repr_writer.hpp"

namespace lin {

// Registers `Diagnostic` with its nested `Severity` enumeration, whose members are also
// reachable as Diagnostic.Error, Diagnostic.Warning and Diagnostic.Info. Both modules
// register the same C++ type, so each keeps its registration to itself.
inline void register_diagnostic(pybind11::module_& module) {
    namespace py = pybind11;
    py::class_<Diagnostic> diagnostic(module, "Diagnostic", py::module_local());
    py::enum_<Diagnostic::Severity>(diagnostic, "Severity", py::module_local())
        .value("Error", Diagnostic::Error)
        .value("Warning", Diagnostic::Warning)
        .value("Info", Diagnostic::Info)
        .export_values();
    const auto repr = [](const Diagnostic& d) {
        ReprWriter w;
        w.text("Diagnostic(severity=").text(py::repr(py::cast(d.severity)).cast<std::string_view>());
        w.text(", file='").text(d.file).text("', line=").integer(static_cast<std::int64_t>(d.line));
        w.text(", column=").integer(static_cast<std::int64_t>(d.column));
        w.text(", message='").text(d.message).text("')");
        return w.str();
    };
    diagnostic.def_readonly("severity", &Diagnostic::severity)
        .def_readonly("file", &Diagnostic::file)
        .def_readonly("line", &Diagnostic::line)
        .def_readonly("column", &Diagnostic::column)
        .def_readonly("message", &Diagnostic::message)
        .def("__repr__", repr)
        .def("__str__", repr);
}

// Registers a read-only record class: no constructor, its text as both __repr__ and
// __str__. The caller adds one def_readonly per field, in field order.
template <class Record>
pybind11::class_<Record> record_class(pybind11::handle scope, const char* name) {
    pybind11::class_<Record> cls(scope, name);
    cls.def("__repr__", &repr_text<Record>).def("__str__", &repr_text<Record>);
    return cls;
}

}  // namespace lin
