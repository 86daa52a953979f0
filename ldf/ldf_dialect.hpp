#pragma once

#include <array>
#include <string>
#include <string_view>

#include "core/token.hpp"

namespace lin::ldf {

// How the LIN description file format instantiates the parsing core.
struct LdfDialect {
    using Kind = TokenKind<true>;

    // Ids are consecutive from Kind::FirstKeyword in this order (see Keyword below).
    static constexpr std::array<std::string_view, 51> keywords = {
        "LIN_description_file", "LIN_protocol_version", "LIN_language_version", "LDF_file_revision",
        "LIN_speed", "Channel_name", "Nodes", "Master", "Slaves", "Node_attributes", "LIN_protocol",
        "configured_NAD", "initial_NAD", "product_id", "response_error", "fault_state_signals", "P2_min",
        "ST_min", "N_As_timeout", "N_Cr_timeout", "response_tolerance", "configurable_frames", "composite",
        "configuration", "Signals", "Diagnostic_signals", "Frames", "Sporadic_frames",
        "Event_triggered_frames", "Diagnostic_frames", "Schedule_tables", "Signal_groups",
        "Signal_encoding_types", "Signal_representation", "logical_value", "physical_value", "bcd_value",
        "ascii_value", "MasterReq", "SlaveResp", "AssignNAD", "ConditionalChangeNAD", "DataDump",
        "SaveConfiguration", "AssignFrameIdRange", "FreeFormat", "AssignFrameId", "delay", "kbps", "ms",
        "bits"};

    static constexpr bool skips_byte_order_mark = false;
    static constexpr bool has_identifier_reader = true;
    // A wrong token at an integer position still has its text converted.
    static constexpr bool converts_wrong_integer_token = true;
    static constexpr std::string_view expected_string_message = "Expected string";

    static std::string expected_message(std::string_view what, std::string_view found) {
        return std::string("Expected ").append(what).append(", found ").append(found);
    }
    static std::string reader_message(std::string_view what, std::string_view /*found*/) {
        return std::string("Expected ").append(what);
    }
};

// Keyword ids, in the order of LdfDialect::keywords.
namespace kw {
enum Keyword : int {
    LIN_description_file = LdfDialect::Kind::FirstKeyword,
    LIN_protocol_version, LIN_language_version, LDF_file_revision, LIN_speed, Channel_name, Nodes, Master,
    Slaves, Node_attributes, LIN_protocol, configured_NAD, initial_NAD, product_id, response_error,
    fault_state_signals, P2_min, ST_min, N_As_timeout, N_Cr_timeout, response_tolerance,
    configurable_frames, composite, configuration, Signals, Diagnostic_signals, Frames, Sporadic_frames,
    Event_triggered_frames, Diagnostic_frames, Schedule_tables, Signal_groups, Signal_encoding_types,
    Signal_representation, logical_value, physical_value, bcd_value, ascii_value, MasterReq, SlaveResp,
    AssignNAD, ConditionalChangeNAD, DataDump, SaveConfiguration, AssignFrameIdRange, FreeFormat,
    AssignFrameId, delay, kbps, ms, bits,
};
}  // namespace kw
static_assert(kw::LIN_description_file == 19 && kw::bits == 69);

}  // namespace lin::ldf
