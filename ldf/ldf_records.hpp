#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/field_table.hpp"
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

// Every record's class name and fields, in the order Python and the texts show them.
constexpr auto describe(const LdfProductId*) {
    return record_table<LdfProductId>("LdfProductId",
        field("supplier_id", &LdfProductId::supplier_id),
        field("function_id", &LdfProductId::function_id),
        field("variant", &LdfProductId::variant));
}
constexpr auto describe(const LdfNodeDefinition*) {
    return record_table<LdfNodeDefinition>("LdfNodeDefinition",
        field("master", &LdfNodeDefinition::master),
        field("time_base", &LdfNodeDefinition::time_base),
        field("jitter", &LdfNodeDefinition::jitter),
        field("bit_length", &LdfNodeDefinition::bit_length),
        field("tolerant", &LdfNodeDefinition::tolerant),
        field("slaves", &LdfNodeDefinition::slaves));
}
constexpr auto describe(const LdfConfigurableFrame*) {
    return record_table<LdfConfigurableFrame>("LdfConfigurableFrame",
        field("frame_name", &LdfConfigurableFrame::frame_name),
        field("message_id", &LdfConfigurableFrame::message_id));
}
constexpr auto describe(const LdfNodeAttribute*) {
    return record_table<LdfNodeAttribute>("LdfNodeAttribute",
        field("name", &LdfNodeAttribute::name),
        field("version", &LdfNodeAttribute::version),
        field("configured_nad", &LdfNodeAttribute::configured_nad),
        field("initial_nad", &LdfNodeAttribute::initial_nad),
        field("product_id", &LdfNodeAttribute::product_id),
        field("response_error_signal", &LdfNodeAttribute::response_error_signal),
        field("fault_state_signals", &LdfNodeAttribute::fault_state_signals),
        field("p2_min", &LdfNodeAttribute::p2_min),
        field("st_min", &LdfNodeAttribute::st_min),
        field("n_as_timeout", &LdfNodeAttribute::n_as_timeout),
        field("n_cr_timeout", &LdfNodeAttribute::n_cr_timeout),
        field("response_tolerance", &LdfNodeAttribute::response_tolerance),
        field("configurable_frames", &LdfNodeAttribute::configurable_frames));
}
constexpr auto describe(const LdfConfigurationItem*) {
    return record_table<LdfConfigurationItem>("LdfConfigurationItem",
        field("composite_node", &LdfConfigurationItem::composite_node),
        field("logical_nodes", &LdfConfigurationItem::logical_nodes));
}
constexpr auto describe(const LdfConfiguration*) {
    return record_table<LdfConfiguration>("LdfConfiguration",
        field("name", &LdfConfiguration::name),
        field("items", &LdfConfiguration::items));
}
constexpr auto describe(const LdfNodeComposition*) {
    return record_table<LdfNodeComposition>("LdfNodeComposition",
        field("configurations", &LdfNodeComposition::configurations));
}
constexpr auto describe(const LdfInitValue*) {
    return record_table<LdfInitValue>("LdfInitValue",
        field("is_array", &LdfInitValue::is_array),
        field("scalar", &LdfInitValue::scalar),
        field("array_values", &LdfInitValue::array_values));
}
constexpr auto describe(const LdfSignal*) {
    return record_table<LdfSignal>("LdfSignal",
        field("name", &LdfSignal::name),
        field("size", &LdfSignal::size),
        field("init_value", &LdfSignal::init_value),
        field("published_by", &LdfSignal::published_by),
        field("subscribed_by", &LdfSignal::subscribed_by));
}
constexpr auto describe(const LdfDiagnosticSignal*) {
    return record_table<LdfDiagnosticSignal>("LdfDiagnosticSignal",
        field("name", &LdfDiagnosticSignal::name),
        field("size", &LdfDiagnosticSignal::size),
        field("init_value", &LdfDiagnosticSignal::init_value));
}
constexpr auto describe(const LdfSignalGroupItem*) {
    return record_table<LdfSignalGroupItem>("LdfSignalGroupItem",
        field("signal_name", &LdfSignalGroupItem::signal_name),
        field("group_offset", &LdfSignalGroupItem::group_offset));
}
constexpr auto describe(const LdfSignalGroup*) {
    return record_table<LdfSignalGroup>("LdfSignalGroup",
        field("name", &LdfSignalGroup::name),
        field("group_size", &LdfSignalGroup::group_size),
        field("items", &LdfSignalGroup::items));
}
constexpr auto describe(const LdfFrameSignal*) {
    return record_table<LdfFrameSignal>("LdfFrameSignal",
        field("signal_name", &LdfFrameSignal::signal_name),
        field("signal_offset", &LdfFrameSignal::signal_offset));
}
constexpr auto describe(const LdfFrame*) {
    return record_table<LdfFrame>("LdfFrame",
        field("name", &LdfFrame::name),
        field("frame_id", &LdfFrame::frame_id),
        field("published_by", &LdfFrame::published_by),
        field("frame_size", &LdfFrame::frame_size),
        field("signals", &LdfFrame::signals));
}
constexpr auto describe(const LdfSporadicFrame*) {
    return record_table<LdfSporadicFrame>("LdfSporadicFrame",
        field("name", &LdfSporadicFrame::name),
        field("frame_names", &LdfSporadicFrame::frame_names));
}
constexpr auto describe(const LdfEventTriggeredFrame*) {
    return record_table<LdfEventTriggeredFrame>("LdfEventTriggeredFrame",
        field("name", &LdfEventTriggeredFrame::name),
        field("schedule_table", &LdfEventTriggeredFrame::schedule_table),
        field("frame_id", &LdfEventTriggeredFrame::frame_id),
        field("frame_names", &LdfEventTriggeredFrame::frame_names));
}
constexpr auto describe(const LdfDiagnosticFrameSignal*) {
    return record_table<LdfDiagnosticFrameSignal>("LdfDiagnosticFrameSignal",
        field("signal_name", &LdfDiagnosticFrameSignal::signal_name),
        field("signal_offset", &LdfDiagnosticFrameSignal::signal_offset));
}
constexpr auto describe(const LdfDiagnosticFrame*) {
    return record_table<LdfDiagnosticFrame>("LdfDiagnosticFrame",
        field("master_id", &LdfDiagnosticFrame::master_id),
        field("slave_id", &LdfDiagnosticFrame::slave_id),
        field("master_signals", &LdfDiagnosticFrame::master_signals),
        field("slave_signals", &LdfDiagnosticFrame::slave_signals));
}
constexpr auto describe(const LdfScheduleTableCommand*) {
    return record_table<LdfScheduleTableCommand>("LdfScheduleTableCommand",
        field("type", &LdfScheduleTableCommand::type),
        field("frame_time", &LdfScheduleTableCommand::frame_time),
        field("frame_name", &LdfScheduleTableCommand::frame_name),
        field("node_name", &LdfScheduleTableCommand::node_name),
        field("nad", &LdfScheduleTableCommand::nad),
        field("id", &LdfScheduleTableCommand::id),
        field("byte", &LdfScheduleTableCommand::byte),
        field("mask", &LdfScheduleTableCommand::mask),
        field("inv", &LdfScheduleTableCommand::inv),
        field("new_nad", &LdfScheduleTableCommand::new_nad),
        field("frame_index", &LdfScheduleTableCommand::frame_index),
        field("pid1", &LdfScheduleTableCommand::pid1),
        field("pid2", &LdfScheduleTableCommand::pid2),
        field("pid3", &LdfScheduleTableCommand::pid3),
        field("pid4", &LdfScheduleTableCommand::pid4),
        field("data", &LdfScheduleTableCommand::data));
}
constexpr auto describe(const LdfScheduleTable*) {
    return record_table<LdfScheduleTable>("LdfScheduleTable",
        field("name", &LdfScheduleTable::name),
        field("commands", &LdfScheduleTable::commands));
}
constexpr auto describe(const LdfSignalEncodingValue*) {
    return record_table<LdfSignalEncodingValue>("LdfSignalEncodingValue",
        field("value_type", &LdfSignalEncodingValue::value_type),
        field("signal_value", &LdfSignalEncodingValue::signal_value),
        field("text", &LdfSignalEncodingValue::text),
        field("min_value", &LdfSignalEncodingValue::min_value),
        field("max_value", &LdfSignalEncodingValue::max_value),
        field("scale", &LdfSignalEncodingValue::scale),
        field("offset", &LdfSignalEncodingValue::offset));
}
constexpr auto describe(const LdfSignalEncodingType*) {
    return record_table<LdfSignalEncodingType>("LdfSignalEncodingType",
        field("name", &LdfSignalEncodingType::name),
        field("values", &LdfSignalEncodingType::values));
}
constexpr auto describe(const LdfSignalRepresentation*) {
    return record_table<LdfSignalRepresentation>("LdfSignalRepresentation",
        field("encoding_name", &LdfSignalRepresentation::encoding_name),
        field("signal_names", &LdfSignalRepresentation::signal_names));
}
constexpr auto describe(const LdfFile*) {
    return record_table<LdfFile>("LdfFile",
        field("filename", &LdfFile::filename),
        field("protocol_version", &LdfFile::protocol_version),
        field("language_version", &LdfFile::language_version),
        field("file_revision", &LdfFile::file_revision),
        field("speed", &LdfFile::speed),
        field("channel_name", &LdfFile::channel_name),
        field("nodes", &LdfFile::nodes),
        field("node_composition", &LdfFile::node_composition),
        field("signals", &LdfFile::signals),
        field("diagnostic_signals", &LdfFile::diagnostic_signals),
        field("frames", &LdfFile::frames),
        field("sporadic_frames", &LdfFile::sporadic_frames),
        field("event_triggered_frames", &LdfFile::event_triggered_frames),
        field("diagnostic_frames", &LdfFile::diagnostic_frames),
        field("node_attributes", &LdfFile::node_attributes),
        field("schedule_tables", &LdfFile::schedule_tables),
        field("signal_groups", &LdfFile::signal_groups),
        field("signal_encoding_types", &LdfFile::signal_encoding_types),
        field("signal_representations", &LdfFile::signal_representations));
}

// Registration order: every class before the first class whose attributes return it.
using LdfRecords = RecordList<LdfProductId, LdfNodeDefinition, LdfConfigurableFrame, LdfNodeAttribute, LdfConfigurationItem, LdfConfiguration, LdfNodeComposition, LdfInitValue, LdfSignal, LdfDiagnosticSignal, LdfSignalGroupItem, LdfSignalGroup, LdfFrameSignal, LdfFrame, LdfSporadicFrame, LdfEventTriggeredFrame, LdfDiagnosticFrameSignal, LdfDiagnosticFrame, LdfScheduleTableCommand, LdfScheduleTable, LdfSignalEncodingValue, LdfSignalEncodingType, LdfSignalRepresentation, LdfFile>;

}  // namespace lin::ldf
