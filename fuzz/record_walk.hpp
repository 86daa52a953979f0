#pragma once

// A walk over every value of a record tree, for the fuzz targets.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "core/field_table.hpp"
#include "core/source_position.hpp"
#include "fuzz/text_checks.hpp"

namespace lin::fuzz {

// A flat text of every value in a record tree, in field order, built by `walk`. Two
// trees are equal exactly when their fingerprints are; every string is checked on
// the way in, and, given the text's extent, every record's position.
class Fingerprint {
public:
    explicit Fingerprint(const TextExtent* extent = nullptr) : extent_(extent) {}
    void add(const std::string& s) {
        check_utf8(s, "string in a record");
        out_ += 's' + std::to_string(s.size()) + ':' + s;
    }
    void add(bool b) { out_ += b ? "T" : "F"; }
    void add(std::int32_t i) { out_ += 'i' + std::to_string(i) + ';'; }
    void add(double d) {
        if (!std::isfinite(d)) fail("number not finite", std::to_string(d));
        char buffer[40];
        std::snprintf(buffer, sizeof buffer, "d%a;", d);
        out_ += buffer;
    }
    void add(const SourcePosition& at, const char* record) {
        // 0:0 is a record the text never gave, such as a signal's initial value left out.
        const bool given = at.line != 0 || at.column != 0;
        if (extent_ != nullptr && given) check_position(*extent_, at.line, at.column, "record", record);
        out_ += '@' + std::to_string(at.line) + ':' + std::to_string(at.column) + ';';
    }
    void mark(char c) { out_ += c; }
    const std::string& str() const { return out_; }

private:
    const TextExtent* extent_;
    std::string out_;
};

template <class T>
struct is_vector : std::false_type {};
template <class T>
struct is_vector<std::vector<T>> : std::true_type {};
template <class T>
struct is_optional : std::false_type {};
template <class T>
struct is_optional<std::optional<T>> : std::true_type {};

// Visits every value below `value`: the fields of each record as its table lists them,
// then the record's position.
template <class T>
void walk(const T& value, Fingerprint& out) {
    if constexpr (is_vector<T>::value) {
        out.mark('[');
        for (const auto& element : value) walk(element, out);
        out.mark(']');
    } else if constexpr (is_optional<T>::value) {
        out.mark(value ? '?' : '-');
        if (value) walk(*value, out);
    } else if constexpr (std::is_same_v<T, std::string> || std::is_arithmetic_v<T>) {
        out.add(value);
    } else {
        out.mark('{');
        for_each_field<T>([&](const auto& field) { walk(value.*field.member, out); });
        out.add(value.position, table_of<T>.name);
        out.mark('}');
    }
}

}  // namespace lin::fuzz
