// libFuzzer target for the LDF grammar: every input is parsed as a description file and
// must pass the checks of fuzz_support.hpp.

#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_support.hpp"
#include "ldf/ldf_dialect.hpp"
#include "ldf/ldf_parser.hpp"
#include "ldf/ldf_records.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // LDF converts whatever token stands at an integer position, so a name there fails.
    lin::fuzz::check_input<lin::ldf::LdfParser, lin::ldf::LdfDialect>(data, size, true);
    return 0;
}
