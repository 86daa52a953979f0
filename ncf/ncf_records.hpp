#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/field_table.hpp"
#include "core/source_position.hpp"

// The record tree of one node capability file. Every record is a plain value: a rule
// builds it locally and moves it into its parent, and a field the file does not give
// keeps its value-initialised default (empty, zero, false, absent). Each record also keeps
// the position of its first token, which is not one of its fields: Python does not see it
// as an attribute, and only the plain conversion can show it.
namespace lin::ncf {

struct NcfInitValue {
    bool is_array = false;
    std::int32_t scalar = 0;                // 0 when is_array
    std::vector<std::int32_t> array_values;  // empty unless is_array
    SourcePosition position;
};

// Only the fields of the form that was written are set.
struct NcfBitrateDefinition {
    std::string type;  // "automatic", "select" or "fixed"
    std::optional<double> min_br;
    std::optional<double> max_br;
    std::vector<double> rates;
    std::optional<double> fixed_rate;
    SourcePosition position;
};

struct NcfGeneralDef {
    std::string protocol_version;
    std::int32_t supplier_id = 0;
    std::int32_t function_id = 0;
    std::int32_t variant_id = 0;
    NcfBitrateDefinition bitrate;
    std::optional<bool> sends_wake_up_signal;  // absent also when the value was not understood
    std::optional<double> volt_from;            // the range bounds are both present or both absent
    std::optional<double> volt_to;
    std::optional<double> temp_from;
    std::optional<double> temp_to;
    std::optional<std::string> conformance;
    SourcePosition position;
};

struct NcfDiagnosticDef {
    std::int32_t nad_lhs = 0;
    std::optional<std::int32_t> nad_rhs;   // range form "a to b"
    std::vector<std::int32_t> nad_list;    // list form "a, b, c": b and c only
    std::optional<std::int32_t> diagnostic_class;
    std::optional<double> p2_min;
    std::optional<double> st_min;
    std::optional<double> n_as_timeout;
    std::optional<double> n_cr_timeout;
    std::vector<std::int32_t> support_sids;
    std::optional<std::int32_t> max_message_length;
    SourcePosition position;
};

struct NcfSignalProperties {
    NcfInitValue init_value;
    std::int32_t size = 0;
    std::int32_t offset = 0;
    std::optional<std::string> encoding_name;
    SourcePosition position;
};

struct NcfSignalDef {
    std::string name;
    NcfSignalProperties properties;
    SourcePosition position;
};

struct NcfFrameProperties {
    std::int32_t length = 0;
    std::optional<std::int32_t> min_period;
    std::optional<std::int32_t> max_period;
    std::optional<std::string> event_triggered_frame;
    SourcePosition position;
};

struct NcfSingleFrame {
    std::string kind;  // "publish" or "subscribe"
    std::string name;
    NcfFrameProperties properties;
    std::vector<NcfSignalDef> signals;
    SourcePosition position;
};

struct NcfLogicalValue {
    std::int32_t signal_value = 0;
    std::optional<std::string> text_info;
    SourcePosition position;
};

struct NcfPhysicalRange {
    std::int32_t min_value = 0;
    std::int32_t max_value = 0;
    double scale = 0.0;
    double offset_val = 0.0;
    std::optional<std::string> text_info;
    SourcePosition position;
};

// Exactly the optional that belongs to `type` is present ("bcd" and "ascii" have none).
struct NcfEncodingValue {
    std::string type;  // "logical", "physical", "bcd" or "ascii"
    std::optional<NcfLogicalValue> logical_value;
    std::optional<NcfPhysicalRange> physical_range;
    SourcePosition position;
};

struct NcfEncodingEntry {
    std::string name;
    std::vector<NcfEncodingValue> values;
    SourcePosition position;
};

struct NcfStatusManagement {
    std::string response_error;
    std::vector<std::string> fault_state_signals;
    SourcePosition position;
};

struct NcfNodeDef {
    std::string name;
    NcfGeneralDef general;
    NcfDiagnosticDef diagnostic;
    std::vector<NcfSingleFrame> frames;
    std::vector<NcfEncodingEntry> encodings;
    NcfStatusManagement status;
    std::optional<std::string> free_text;
    SourcePosition position;
};

struct NcfFile {
    std::string filename;
    std::string language_version;
    std::vector<NcfNodeDef> nodes;
    SourcePosition position;
};

// Every record's class name and fields, in the order Python and the texts show them.
constexpr auto describe(const NcfInitValue*) {
    return record_table<NcfInitValue>("NcfInitValue",
        field("is_array", &NcfInitValue::is_array),
        field("scalar", &NcfInitValue::scalar),
        field("array_values", &NcfInitValue::array_values));
}
constexpr auto describe(const NcfBitrateDefinition*) {
    return record_table<NcfBitrateDefinition>("NcfBitrateDefinition",
        field("type", &NcfBitrateDefinition::type),
        field("min_br", &NcfBitrateDefinition::min_br),
        field("max_br", &NcfBitrateDefinition::max_br),
        field("rates", &NcfBitrateDefinition::rates),
        field("fixed_rate", &NcfBitrateDefinition::fixed_rate));
}
constexpr auto describe(const NcfGeneralDef*) {
    return record_table<NcfGeneralDef>("NcfGeneralDef",
        field("protocol_version", &NcfGeneralDef::protocol_version),
        field("supplier_id", &NcfGeneralDef::supplier_id),
        field("function_id", &NcfGeneralDef::function_id),
        field("variant_id", &NcfGeneralDef::variant_id),
        field_not_in_text("bitrate", &NcfGeneralDef::bitrate),
        field_not_in_text("sends_wake_up_signal", &NcfGeneralDef::sends_wake_up_signal),
        field_not_in_text("volt_from", &NcfGeneralDef::volt_from),
        field_not_in_text("volt_to", &NcfGeneralDef::volt_to),
        field_not_in_text("temp_from", &NcfGeneralDef::temp_from),
        field_not_in_text("temp_to", &NcfGeneralDef::temp_to),
        field_not_in_text("conformance", &NcfGeneralDef::conformance));
}
constexpr auto describe(const NcfDiagnosticDef*) {
    return record_table<NcfDiagnosticDef>("NcfDiagnosticDef",
        field("nad_lhs", &NcfDiagnosticDef::nad_lhs),
        field("nad_rhs", &NcfDiagnosticDef::nad_rhs),
        field_not_in_text("nad_list", &NcfDiagnosticDef::nad_list),
        field_not_in_text("diagnostic_class", &NcfDiagnosticDef::diagnostic_class),
        field_not_in_text("p2_min", &NcfDiagnosticDef::p2_min),
        field_not_in_text("st_min", &NcfDiagnosticDef::st_min),
        field_not_in_text("n_as_timeout", &NcfDiagnosticDef::n_as_timeout),
        field_not_in_text("n_cr_timeout", &NcfDiagnosticDef::n_cr_timeout),
        field_not_in_text("support_sids", &NcfDiagnosticDef::support_sids),
        field_not_in_text("max_message_length", &NcfDiagnosticDef::max_message_length));
}
constexpr auto describe(const NcfSignalProperties*) {
    return record_table<NcfSignalProperties>("NcfSignalProperties",
        field_not_in_text("init_value", &NcfSignalProperties::init_value),
        field("size", &NcfSignalProperties::size),
        field("offset", &NcfSignalProperties::offset),
        field("encoding_name", &NcfSignalProperties::encoding_name));
}
constexpr auto describe(const NcfSignalDef*) {
    return record_table<NcfSignalDef>("NcfSignalDef",
        field("name", &NcfSignalDef::name),
        field("properties", &NcfSignalDef::properties));
}
constexpr auto describe(const NcfFrameProperties*) {
    return record_table<NcfFrameProperties>("NcfFrameProperties",
        field("length", &NcfFrameProperties::length),
        field_not_in_text("min_period", &NcfFrameProperties::min_period),
        field_not_in_text("max_period", &NcfFrameProperties::max_period),
        field_not_in_text("event_triggered_frame", &NcfFrameProperties::event_triggered_frame));
}
constexpr auto describe(const NcfSingleFrame*) {
    return record_table<NcfSingleFrame>("NcfSingleFrame",
        field("kind", &NcfSingleFrame::kind),
        field("name", &NcfSingleFrame::name),
        field_not_in_text("properties", &NcfSingleFrame::properties),
        field_not_in_text("signals", &NcfSingleFrame::signals));
}
constexpr auto describe(const NcfLogicalValue*) {
    return record_table<NcfLogicalValue>("NcfLogicalValue",
        field("signal_value", &NcfLogicalValue::signal_value),
        field("text_info", &NcfLogicalValue::text_info));
}
constexpr auto describe(const NcfPhysicalRange*) {
    return record_table<NcfPhysicalRange>("NcfPhysicalRange",
        field("min_value", &NcfPhysicalRange::min_value),
        field("max_value", &NcfPhysicalRange::max_value),
        field("scale", &NcfPhysicalRange::scale),
        field("offset_val", &NcfPhysicalRange::offset_val),
        field_not_in_text("text_info", &NcfPhysicalRange::text_info));
}
constexpr auto describe(const NcfEncodingValue*) {
    return record_table<NcfEncodingValue>("NcfEncodingValue",
        field("type", &NcfEncodingValue::type),
        field_not_in_text("logical_value", &NcfEncodingValue::logical_value),
        field_not_in_text("physical_range", &NcfEncodingValue::physical_range));
}
constexpr auto describe(const NcfEncodingEntry*) {
    return record_table<NcfEncodingEntry>("NcfEncodingEntry",
        field("name", &NcfEncodingEntry::name),
        field_not_in_text("values", &NcfEncodingEntry::values));
}
constexpr auto describe(const NcfStatusManagement*) {
    return record_table<NcfStatusManagement>("NcfStatusManagement",
        field("response_error", &NcfStatusManagement::response_error),
        field_not_in_text("fault_state_signals", &NcfStatusManagement::fault_state_signals));
}
constexpr auto describe(const NcfNodeDef*) {
    return record_table<NcfNodeDef>("NcfNodeDef",
        field("name", &NcfNodeDef::name),
        field_not_in_text("general", &NcfNodeDef::general),
        field_not_in_text("diagnostic", &NcfNodeDef::diagnostic),
        field_not_in_text("frames", &NcfNodeDef::frames),
        field_not_in_text("encodings", &NcfNodeDef::encodings),
        field_not_in_text("status", &NcfNodeDef::status),
        field_not_in_text("free_text", &NcfNodeDef::free_text));
}
constexpr auto describe(const NcfFile*) {
    return record_table<NcfFile>("NcfFile",
        field("filename", &NcfFile::filename),
        field("language_version", &NcfFile::language_version),
        field("nodes", &NcfFile::nodes));
}

// Registration order: every class before the first class whose attributes return it.
using NcfRecords = RecordList<NcfInitValue, NcfBitrateDefinition, NcfGeneralDef, NcfDiagnosticDef, NcfSignalProperties, NcfSignalDef, NcfFrameProperties, NcfSingleFrame, NcfLogicalValue, NcfPhysicalRange, NcfEncodingValue, NcfEncodingEntry, NcfStatusManagement, NcfNodeDef, NcfFile>;

}  // namespace lin::ncf
