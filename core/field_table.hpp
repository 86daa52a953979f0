#pragma once

#include <cstddef>
#include <tuple>
#include <type_traits>
#include <utility>

// The one description of every record type: its class name and its fields in order, each
// with its name and member. The Python classes, the text representations, the plain
// conversion and the fuzz walk are all generated from these tables, so a field exists
// everywhere or nowhere.
//
// A record type R takes part through a function `describe(const R*)` in its own namespace
// (found by argument-dependent lookup) returning `record_table<R>(name, field(...)...)`.
namespace lin {

template <class Record, class Type>
struct Field {
    const char* name;
    Type Record::*member;
    bool in_text;  // whether the record's text representation shows the field
};

template <class Record, class Type>
constexpr Field<Record, Type> field(const char* name, Type Record::*member) {
    return {name, member, true};
}

// A field that the record's text leaves out; it is still an attribute and plain data.
template <class Record, class Type>
constexpr Field<Record, Type> field_not_in_text(const char* name, Type Record::*member) {
    return {name, member, false};
}

template <class Record, class... Fields>
struct RecordTable {
    const char* name;  // the Python class name, which also opens the text representation
    std::tuple<Fields...> fields;
};

template <class Record, class... Types>
constexpr RecordTable<Record, Field<Record, Types>...> record_table(const char* name,
                                                                    Field<Record, Types>... fields) {
    return {name, {fields...}};
}

template <class T, class = void>
struct is_record : std::false_type {};
template <class T>
struct is_record<T, std::void_t<decltype(describe(static_cast<const T*>(nullptr)))>> : std::true_type {};

namespace detail {

// Converts to a reference to anything: `R{AnyMember{}...}` compiles for as many arguments
// as the aggregate R has members, and no more.
struct AnyMember {
    template <class T>
    operator T&() const&&;
};

// Leaving members out is the point of the probe, not a slip to warn about.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
template <class Record, class... Arguments>
constexpr auto initialisable(int) -> decltype(Record{std::declval<Arguments>()...}, true) {
    return true;
}
#pragma GCC diagnostic pop
template <class Record, class... Arguments>
constexpr bool initialisable(...) {
    return false;
}

template <class Record, class... Arguments>
constexpr std::size_t member_count() {
    if constexpr (initialisable<Record, Arguments..., AnyMember>(0)) {
        return member_count<Record, Arguments..., AnyMember>();
    } else {
        return sizeof...(Arguments);
    }
}

template <class Record>
constexpr auto checked_table() {
    constexpr auto table = describe(static_cast<const Record*>(nullptr));
    // A member added to the struct but not to its table would be missing from Python.
    static_assert(std::tuple_size_v<decltype(table.fields)> + 1 == member_count<Record>(),
                  "the table lists every member of the record but its position");
    return table;
}

}  // namespace detail

template <class Record>
inline constexpr auto table_of = detail::checked_table<Record>();

// Calls `visit(field)` for every field of the record type, in order.
template <class Record, class Visit>
constexpr void for_each_field(Visit&& visit) {
    std::apply([&visit](const auto&... field) { (visit(field), ...); }, table_of<Record>.fields);
}

// The name of the field whose member is `member`; null for a member the table does not list.
template <class Record, class Type>
constexpr const char* field_name(Type Record::*member) {
    const char* name = nullptr;
    for_each_field<Record>([&](const auto& field) {
        if constexpr (std::is_same_v<decltype(field.member), Type Record::*>) {
            if (field.member == member) name = field.name;
        }
    });
    return name;
}

// The record types of one module, in the order Python registers them.
template <class... Records>
struct RecordList {};

}  // namespace lin
