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

    // Lenient recovery: a section keyword inside a block means its '}' was left out, and
    // a schedule entry goes on after its braces with "delay".
    static constexpr bool starts_section(int kind);
    static constexpr bool continues_statement(int kind);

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

constexpr bool LdfDialect::starts_section(int kind) {
    switch (kind) {
        case kw::LIN_description_file: case kw::LIN_protocol_version: case kw::LIN_language_version:
        case kw::LDF_file_revision: case kw::LIN_speed: case kw::Channel_name: case kw::Nodes:
        case kw::composite: case kw::Signals: case kw::Diagnostic_signals: case kw::Frames:
        case kw::Sporadic_frames: case kw::Event_triggered_frames: case kw::Diagnostic_frames:
        case kw::Node_attributes: case kw::Schedule_tables: case kw::Signal_groups:
        case kw::Signal_encoding_types: case kw::Signal_representation:
            return true;
        default:
            return false;
    }
}

constexpr bool LdfDialect::continues_statement(int kind) { return kind == kw::delay; }

}  // namespace lin::ldf
