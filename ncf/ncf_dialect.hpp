#pragma once

#include <array>
#include <string>
#include <string_view>

#include "core/token.hpp"

namespace lin::ncf {

// How the LIN node capability file format instantiates the parsing core.
struct NcfDialect {
    using Kind = TokenKind<false>;

    // Ids are consecutive from Kind::FirstKeyword in this order (see Keyword below).
    static constexpr std::array<std::string_view, 51> keywords = {
        "node_capability_file", "LIN_language_version", "node", "general", "LIN_protocol_version",
        "supplier", "function", "variant", "bitrate", "automatic", "min", "max", "select", "kbps",
        "sends_wake_up_signal", "yes", "no", "volt_range", "temp_range", "conformance", "diagnostic", "NAD",
        "to", "diagnostic_class", "P2_min", "ST_min", "N_As_timeout", "N_Cr_timeout", "support_sid",
        "max_message_length", "ms", "frames", "publish", "subscribe", "length", "min_period", "max_period",
        "event_triggered_frame", "signals", "size", "init_value", "offset", "encoding", "logical_value",
        "physical_value", "bcd_value", "ascii_value", "status_management", "response_error",
        "fault_state_signals", "free_text"};

    static constexpr bool skips_byte_order_mark = true;
    static constexpr bool has_identifier_reader = false;
    // A wrong token at an integer position reads as 0.
    static constexpr bool converts_wrong_integer_token = false;
    static constexpr std::string_view expected_string_message = "Expected string literal";

    // Lenient recovery: the keyword of a node or of one of its blocks inside another block
    // means a '}' was left out.
    static constexpr bool starts_section(int kind);
    static constexpr bool continues_statement(int /*kind*/) { return false; }

    static std::string expected_message(std::string_view what, std::string_view found) {
        return std::string("Expected ").append(what).append(", found '").append(found).append("'");
    }
    static std::string reader_message(std::string_view what, std::string_view found) {
        return expected_message(what, found);
    }
};

// Keyword ids, in the order of NcfDialect::keywords.
namespace kw {
enum Keyword : int {
    node_capability_file = NcfDialect::Kind::FirstKeyword,
    LIN_language_version, node, general, LIN_protocol_version, supplier, function, variant, bitrate,
    automatic, min, max, select, kbps, sends_wake_up_signal, yes, no, volt_range, temp_range, conformance,
    diagnostic, NAD, to, diagnostic_class, P2_min, ST_min, N_As_timeout, N_Cr_timeout, support_sid,
    max_message_length, ms, frames, publish, subscribe, length, min_period, max_period,
    event_triggered_frame, signals, size, init_value, offset, encoding, logical_value, physical_value,
    bcd_value, ascii_value, status_management, response_error, fault_state_signals, free_text,
};
}  // namespace kw
static_assert(kw::node_capability_file == 18 && kw::free_text == 68);

constexpr bool NcfDialect::starts_section(int kind) {
    switch (kind) {
        case kw::node_capability_file: case kw::LIN_language_version: case kw::node: case kw::general:
        case kw::diagnostic: case kw::frames: case kw::encoding: case kw::status_management: case kw::free_text:
            return true;
        default:
            return false;
    }
}

}  // namespace lin::ncf
