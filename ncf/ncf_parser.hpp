#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/engine.hpp"
#include "core/list_buffer.hpp"
#include "ncf/ncf_dialect.hpp"
#include "ncf/ncf_records.hpp"

namespace lin::ncf {

// The lists inside records are gathered in buffers (see ListBuffer).
using NcfLists =
    ListBuffers<std::int32_t, double, std::string, NcfSingleFrame, NcfSignalDef, NcfEncodingEntry, NcfEncodingValue>;

// Recursive-descent reader of one node capability file. Each grammar rule is one
// member function named after its trace name; the rules are defined by area in
// ncf_parser.cpp, ncf_node.cpp, ncf_diagnostic_frames.cpp and ncf_encodings_status.cpp.
class NcfParser : public Engine<NcfDialect, NcfLists> {
public:
    using Engine::Engine;

    // Meant to be called once: the scanner is never rewound, so a second call goes on
    // from where the first one stopped.
    NcfFile parse() { return run_parse(&NcfParser::ncf_file); }

private:
    // ncf_parser.cpp
    NcfFile ncf_file();
    std::string language_version();

    // ncf_node.cpp
    NcfNodeDef node_definition();
    NcfGeneralDef general_definition();
    NcfBitrateDefinition bitrate_definition();

    // ncf_diagnostic_frames.cpp
    NcfDiagnosticDef diagnostic_definition();
    std::vector<NcfSingleFrame> frame_definition();
    NcfSingleFrame single_frame();
    NcfFrameProperties frame_properties();
    std::vector<NcfSignalDef> signal_definition();
    NcfSignalDef signal_entry();
    NcfSignalProperties signal_properties();

    // ncf_encodings_status.cpp
    std::vector<NcfEncodingEntry> encoding_definition();
    NcfEncodingEntry encoding_entry();
    NcfEncodingValue encoding_value();
    NcfStatusManagement status_management();
    std::string free_text();

    // Shapes shared by several rules; they open no trace of their own.

    // number kbps; the number counts whether or not the unit is there.
    double rate();
    // `init_value = ` either `{ integer list }` or one integer.
    NcfInitValue initial_value();
    // `sends_wake_up_signal = ` yes, no, or a string that means yes only when it says so.
    std::optional<bool> wake_up_answer();
    // number , number (a range's bounds).
    std::pair<double, double> number_pair();
    // `, string` after an encoding value, when the comma is there.
    std::optional<std::string> optional_text_info();

    // A frame starts with publish or subscribe.
    bool at_frame_start() const { return at(kw::publish) || at(kw::subscribe); }
    // logical_value, physical_value, bcd_value and ascii_value have consecutive ids.
    bool at_encoding_value() const {
        return current().kind >= kw::logical_value && current().kind <= kw::ascii_value;
    }
};

}  // namespace lin::ncf
