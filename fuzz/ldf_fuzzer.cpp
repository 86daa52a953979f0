// libFuzzer target for the LDF grammar: every input is parsed as a description file and
// must pass the checks of fuzz_support.hpp.

#include <cstddef>
#include <cstdint>
#include <tuple>

#include "fuzz/fuzz_support.hpp"
#include "ldf/ldf_dialect.hpp"
#include "ldf/ldf_parser.hpp"
#include "ldf/ldf_records.hpp"

namespace lin::ldf {

// Every field of every record, in declaration order, for the generic walk.
auto fields(const LdfProductId& r) { return std::tie(r.supplier_id, r.function_id, r.variant); }
auto fields(const LdfNodeDefinition& r) {
    return std::tie(r.master, r.time_base, r.jitter, r.bit_length, r.tolerant, r.slaves);
}
auto fields(const LdfConfigurableFrame& r) { return std::tie(r.frame_name, r.message_id); }
auto fields(const LdfNodeAttribute& r) {
    return std::tie(r.name, r.version, r.configured_nad, r.initial_nad, r.product_id, r.response_error_signal,
                    r.fault_state_signals, r.p2_min, r.st_min, r.n_as_timeout, r.n_cr_timeout,
                    r.response_tolerance, r.configurable_frames);
}
auto fields(const LdfConfigurationItem& r) { return std::tie(r.composite_node, r.logical_nodes); }
auto fields(const LdfConfiguration& r) { return std::tie(r.name, r.items); }
auto fields(const LdfNodeComposition& r) { return std::tie(r.configurations); }
auto fields(const LdfInitValue& r) { return std::tie(r.is_array, r.scalar, r.array_values); }
auto fields(const LdfSignal& r) { return std::tie(r.name, r.size, r.init_value, r.published_by, r.subscribed_by); }
auto fields(const LdfDiagnosticSignal& r) { return std::tie(r.name, r.size, r.init_value); }
auto fields(const LdfSignalGroupItem& r) { return std::tie(r.signal_name, r.group_offset); }
auto fields(const LdfSignalGroup& r) { return std::tie(r.name, r.group_size, r.items); }
auto fields(const LdfFrameSignal& r) { return std::tie(r.signal_name, r.signal_offset); }
auto fields(const LdfFrame& r) { return std::tie(r.name, r.frame_id, r.published_by, r.frame_size, r.signals); }
auto fields(const LdfSporadicFrame& r) { return std::tie(r.name, r.frame_names); }
auto fields(const LdfEventTriggeredFrame& r) {
    return std::tie(r.name, r.schedule_table, r.frame_id, r.frame_names);
}
auto fields(const LdfDiagnosticFrameSignal& r) { return std::tie(r.signal_name, r.signal_offset); }
auto fields(const LdfDiagnosticFrame& r) {
    return std::tie(r.master_id, r.slave_id, r.master_signals, r.slave_signals);
}
auto fields(const LdfScheduleTableCommand& r) {
    return std::tie(r.type, r.frame_time, r.frame_name, r.node_name, r.nad, r.id, r.byte, r.mask, r.inv,
                    r.new_nad, r.frame_index, r.pid1, r.pid2, r.pid3, r.pid4, r.data);
}
auto fields(const LdfScheduleTable& r) { return std::tie(r.name, r.commands); }
auto fields(const LdfSignalEncodingValue& r) {
    return std::tie(r.value_type, r.signal_value, r.text, r.min_value, r.max_value, r.scale, r.offset);
}
auto fields(const LdfSignalEncodingType& r) { return std::tie(r.name, r.values); }
auto fields(const LdfSignalRepresentation& r) { return std::tie(r.encoding_name, r.signal_names); }
auto fields(const LdfFile& r) {
    return std::tie(r.filename, r.protocol_version, r.language_version, r.file_revision, r.speed, r.channel_name,
                    r.nodes, r.node_composition, r.signals, r.diagnostic_signals, r.frames, r.sporadic_frames,
                    r.event_triggered_frames, r.diagnostic_frames, r.node_attributes, r.schedule_tables,
                    r.signal_groups, r.signal_encoding_types, r.signal_representations);
}

}  // namespace lin::ldf

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // LDF converts whatever token stands at an integer position, so a name there fails.
    lin::fuzz::check_input<lin::ldf::LdfParser, lin::ldf::LdfDialect>(data, size, true);
    return 0;
}
