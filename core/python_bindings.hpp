#pragma once

#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cstddef>
#include <memory>
#include <string>
#include <utility>

#include "core/comment.hpp"
#include "core/diagnostic.hpp"
#include "core/field_table.hpp"
#include "core/filled_field.hpp"
#include "core/plain_data.hpp"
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

// Registers `FilledField`, read-only like a diagnostic; each module keeps it to itself too.
inline void register_filled_field(pybind11::module_& module) {
    namespace py = pybind11;
    const auto repr = [](const FilledField& filled) {
        ReprWriter w;
        w.text("FilledField(record='").text(filled.record);
        w.text("', line=").integer(static_cast<std::int64_t>(filled.line));
        w.text(", column=").integer(static_cast<std::int64_t>(filled.column));
        w.text(", field='").text(filled.field).text("')");
        return w.str();
    };
    py::class_<FilledField>(module, "FilledField", py::module_local())
        .def_readonly("record", &FilledField::record)
        .def_readonly("line", &FilledField::line)
        .def_readonly("column", &FilledField::column)
        .def_readonly("field", &FilledField::field)
        .def("__repr__", repr)
        .def("__str__", repr);
}

// Registers `Comment`, read-only like a diagnostic; each module keeps it to itself too. Its
// text is shown as Python shows a str, so that a block comment's line ends and any quote in
// a comment leave the text on one line and readable.
inline void register_comment(pybind11::module_& module) {
    namespace py = pybind11;
    const auto repr = [](const Comment& comment) {
        ReprWriter w;
        w.text("Comment(text=").python(comment.text);
        w.text(", line=").integer(static_cast<std::int64_t>(comment.line));
        w.text(", column=").integer(static_cast<std::int64_t>(comment.column));
        w.text(", trailing=").truth(comment.trailing);
        w.text(", depth=").integer(static_cast<std::int64_t>(comment.depth)).text(")");
        return w.str();
    };
    py::class_<Comment>(module, "Comment", py::module_local())
        .def_readonly("text", &Comment::text)
        .def_readonly("line", &Comment::line)
        .def_readonly("column", &Comment::column)
        .def_readonly("trailing", &Comment::trailing)
        .def_readonly("depth", &Comment::depth)
        .def("__repr__", repr)
        .def("__str__", repr);
}

// Registers one read-only record class from its field table: no constructor, one
// read-only attribute per field in field order, its text as both __repr__ and __str__.
template <class Record>
void register_record(pybind11::module_& module) {
    pybind11::class_<Record> cls(module, table_of<Record>.name);
    cls.def("__repr__", &repr_text<Record>).def("__str__", &repr_text<Record>);
    for_each_field<Record>([&cls](const auto& field) { cls.def_readonly(field.name, field.member); });
}

// Every record class of a module, in the list's order: a class comes before the first
// class whose attributes return it, so that the generated signatures name it.
template <class... Records>
void register_records(pybind11::module_& module, RecordList<Records...>) {
    (register_record<Records>(module), ...);
}

// A parser's file name: text, or bytes holding UTF-8, or a path object (os.PathLike) of
// either, as open() takes. Anything else could not be shown in the diagnostics and records
// that repeat the name, so it is refused at once.
struct FileName {
    std::string text;
};

// A module's parser class: built from a file name and, optionally, the file's text.
template <class Parser>
void register_parser(pybind11::module_& module, const char* name) {
    namespace py = pybind11;
    py::class_<Parser>(module, name)
        .def(py::init([](FileName filename, SourceText content, bool lenient) {
                 return std::make_unique<Parser>(std::move(filename.text), std::move(content), lenient);
             }),
             py::arg("filename") = "", py::arg("content") = "", py::kw_only(), py::arg("lenient") = false)
        .def("parse", &Parser::parse)
        // The flag has no keyword name: it is passed by position only.
        .def("set_trace", &Parser::set_trace)
        .def("get_diagnostics", [](const Parser& parser) { return parser.diagnostics(); })
        .def("get_filled_fields", [](const Parser& parser) { return parser.filled_fields(); })
        .def("get_comments", &Parser::comments);
}

// The module's private conversions: `_to_plain(value, positions=False)`, behind
// lin_tools.to_plain, and `_to_tables(value)`, behind lin_tools.to_tables.
template <class Records>
void register_plain_conversions(pybind11::module_& module) {
    module.def(
        "_to_plain", [](pybind11::handle value, bool positions) { return to_plain(Records{}, value, positions); },
        pybind11::arg("value"), pybind11::arg("positions") = false);
    module.def("_to_tables", [](pybind11::handle value) { return to_tables(Records{}, value); }, pybind11::arg("value"));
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

template <>
struct pybind11::detail::type_caster<lin::FileName> {
    PYBIND11_TYPE_CASTER(lin::FileName, const_name("str | os.PathLike[str]"));

    bool load(handle source, bool convert) {
        object path;  // keeps the str or bytes of a path object alive while it is read
        if (source && !PyUnicode_Check(source.ptr()) && !PyBytes_Check(source.ptr()) &&
            hasattr(type::handle_of(source), "__fspath__")) {
            PyObject* text = PyOS_FSPath(source.ptr());
            if (text == nullptr) throw error_already_set();
            path = reinterpret_steal<object>(text);
            source = path;
        }
        if (!source || !(PyUnicode_Check(source.ptr()) || PyBytes_Check(source.ptr()))) {
            make_caster<std::string> other;  // whatever else a str argument accepts
            if (!other.load(source, convert)) return false;
            value.text = cast_op<std::string&&>(std::move(other));
            return true;
        }
        if (PyUnicode_Check(source.ptr())) {
            Py_ssize_t size = -1;
            const char* utf8 = PyUnicode_AsUTF8AndSize(source.ptr(), &size);
            if (utf8 == nullptr) {
                PyErr_Clear();
                throw type_error("filename must be valid UTF-8 text; this str holds surrogates");
            }
            value.text.assign(utf8, static_cast<std::size_t>(size));
            return true;
        }
        const char* bytes = PyBytes_AS_STRING(source.ptr());
        const auto size = PyBytes_GET_SIZE(source.ptr());
        PyObject* decoded = PyUnicode_DecodeUTF8(bytes, size, nullptr);
        if (decoded == nullptr) {
            PyErr_Clear();
            throw type_error("filename must be valid UTF-8 text; these bytes are not UTF-8");
        }
        Py_DECREF(decoded);
        value.text.assign(bytes, static_cast<std::size_t>(size));
        return true;
    }
};
