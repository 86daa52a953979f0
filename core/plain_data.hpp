#pragma once

#include <Python.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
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

template <class T>
struct is_record_list : std::false_type {};
template <class T>
struct is_record_list<std::vector<T>> : is_record<T> {};

// The key of a nested table's column of owners, made once like the field names.
inline PyObject* owner_key() {
    static PyObject* const key = checked(PyUnicode_InternFromString("owner")).release().ptr();
    return key;
}

}  // namespace detail

// Writes records as plain data. A list of records becomes a list of dicts, or with `tables`
// one table: a dict holding a list per field (the i-th entry of each for the i-th record), and
// "line" and "column" lists. Checks that read one field of a hundred thousand records then walk
// one list with C-level operations instead of a dict per record. In a table, a field that is a
// record is a table of the same length, and a field that is a list of records is one table of
// all of them in order, with an "owner" list giving the row each belongs to.
class PlainWriter {
public:
    explicit PlainWriter(bool positions, bool tables = false) : positions_(positions || tables), tables_(tables) {}

    template <class Record>
    pybind11::object record(const Record& value) const {
        const auto& keys = detail::dict_keys<Record>();
        auto dict = detail::checked(PyDict_New());
        std::size_t i = 0;
        for_each_field<Record>([&](const auto& field) { set(dict, keys[i++], plain(value.*field.member)); });
        if (positions_) {
            set(dict, keys[i], plain(value.position.line));
            set(dict, keys[i + 1], plain(value.position.column));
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
    static pybind11::object plain(std::uint64_t value) { return detail::checked(PyLong_FromUnsignedLongLong(value)); }
    static pybind11::object plain(double value) { return detail::checked(PyFloat_FromDouble(value)); }
    static pybind11::object plain(bool value) { return pybind11::bool_(value); }

    template <class T>
    pybind11::object plain(const std::optional<T>& value) const {
        return value ? plain(*value) : pybind11::none();
    }

    template <class T>
    pybind11::object plain(const std::vector<T>& values) const {
        if constexpr (is_record<T>::value) {
            if (tables_) {
                std::vector<const T*> rows;
                rows.reserve(values.size());
                for (const T& value : values) rows.push_back(&value);
                return table(rows, nullptr);
            }
        }
        return list(values, [](const T& value) -> const T& { return value; });
    }

    template <class Record, class = std::enable_if_t<is_record<Record>::value>>
    pybind11::object plain(const Record& value) const {
        return record(value);
    }

    // A list of the converted `read(item)` of each item.
    template <class Item, class Read>
    pybind11::object list(const std::vector<Item>& items, Read read) const {
        auto made = detail::checked(PyList_New(static_cast<Py_ssize_t>(items.size())));
        for (std::size_t i = 0; i < items.size(); ++i) {
            PyList_SET_ITEM(made.ptr(), static_cast<Py_ssize_t>(i), plain(read(items[i])).release().ptr());
        }
        return made;
    }

    // The table of `rows`, with an "owner" column when `owners` gives each row's owner.
    template <class Record>
    pybind11::object table(const std::vector<const Record*>& rows, const std::vector<std::uint64_t>* owners) const {
        const auto& keys = detail::dict_keys<Record>();
        auto dict = detail::checked(PyDict_New());
        std::size_t i = 0;
        for_each_field<Record>([&](const auto& field) { set(dict, keys[i++], column(rows, field.member)); });
        set(dict, keys[i], list(rows, [](const Record* row) { return row->position.line; }));
        set(dict, keys[i + 1], list(rows, [](const Record* row) { return row->position.column; }));
        if (owners != nullptr) set(dict, detail::owner_key(), list(*owners, [](std::uint64_t owner) { return owner; }));
        return dict;
    }

    template <class Record, class Type>
    pybind11::object column(const std::vector<const Record*>& rows, Type Record::*member) const {
        if constexpr (is_record<Type>::value) {
            std::vector<const Type*> nested;
            nested.reserve(rows.size());
            for (const Record* row : rows) nested.push_back(&(row->*member));
            return table(nested, nullptr);
        } else if constexpr (detail::is_record_list<Type>::value) {
            std::vector<const typename Type::value_type*> children;
            std::vector<std::uint64_t> owners;
            for (std::size_t row = 0; row < rows.size(); ++row) {
                for (const auto& child : rows[row]->*member) {
                    children.push_back(&child);
                    owners.push_back(row);
                }
            }
            return table(children, &owners);
        } else {
            return list(rows, [&](const Record* row) -> const Type& { return row->*member; });
        }
    }

    bool positions_;
    bool tables_;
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

namespace detail {

inline std::string type_name(pybind11::handle value) {
    return pybind11::str(pybind11::type::handle_of(value).attr("__name__")).cast<std::string>();
}

// `value` written by `writer` when it is one of the module's record objects.
template <class... Records>
std::optional<pybind11::object> written_record(RecordList<Records...>, pybind11::handle value, const PlainWriter& writer) {
    std::optional<pybind11::object> result;
    ((pybind11::isinstance<Records>(value) && (result = writer.record(value.cast<const Records&>()), true)) || ...);
    return result;
}

}  // namespace detail

// A module's `_to_plain(value, positions)`: any of its record objects, a Diagnostic or a
// severity; anything else is a TypeError.
template <class Records>
pybind11::object to_plain(Records records, pybind11::handle value, bool positions) {
    namespace py = pybind11;
    const GarbageCollectionPause pause;
    if (auto result = detail::written_record(records, value, PlainWriter(positions))) return std::move(*result);
    if (py::isinstance<Diagnostic>(value)) return plain_diagnostic(value.cast<const Diagnostic&>());
    if (py::isinstance<Diagnostic::Severity>(value)) {
        return py::str(value.attr("name"));
    }
    throw py::type_error("cannot convert a " + detail::type_name(value) + " to plain data");
}

// A module's `_to_tables(value)`: any of its record objects; anything else is a TypeError.
template <class Records>
pybind11::object to_tables(Records records, pybind11::handle value) {
    const GarbageCollectionPause pause;
    if (auto result = detail::written_record(records, value, PlainWriter(true, true))) return std::move(*result);
    throw pybind11::type_error("cannot convert a " + detail::type_name(value) + " to tables");
}

}  // namespace lin
