#pragma once

#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cstddef>
#include <memory>
#include <string>
#include <utility>

#include "core/diagnostic.hpp"
#include "core/repr_writer.hpp"
#include "core/source_text.hpp"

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

// A parser's text from Python. A str is read in place: the parser keeps a reference to
// it, and Python keeps a str's UTF-8 buffer unchanged and NUL-terminated for as long as
// the str lives, so a copy would only cost time and memory. Whatever else a std::string
// argument accepts (bytes, bytearray) is copied as before; the signature says str, as
// it did.
template <>
struct pybind11::detail::type_caster<lin::SourceText> {
    PYBIND11_TYPE_CASTER(lin::SourceText, const_name(PYBIND11_STRING_NAME));

    bool load(handle source, bool convert) {
        if (source && PyUnicode_Check(source.ptr())) {
            Py_ssize_t size = -1;
            const char* utf8 = PyUnicode_AsUTF8AndSize(source.ptr(), &size);
            if (utf8 == nullptr) {  // a str that has no UTF-8 form: not a match, as for std::string
                PyErr_Clear();
                return false;
            }
            value = lin::SourceText({utf8, static_cast<std::size_t>(size)},
                                    std::make_shared<object>(reinterpret_borrow<object>(source)));
            return true;
        }
        make_caster<std::string> copy;
        if (!copy.load(source, convert)) return false;
        value = lin::SourceText(cast_op<std::string&&>(std::move(copy)));
        return true;
    }
};
