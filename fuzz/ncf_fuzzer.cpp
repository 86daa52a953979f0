// libFuzzer target for the NCF grammar: every input is parsed as a node capability file
// and must pass the checks of fuzz_support.hpp.

#include <cstddef>
#include <cstdint>
#include <tuple>

#include "fuzz/fuzz_support.hpp"
#include "ncf/ncf_dialect.hpp"
#include "ncf/ncf_parser.hpp"
#include "ncf/ncf_records.hpp"

namespace lin::ncf {

// Every field of every record, in declaration order, for the generic walk.
auto fields(const NcfInitValue& r) { return std::tie(r.is_array, r.scalar, r.array_values); }
auto fields(const NcfBitrateDefinition& r) { return std::tie(r.type, r.min_br, r.max_br, r.rates, r.fixed_rate); }
auto fields(const NcfGeneralDef& r) {
    return std::tie(r.protocol_version, r.supplier_id, r.function_id, r.variant_id, r.bitrate,
                    r.sends_wake_up_signal, r.volt_from, r.volt_to, r.temp_from, r.temp_to, r.conformance);
}
auto fields(const NcfDiagnosticDef& r) {
    return std::tie(r.nad_lhs, r.nad_rhs, r.nad_list, r.diagnostic_class, r.p2_min, r.st_min, r.n_as_timeout,
                    r.n_cr_timeout, r.support_sids, r.max_message_length);
}
auto fields(const NcfSignalProperties& r) { return std::tie(r.init_value, r.size, r.offset, r.encoding_name); }
auto fields(const NcfSignalDef& r) { return std::tie(r.name, r.properties); }
auto fields(const NcfFrameProperties& r) {
    return std::tie(r.length, r.min_period, r.max_period, r.event_triggered_frame);
}
auto fields(const NcfSingleFrame& r) { return std::tie(r.kind, r.name, r.properties, r.signals); }
auto fields(const NcfLogicalValue& r) { return std::tie(r.signal_value, r.text_info); }
auto fields(const NcfPhysicalRange& r) {
    return std::tie(r.min_value, r.max_value, r.scale, r.offset_val, r.text_info);
}
auto fields(const NcfEncodingValue& r) { return std::tie(r.type, r.logical_value, r.physical_range); }
auto fields(const NcfEncodingEntry& r) { return std::tie(r.name, r.values); }
auto fields(const NcfStatusManagement& r) { return std::tie(r.response_error, r.fault_state_signals); }
auto fields(const NcfNodeDef& r) {
    return std::tie(r.name, r.general, r.diagnostic, r.frames, r.encodings, r.status, r.free_text);
}
auto fields(const NcfFile& r) { return std::tie(r.filename, r.language_version, r.nodes); }

}  // namespace lin::ncf

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // NCF reads a wrong token at an integer position as 0: only out-of-range values fail.
    lin::fuzz::check_input<lin::ncf::NcfParser, lin::ncf::NcfDialect>(data, size, false);
    return 0;
}
