#pragma once

#include <Python.h>

#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <pybind11/pybind11.h>

#include "core/field_table.hpp"

namespace lin {

// Builds the one-line, constructor-style text of a record from its field table: the
// class name, then each shown field as name=value. How a value is written follows from
// its type: plain strings raw between single quotes, ints in decimal, plain doubles as
// stream reals (like %g), bools as True/False, optionals and lists of numbers as Python's
// repr() of the value, lists of strings quoted but unescaped, records by their own text.
class ReprWriter {
public:
    ReprWriter& text(std::string_view piece) {
        out_.append(piece);
        return *this;
    }

    ReprWriter& integer(std::int64_t value) {
        char buffer[24];
        const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
        out_.append(buffer, end);
        return *this;
    }

    // Six significant digits, trailing zeros dropped, exponent form below 1e-4 and
    // from 1e6: what a default C++ stream or printf("%g") writes, in every locale.
    ReprWriter& real(double value) {
        char buffer[32];
        const auto end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6).ptr;
        out_.append(buffer, end);
        return *this;
    }

    ReprWriter& truth(bool value) { return text(value ? "True" : "False"); }

    // Python's repr() of the value each type converts to.
    ReprWriter& python(std::int32_t value) { return integer(value); }
    ReprWriter& python(bool value) { return truth(value); }
    ReprWriter& python(double value) {
        char* repr = PyOS_double_to_string(value, 'r', 0, Py_DTSF_ADD_DOT_0, nullptr);
        if (repr == nullptr) throw pybind11::error_already_set();
        out_.append(repr);
        PyMem_Free(repr);
        return *this;
    }
    ReprWriter& python(const std::string& value) {
        return text(pybind11::repr(pybind11::str(value)).cast<std::string_view>());
    }
    template <class T>
    ReprWriter& python(const std::optional<T>& value) {
        return value ? python(*value) : text("None");
    }
    template <class T>
    ReprWriter& python(const std::vector<T>& values) {
        return list(values, [this](const T& value) { python(value); });
    }

    // Strings between single quotes, unescaped.
    ReprWriter& quoted_list(const std::vector<std::string>& values) {
        return list(values, [this](const std::string& value) { text("'").text(value).text("'"); });
    }

    template <class Record>
    ReprWriter& record(const Record& value) {
        text(table_of<Record>.name).text("(");
        bool first = true;
        for_each_field<Record>([&](const auto& field) {
            if (!field.in_text) return;
            text(first ? "" : ", ").text(field.name).text("=");
            first = false;
            value_of(value.*field.member);
        });
        return text(")");
    }

    const std::string& str() const { return out_; }

private:
    void value_of(const std::string& value) { text("'").text(value).text("'"); }
    void value_of(std::int32_t value) { integer(value); }
    void value_of(double value) { real(value); }
    void value_of(bool value) { truth(value); }
    void value_of(const std::vector<std::string>& values) { quoted_list(values); }
    template <class T>
    void value_of(const std::optional<T>& value) {
        if constexpr (is_record<T>::value) {
            value ? record(*value) : text("None");
        } else {
            python(value);
        }
    }
    template <class T>
    void value_of(const std::vector<T>& values) {
        if constexpr (is_record<T>::value) {
            list(values, [this](const T& element) { record(element); });
        } else {
            python(values);
        }
    }
    template <class Record, class = std::enable_if_t<is_record<Record>::value>>
    void value_of(const Record& value) {
        record(value);
    }

    template <class T, class WriteElement>
    ReprWriter& list(const std::vector<T>& values, WriteElement write_element) {
        out_.push_back('[');
        for (std::size_t i = 0; i < values.size(); ++i) {
            if (i != 0) out_.append(", ");
            write_element(values[i]);
        }
        out_.push_back(']');
        return *this;
    }

    std::string out_;
};

template <class Record>
std::string repr_text(const Record& value) {
    ReprWriter writer;
    writer.record(value);
    return writer.str();
}

}  // namespace lin
