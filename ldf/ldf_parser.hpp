#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/engine.hpp"
#include "core/list_buffer.hpp"
#include "ldf/ldf_dialect.hpp"
#include "ldf/ldf_records.hpp"

namespace lin::ldf {

// The lists inside records are gathered in buffers (see ListBuffer). A section's list
// is long and made once, so it has no buffer and grows by itself.
using LdfLists = ListBuffers<std::string, std::int32_t, LdfConfiguration, LdfConfigurationItem, LdfSignalGroupItem,
                             LdfFrameSignal, LdfDiagnosticFrameSignal, LdfConfigurableFrame, LdfScheduleTableCommand,
                             LdfSignalEncodingValue>;

// Recursive-descent reader of one LIN description file. Each grammar rule is one
// member function named after its trace name; the rules of a section live in that
// section's source file. Syntax errors become diagnostics and the parse runs on.
class LdfParser : public Engine<LdfDialect, LdfLists> {
public:
    using Engine::Engine;

    // Reads the file from the current token on (a second call continues at the end).
    LdfFile parse() { return run_parse(&LdfParser::lin_description_file); }

private:
    // Top rule and header statements (ldf_parser.cpp)
    LdfFile lin_description_file();
    std::string lin_protocol_version_def();
    std::string lin_language_version_def();
    std::string lin_file_revision_def();
    double lin_speed_def();
    std::string channel_name_def();

    // Nodes (ldf_nodes.cpp)
    LdfNodeDefinition node_def();
    LdfNodeComposition node_composition_def();
    LdfConfiguration configuration();
    LdfConfigurationItem configuration_item();

    // Signals (ldf_signals.cpp)
    std::vector<LdfSignal> signal_def();
    LdfSignal signal_item();
    LdfInitValue init_value();
    void init_value_array(LdfInitValue& value);
    void init_value_scalar(LdfInitValue& value);
    std::vector<LdfDiagnosticSignal> diagnostic_signal_def();
    LdfDiagnosticSignal diagnostic_item();
    std::vector<LdfSignalGroup> signal_groups_def();
    LdfSignalGroup signal_group();
    LdfSignalGroupItem signal_group_item();

    // Frames (ldf_frames.cpp)
    std::vector<LdfFrame> frame_def();
    LdfFrame frame_item();
    LdfFrameSignal frame_signal();
    std::vector<LdfSporadicFrame> sporadic_frame_def();
    LdfSporadicFrame sporadic_frame_item();
    std::vector<LdfEventTriggeredFrame> event_triggered_frame_def();
    LdfEventTriggeredFrame event_triggered_frame_item();
    std::vector<LdfDiagnosticFrame> diag_frame_def();
    LdfDiagnosticFrame diag_frame();
    LdfDiagnosticFrameSignal diag_frame_item();

    // Node attributes (ldf_node_attributes.cpp)
    std::vector<LdfNodeAttribute> node_attributes_def();
    LdfNodeAttribute node_attribute();
    void attributes_def(LdfNodeAttribute& node);
    std::vector<LdfConfigurableFrame> configurable_frames();
    LdfConfigurableFrame configurable_frame();

    // Schedule tables (ldf_schedule_tables.cpp)
    std::vector<LdfScheduleTable> schedule_table_def();
    LdfScheduleTable schedule_table_entry();
    LdfScheduleTableCommand schedule_table_command();
    LdfScheduleTableCommand command();

    // Signal encoding types and representations (ldf_encodings.cpp)
    std::vector<LdfSignalEncodingType> signal_encoding_type_def();
    LdfSignalEncodingType signal_encoding_entry();
    LdfSignalEncodingValue signal_encoding_value();
    std::vector<LdfSignalRepresentation> signal_representation_def();
    LdfSignalRepresentation signal_representation_entry();

    // Shapes shared by several rules (ldf_parser.cpp)
    std::pair<std::string, std::int32_t> name_and_offset();
    std::vector<std::int32_t> integer_series(std::size_t count);

    // A slot of a schedule table starts with a frame name or one of the command
    // keywords, which have consecutive ids.
    bool at_slot_start() const {
        return at(Kind::Identifier) || (current().kind >= kw::MasterReq && current().kind <= kw::AssignFrameId);
    }
    // logical_value, physical_value, bcd_value and ascii_value have consecutive ids.
    bool at_encoding_value() const {
        return current().kind >= kw::logical_value && current().kind <= kw::ascii_value;
    }
};

}  // namespace lin::ldf
