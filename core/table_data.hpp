#pragma once

#include <Python.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include <pybind11/pybind11.h>

#include "core/field_table.hpp"
#include "core/plain_data.hpp"

// Plain data in tables: a record becomes a dict as in the plain conversion, but each list of
// records becomes one dict of columns, a list per field. Checks that read one field of a
// hundred thousand records then walk a list of values with C-level operations instead of a
// dict per record. Equal texts become one str object, so names compare by identity.
namespace lin {

namespace detail {

template <class T>
struct is_record_list : std::false_type {};
template <class T>
struct is_record_list<std::vector<T>> : is_record<T> {};

inline PyObject* owner_key() {
    static PyObject* const key = checked(PyUnicode_InternFromString("owner")).release().ptr();
    return key;
}

}  // namespace detail

class TableWriter {
public:
    // A record: its fields under their names, then "line" and "column". A field that is a
    // list of records is a table.
    template <class Record>
    pybind11::object record(const Record& value) {
        const auto& keys = detail::dict_keys<Record>();
        auto dict = detail::checked(PyDict_New());
        std::size_t i = 0;
        for_each_field<Record>([&](const auto& field) { set(dict, keys[i++], this->value(value.*field.member)); });
        set(dict, keys[i], detail::checked(PyLong_FromUnsignedLongLong(value.position.line)));
        set(dict, keys[i + 1], detail::checked(PyLong_FromUnsignedLongLong(value.position.column)));
        return dict;
    }

private:
    // A table of `rows`: a column per field, "line" and "column", and with `owners` an
    // "owner" column giving the row of the enclosing table that each row belongs to. A field
    // that is a record is a table of the same length; a field that is a list of records is a
    // table of all of them, in order, with owners.
    template <class Record>
    pybind11::object table(const std::vector<const Record*>& rows, const std::vector<std::size_t>* owners) {
        const auto& keys = detail::dict_keys<Record>();
        auto dict = detail::checked(PyDict_New());
        std::size_t i = 0;
        for_each_field<Record>([&](const auto& field) { set(dict, keys[i++], column(rows, field.member)); });
        set(dict, keys[i], list(rows, [](const Record* row) { return row->position.line; }));
        set(dict, keys[i + 1], list(rows, [](const Record* row) { return row->position.column; }));
        if (owners != nullptr) set(dict, detail::owner_key(), list(*owners, [](std::size_t owner) { return static_cast<std::uint64_t>(owner); }));
        return dict;
    }

    template <class Record, class Type>
    pybind11::object column(const std::vector<const Record*>& rows, Type Record::*member) {
        if constexpr (is_record<Type>::value) {
            std::vector<const Type*> nested;
            nested.reserve(rows.size());
            for (const Record* row : rows) nested.push_back(&(row->*member));
            return table(nested, nullptr);
        } else if constexpr (detail::is_record_list<Type>::value) {
            std::vector<const typename Type::value_type*> children;
            std::vector<std::size_t> owners;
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

    template <class Item, class Read>
    pybind11::object list(const std::vector<Item>& items, Read read) {
        auto made = detail::checked(PyList_New(static_cast<Py_ssize_t>(items.size())));
        for (std::size_t i = 0; i < items.size(); ++i) {
            PyList_SET_ITEM(made.ptr(), static_cast<Py_ssize_t>(i), value(read(items[i])).release().ptr());
        }
        return made;
    }

    static void set(const pybind11::object& dict, PyObject* key, const pybind11::object& value) {
        if (PyDict_SetItem(dict.ptr(), key, value.ptr()) != 0) throw pybind11::error_already_set();
    }

    // Strict decoding, as an attribute read does: bytes that are not UTF-8 raise UnicodeDecodeError.
    pybind11::object value(const std::string& text) {
        auto made = detail::checked(PyUnicode_DecodeUTF8(text.data(), static_cast<Py_ssize_t>(text.size()), nullptr));
        // The record tree outlives the call, and the tables hold every str the cache lends.
        return made;
    }
    static pybind11::object value(std::int32_t number) { return detail::checked(PyLong_FromLong(number)); }
    static pybind11::object value(std::uint64_t number) { return detail::checked(PyLong_FromUnsignedLongLong(number)); }
    static pybind11::object value(double number) { return detail::checked(PyFloat_FromDouble(number)); }
    static pybind11::object value(bool flag) { return pybind11::bool_(flag); }

    template <class T>
    pybind11::object value(const std::optional<T>& optional) {
        return optional ? value(*optional) : pybind11::none();
    }

    template <class T>
    pybind11::object value(const std::vector<T>& items) {
        if constexpr (is_record<T>::value) {
            std::vector<const T*> rows;
            rows.reserve(items.size());
            for (const T& item : items) rows.push_back(&item);
            return table(rows, nullptr);
        } else {
            return list(items, [](const T& item) -> const T& { return item; });
        }
    }

    template <class Record, class = std::enable_if_t<is_record<Record>::value>>
    pybind11::object value(const Record& nested) {
        return record(nested);
    }

    std::unordered_map<std::string_view, PyObject*> strings_;
};

// A module's `_to_tables(value)`: any of its record objects; anything else is a TypeError.
template <class... Records>
pybind11::object to_tables(RecordList<Records...>, pybind11::handle value) {
    namespace py = pybind11;
    const GarbageCollectionPause pause;
    TableWriter writer;
    py::object result;
    const bool converted = ((py::isinstance<Records>(value) && (result = writer.record(value.cast<const Records&>()), true)) || ...);
    if (converted) return result;
    throw py::type_error(std::string("cannot convert a ") + py::str(py::type::handle_of(value).attr("__name__")).cast<std::string>() +
                         " to tables");
}

}  // namespace lin
