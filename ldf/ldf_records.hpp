#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/source_position.hpp"

// The record tree of one LIN description file. Every record is a plain aggregate that
// owns its fields by value and starts empty; the parser fills in what the file gives.
// Cross-references (a frame's signals, a slot's frame, ...) stay plain names. Each record
// also keeps the position of its first token, which is not one of its fields: Python does
// not see it as an attribute, and only the plain conversion can show it.
namespace lin::ldf {

struct LdfProductId {
    std::int32_t supplier_id = 0;
    std::int32_t function_id = 0;
    std::optional<std::int32_t> variant;
    SourcePosition position;
};

struct LdfNodeDefinition {
    std::string master;
    double time_base = 0.0;
    double jitter = 0.0;
    std::optional<double> bit_length;
    std::optional<double> tolerant;
    std::vector<std::string> slaves;
    SourcePosition position;
};

struct LdfConfigurableFrame {
    std::string frame_name;
    std::optional<std::int32_t> message_id;
    SourcePosition position;
};

struct LdfNodeAttribute {
    std::string name;
    std::string version;
    std::int32_t configured_nad = 0;
    std::optional<std::int32_t> initial_nad;
    LdfProductId product_id;
    std::string response_error_signal;
    std::vector<std::string> fault_state_signals;
    std::optional<double> p2_min;
    std::optional<double> st_min;
    std::optional<double> n_as_timeout;
    std::optional<double> n_cr_timeout;
    std::optional<double> response_tolerance;
    std::vector<LdfConfigurableFrame> configurable_frames;
    SourcePosition position;
};

struct LdfConfigurationItem {
    std::string composite_node;
    std::vector<std::string> logical_nodes;
    SourcePosition position;
};

struct LdfConfiguration {
    std::string name;
    std::vector<LdfConfigurationItem> items;
    SourcePosition position;
};

struct LdfNodeComposition {
    std::vector<LdfConfiguration> configurations;
    SourcePosition position;
};

// Either a scalar or an array, told apart by `is_array`; the other form stays empty.
struct LdfInitValue {
    bool is_array = false;
    std::int32_t scalar = 0;
    std::vector<std::int32_t> array_values;
    SourcePosition position;
};

struct LdfSignal {
    std::string name;
    std::int32_t size = 0;
    LdfInitValue init_value;
    std::string published_by;
    std::vector<std::string> subscribed_by;
    SourcePosition position;
};

struct LdfDiagnosticSignal {
    std::string name;
    std::int32_t size = 0;
    LdfInitValue init_value;
    SourcePosition position;
};

struct LdfSignalGroupItem {
    std::string signal_name;
    std::int32_t group_offset = 0;
    SourcePosition position;
};

struct LdfSignalGroup {
    std::string name;
    std::int32_t group_size = 0;
    std::vector<LdfSignalGroupItem> items;
    SourcePosition position;
};

struct LdfFrameSignal {
    std::string signal_name;
    std::int32_t signal_offset = 0;
    SourcePosition position;
};

struct LdfFrame {
    std::string name;
    std::int32_t frame_id = 0;
    std::string published_by;
    std::int32_t frame_size = 0;
    std::vector<LdfFrameSignal> signals;
    SourcePosition position;
};

struct LdfSporadicFrame {
    std::string name;
    std::vector<std::string> frame_names;
    SourcePosition position;
};

struct LdfEventTriggeredFrame {
    std::string name;
    std::string schedule_table;
    std::int32_t frame_id = 0;
    std::vector<std::string> frame_names;
    SourcePosition position;
};

struct LdfDiagnosticFrameSignal {
    std::string signal_name;
    std::int32_t signal_offset = 0;
    SourcePosition position;
};

// The master request and the slave response of one Diagnostic_frames section.
struct LdfDiagnosticFrame {
    std::int32_t master_id = 0;
    std::int32_t slave_id = 0;
    std::vector<LdfDiagnosticFrameSignal> master_signals;
    std::vector<LdfDiagnosticFrameSignal> slave_signals;
    SourcePosition position;
};

// One slot of any kind; `type` names the kind and the fields it does not use stay empty.
struct LdfScheduleTableCommand {
    std::string type;
    double frame_time = 0.0;
    std::string frame_name;
    std::string node_name;
    std::int32_t nad = 0;
    std::int32_t id = 0;
    std::int32_t byte = 0;
    std::int32_t mask = 0;
    std::int32_t inv = 0;
    std::int32_t new_nad = 0;
    std::int32_t frame_index = 0;
    std::optional<std::int32_t> pid1;
    std::optional<std::int32_t> pid2;
    std::optional<std::int32_t> pid3;
    std::optional<std::int32_t> pid4;
    std::vector<std::int32_t> data;
    SourcePosition position;
};

struct LdfScheduleTable {
    std::string name;
    std::vector<LdfScheduleTableCommand> commands;
    SourcePosition position;
};

// One encoding line of any kind ("logical", "range", "bcd", "ascii").
struct LdfSignalEncodingValue {
    std::string value_type;
    double signal_value = 0.0;
    std::string text;
    std::int32_t min_value = 0;
    std::int32_t max_value = 0;
    double scale = 0.0;
    double offset = 0.0;
    SourcePosition position;
};

struct LdfSignalEncodingType {
    std::string name;
    std::vector<LdfSignalEncodingValue> values;
    SourcePosition position;
};

struct LdfSignalRepresentation {
    std::string encoding_name;
    std::vector<std::string> signal_names;
    SourcePosition position;
};

struct LdfFile {
    std::string filename;
    std::string protocol_version;
    std::string language_version;
    std::optional<std::string> file_revision;
    double speed = 0.0;
    std::optional<std::string> channel_name;
    LdfNodeDefinition nodes;
    std::optional<LdfNodeComposition> node_composition;
    std::vector<LdfSignal> signals;
    std::vector<LdfDiagnosticSignal> diagnostic_signals;
    std::vector<LdfFrame> frames;
    std::vector<LdfSporadicFrame> sporadic_frames;
    std::vector<LdfEventTriggeredFrame> event_triggered_frames;
    std::vector<LdfDiagnosticFrame> diagnostic_frames;
    std::vector<LdfNodeAttribute> node_attributes;
    std::vector<LdfScheduleTable> schedule_tables;
    std::vector<LdfSignalGroup> signal_groups;
    std::vector<LdfSignalEncodingType> signal_encoding_types;
    std::vector<LdfSignalRepresentation> signal_representations;
    SourcePosition position;
};

}  // namespace lin::ldf
