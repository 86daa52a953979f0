#pragma once

#include <Python.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <pybind11/pybind11.h>

#include "core/diagnostic.hpp"
#include "core/field_table.hpp"

// Plain data (dicts, lists, str, int, float, bool, None) made straight from a record
// tree, generated from the field tables: what reading every attribute from Python gives,
// without making a Python object for each record on the way.
namespace lin {

namespace detail {

// A new reference, or the Python error that making it raised.
inline pybind11::object checked(PyObject* made) {
    if (made == nullptr) throw pybind11::error_already_set();
    return pybind11::reinterpret_steal<pybind11::object>(made);
}

// The keys of one record type's dicts, made once: the field names, then "line" and "column".
// They stay alive with the module, like the record classes themselves.
template <class Record>
const std::array<PyObject*, std::tuple_size_v<decltype(table_of<Record>.fields)> + 2>& dict_keys() {
    static const auto keys = [] {
        std::array<PyObject*, std::tuple_size_v<decltype(table_of<Record>.fields)> + 2> made{};
        std::size_t i = 0;
        for_each_field<Record>([&](const auto& field) { made[i++] = checked(PyUnicode_InternFromString(field.name)).release().ptr(); });
        made[i++] = checked(PyUnicode_InternFromString("line")).release().ptr();
        made[i] = checked(PyUnicode_InternFromString("column")).release().ptr();
        return made;
    }();
    return keys;
}

}  // namespace detail

class PlainWriter {
public:
    explicit PlainWriter(bool positions) : positions_(positions) {}

    template <class Record>
    pybind11::object record(const Record& value) const {
        const auto& keys = detail::dict_keys<Record>();
        auto dict = detail::checked(PyDict_New());
        std::size_t i = 0;
        for_each_field<Record>([&](const auto& field) { set(dict, keys[i++], plain(value.*field.member)); });
        if (positions_) {
            set(dict, keys[i], detail::checked(PyLong_FromUnsignedLongLong(value.position.line)));
            set(dict, keys[i + 1], detail::checked(PyLong_FromUnsignedLongLong(value.position.column)));
        }
        return dict;
    }

private:
    static void set(const pybind11::object& dict, PyObject* key, const pybind11::object& value) {
        if (PyDict_SetItem(dict.ptr(), key, value.ptr()) != 0) throw pybind11::error_already_set();
    }

    // Strict decoding, as an attribute read does: bytes that are not UTF-8 raise UnicodeDecodeError.
    static pybind11::object plain(const std::string& value) {
        return detail::checked(PyUnicode_DecodeUTF8(value.data(), static_cast<Py_ssize_t>(value.size()), nullptr));
    }
    static pybind11::object plain(std::int32_t value) { return detail::checked(PyLong_FromLong(value)); }
    static pybind11::object plain(double value) { return detail::checked(PyFloat_FromDouble(value)); }
    static pybind11::object plain(bool value) { return pybind11::bool_(value); }

    template <class T>
    pybind11::object plain(const std::optional<T>& value) const {
        return value ? plain(*value) : pybind11::none();
    }

    template <class T>
    pybind11::object plain(const std::vector<T>& values) const {
        auto list = detail::checked(PyList_New(static_cast<Py_ssize_t>(values.size())));
        for (std::size_t i = 0; i < values.size(); ++i) {
            PyList_SET_ITEM(list.ptr(), static_cast<Py_ssize_t>(i), plain(values[i]).release().ptr());
        }
        return list;
    }

    template <class Record, class = std::enable_if_t<is_record<Record>::value>>
    pybind11::object plain(const Record& value) const {
        return record(value);
    }

    bool positions_;
};

// A diagnostic as its attributes read, the severity by its member name.
inline pybind11::object plain_diagnostic(const Diagnostic& d) {
    static constexpr std::array<const char*, 3> severity_names = {"Error", "Warning", "Info"};
    pybind11::dict dict;
    dict["severity"] = severity_names.at(d.severity);
    dict["file"] = detail::checked(PyUnicode_DecodeUTF8(d.file.data(), static_cast<Py_ssize_t>(d.file.size()), nullptr));
    dict["line"] = d.line;
    dict["column"] = d.column;
    dict["message"] =
        detail::checked(PyUnicode_DecodeUTF8(d.message.data(), static_cast<Py_ssize_t>(d.message.size()), nullptr));
    return std::move(dict);
}

// Keeps the cyclic garbage collector paused while it lives. Plain data holds no cycles,
// but a tree of a million dicts and lists would set off collections that walk all the
// objects made so far, over and over: they took three quarters of the time.
class GarbageCollectionPause {
public:
    GarbageCollectionPause() : was_enabled_(PyGC_Disable() != 0) {}
    ~GarbageCollectionPause() {
        if (was_enabled_) PyGC_Enable();
    }
    GarbageCollectionPause(const GarbageCollectionPause&) = delete;
    GarbageCollectionPause& operator=(const GarbageCollectionPause&) = delete;

private:
    bool was_enabled_;
};

// A module's `_to_plain(value, positions)`: any of its record objects, a Diagnostic or a
// severity; anything else is a TypeError.
template <class... Records>
pybind11::object to_plain(RecordList<Records...>, pybind11::handle value, bool positions) {
    namespace py = pybind11;
    const GarbageCollectionPause pause;
    const PlainWriter writer(positions);
    py::object result;
    const bool converted = ((py::isinstance<Records>(value) && (result = writer.record(value.cast<const Records&>()), true)) || ...);
    if (converted) return result;
    if (py::isinstance<Diagnostic>(value)) return plain_diagnostic(value.cast<const Diagnostic&>());
    if (py::isinstance<Diagnostic::Severity>(value)) {
        return py::str(value.attr("name"));
    }
    throw py::type_error(std::string("cannot convert a ") + py::str(py::type::handle_of(value).attr("__name__")).cast<std::string>() +
                         " to plain data");
}

}  // namespace lin
