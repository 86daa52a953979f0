#pragma once

#include <cstdint>
#include <string_view>

namespace lin {

// A field that lenient reading filled in because the file left out the statement that gives
// it: the field keeps its default, a stand-in that no rule should take as written. Named as
// Python names it: the record's class and position, and the field's attribute. Both names
// are views of the field tables' static text.
struct FilledField {
    std::string_view record;
    std::uint64_t line = 0;
    std::uint64_t column = 0;
    std::string_view field;
};

}  // namespace lin
