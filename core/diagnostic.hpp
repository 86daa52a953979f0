#pragma once

#include <cstdint>
#include <string>

namespace lin {

struct Diagnostic {
    // Only Error is ever produced; Warning and Info exist for callers that filter by severity.
    enum Severity { Error = 0, Warning = 1, Info = 2 };

    Severity severity = Error;
    std::string file;
    std::uint64_t line = 1;
    std::uint64_t column = 1;
    std::string message;
};

}  // namespace lin
