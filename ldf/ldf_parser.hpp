#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/engine.hpp"
#include "core/keyword_set.hpp"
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
// Lenient reading branches off inside the rules where the revisions of the format
// differ, and has rules of its own where the shape differs (statements in any order).
class LdfParser : public Engine<LdfDialect, LdfLists> {
public:
    using Engine::Engine;

    // Reads the file from the current token on (a second call continues at the end).
    LdfFile parse() { return run_parse(&LdfParser::lin_description_file); }

private:
    using SeenKeywords = KeywordSet<LdfDialect>;

    // Top rule and header statements (ldf_parser.cpp)
    LdfFile lin_description_file();
    LdfFile lenient_description_file();
    void top_level_statement(LdfFile& file, SeenKeywords& seen);
    std::string lin_protocol_version_def();
    std::string lin_language_version_def();
    std::string lin_file_revision_def();
    double lin_speed_def();
    std::string channel_name_def();

    // Nodes (ldf_nodes.cpp)
    LdfNodeDefinition node_def();
    void master_line(LdfNodeDefinition& nodes);
    void master_timing(LdfNodeDefinition& nodes);
    // Lenient: records the time base and jitter of a master line that gives none as filled in.
    void master_timing_left_out(const LdfNodeDefinition& nodes);
    void slaves_line(LdfNodeDefinition& nodes);
    void node_line(LdfNodeDefinition& nodes, SeenKeywords& seen);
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
    std::optional<LdfDiagnosticFrame> diag_frame_any_order();
    void diag_frame_part(std::int32_t& id, std::vector<LdfDiagnosticFrameSignal>& signals);
    LdfDiagnosticFrameSignal diag_frame_item();

    // Node attributes (ldf_node_attributes.cpp)
    std::vector<LdfNodeAttribute> node_attributes_def();
    LdfNodeAttribute node_attribute();
    void attributes_def(LdfNodeAttribute& node);
    void attributes_any_order(LdfNodeAttribute& node);
    void attribute_statement(LdfNodeAttribute& node, SeenKeywords& seen);
    // Shared by both modes and run for every node block: kept inside the exact rule, as it was.
    [[gnu::always_inline]] inline LdfProductId product_id_statement();
    std::vector<LdfConfigurableFrame> configurable_frames();
    LdfConfigurableFrame configurable_frame();

    // Schedule tables (ldf_schedule_tables.cpp)
    std::vector<LdfScheduleTable> schedule_table_def();
    template <LdfScheduleTableCommand (LdfParser::*read_slot)()>
    LdfScheduleTable schedule_table_entry();
    LdfScheduleTableCommand schedule_table_command();
    LdfScheduleTableCommand any_slot();
    // Shared by both modes and run for every slot: kept inside the exact rule, as it was.
    [[gnu::always_inline]] inline void slot_delay(LdfScheduleTableCommand& slot);
    LdfScheduleTableCommand command();

    // Signal encoding types and representations (ldf_encodings.cpp)
    std::vector<LdfSignalEncodingType> signal_encoding_type_def();
    template <LdfSignalEncodingValue (LdfParser::*read_value)()>
    LdfSignalEncodingType signal_encoding_entry();
    LdfSignalEncodingValue signal_encoding_value();
    LdfSignalEncodingValue any_encoding_value();
    std::vector<LdfSignalRepresentation> signal_representation_def();
    LdfSignalRepresentation signal_representation_entry();

    // Shapes shared by several rules (ldf_parser.cpp)
    std::pair<std::string, std::int32_t> name_and_offset();
    std::vector<std::int32_t> integer_series(std::size_t count);

    // A version is a string; lenient reading also takes the number it is often written as,
    // as its text.
    [[gnu::always_inline]] std::string read_version() {
        if (lenient() && (at(Kind::Integer) || at(Kind::Real))) return take_text();
        return read_string();
    }

    // A channel name is an identifier; lenient reading also takes the string that most files
    // write, which may hold any text, empty included.
    [[gnu::always_inline]] std::string read_channel_name() {
        if (lenient() && at(Kind::String)) return take_text();
        return read_identifier();
    }

    // Lenient reading: { statement ... }, each statement recovering on its own.
    template <class Statement>
    void braced_statements(Statement statement) {
        expect(Kind::LeftBrace);
        {
            const BlockScope block(*this);
            while (!at_block_end()) recovering(statement);
        }
        expect(Kind::RightBrace);
    }

    // Lenient reading: the kind of the current token, or of the keyword that the word stands
    // for where a revision or a tool writes another word for it (the 2021 revisions' Commander
    // for Master). The words are no keywords of the exact grammar.
    int keyword_or_synonym() const;

    // Lenient reading: the current token starts none of the statements that may stand here.
    [[noreturn]] void expected_statement(std::string_view what);
    bool takes_statement(int keyword, bool known, SeenKeywords& seen, std::string_view what,
                         std::string_view expected);

    // The command keywords of schedule tables have consecutive ids.
    static bool is_command_keyword(int kind) { return kind >= kw::MasterReq && kind <= kw::AssignFrameId; }
    bool at_command_keyword() const { return is_command_keyword(current().kind); }
    // A slot of a schedule table starts with a frame name or a command keyword.
    bool at_slot_start() const { return at(Kind::Identifier) || at_command_keyword(); }
    // logical_value, physical_value, bcd_value and ascii_value have consecutive ids.
    static bool is_encoding_value(int kind) { return kind >= kw::logical_value && kind <= kw::ascii_value; }
    bool at_encoding_value() const { return is_encoding_value(current().kind); }
};

}  // namespace lin::ldf
