// libFuzzer target for the NCF grammar: every input is parsed as a node capability file
// and must pass the checks of fuzz_support.hpp.

#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_support.hpp"
#include "ncf/ncf_dialect.hpp"
#include "ncf/ncf_parser.hpp"
#include "ncf/ncf_records.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // NCF reads a wrong token at an integer position as 0: only out-of-range values fail.
    lin::fuzz::check_input<lin::ncf::NcfParser, lin::ncf::NcfDialect>(data, size, false);
    return 0;
}
