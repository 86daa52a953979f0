#pragma once

#include <Python.h>

#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <pybind11/pybind11.h>

namespace lin {

// Builds the one-line, constructor-style text of a record. Fixed pieces and raw
// strings are copied as they are; numbers and optionals are written the way the
// record formats require (stream reals like %g, optionals as Python's repr()).
// A record type R takes part by providing `void write_repr(ReprWriter&, const R&)`,
// found by argument-dependent lookup.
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
        write_repr(*this, value);
        return *this;
    }
    template <class Record>
    ReprWriter& record(const std::optional<Record>& value) {
        return value ? record(*value) : text("None");
    }
    template <class Record>
    ReprWriter& records(const std::vector<Record>& values) {
        return list(values, [this](const Record& value) { record(value); });
    }

    const std::string& str() const { return out_; }

private:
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
