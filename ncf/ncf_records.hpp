#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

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

}  // namespace lin::ncf
