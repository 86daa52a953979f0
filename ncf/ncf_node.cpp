#include <iterator>
#include <tuple>

#include "ncf/ncf_parser.hpp"

namespace lin::ncf {

// node name { general diagnostic frames [encoding] status_management [free_text] }
NcfNodeDef NcfParser::node_definition() {
    const RuleTrace rule(*this, "node_definition");
    NcfNodeDef node;
    expect(kw::node);
    node.position = here();
    if (lenient()) {
        node.name = name();
        expect(Kind::LeftBrace);
        statements(node, &NcfParser::node_block, {kw::general, kw::diagnostic, kw::frames, kw::status_management},
                   "block", &NcfParser::at_node_end);
        node.encodings.insert(node.encodings.end(), std::make_move_iterator(signal_encodings_.begin()),
                              std::make_move_iterator(signal_encodings_.end()));
        signal_encodings_.clear();
    } else {
        node.name = take_text();
        expect(Kind::LeftBrace);
        node.general = general_definition();
        node.diagnostic = diagnostic_definition();
        node.frames = frame_definition();
        if (at(kw::encoding)) node.encodings = encoding_definition();
        node.status = status_management();
        if (at(kw::free_text)) node.free_text = free_text();
    }
    expect(Kind::RightBrace);
    return node;
}

// Lenient: one of the node's blocks, in any order, or a vendor's block such as `parameters { ... }`.
void NcfParser::node_block(NcfNodeDef& node) {
    respell({kw::encoding, kw::free_text});
    switch (current().kind) {
        case kw::general: node.general = general_definition(); break;
        case kw::diagnostic: node.diagnostic = diagnostic_definition(); break;
        case kw::frames: node.frames = frame_definition(); break;
        case kw::encoding: node.encodings = encoding_definition(); break;
        case kw::status_management: node.status = status_management(); break;
        case kw::free_text: node.free_text = free_text(); break;
        default: unknown_statement("in node", "block");
    }
}

bool NcfParser::at_node_end() const {
    return at_block_close() || at(kw::node) || at(kw::node_capability_file) || at(kw::LIN_language_version);
}

// general { LIN_protocol_version = s ; supplier = i ; function = i ; variant = i ; bitrate = b ; [optionals] }
NcfGeneralDef NcfParser::general_definition() {
    const RuleTrace rule(*this, "general_definition");
    NcfGeneralDef general;
    general.position = here();
    expect(kw::general);
    expect(Kind::LeftBrace);
    if (lenient()) {
        statements(general, &NcfParser::general_statement,
                   {kw::LIN_protocol_version, kw::supplier, kw::function, kw::variant, kw::bitrate});
        expect(Kind::RightBrace);
        return general;
    }
    general.protocol_version = statement(kw::LIN_protocol_version, &NcfParser::read_string);
    general.supplier_id = statement(kw::supplier, &NcfParser::read_integer);
    general.function_id = statement(kw::function, &NcfParser::read_integer);
    general.variant_id = statement(kw::variant, &NcfParser::read_integer);
    general.bitrate = statement(kw::bitrate, &NcfParser::bitrate_definition);
    // The optional statements may each be left out, but only in this order.
    if (at(kw::sends_wake_up_signal)) {
        general.sends_wake_up_signal = statement(kw::sends_wake_up_signal, &NcfParser::wake_up_answer);
    }
    if (const auto volts = optional_statement(kw::volt_range, &NcfParser::number_pair)) {
        general.volt_from = volts->first;
        general.volt_to = volts->second;
    }
    if (const auto temperatures = optional_statement(kw::temp_range, &NcfParser::number_pair)) {
        general.temp_from = temperatures->first;
        general.temp_to = temperatures->second;
    }
    general.conformance = optional_statement(kw::conformance, &NcfParser::read_string);
    expect(Kind::RightBrace);
    return general;
}

// Lenient: one statement of the general block.
void NcfParser::general_statement(NcfGeneralDef& general) {
    respell({kw::sends_wake_up_signal, kw::volt_range, kw::temp_range, kw::conformance});
    switch (current().kind) {
        case kw::LIN_protocol_version:
            general.protocol_version = statement(kw::LIN_protocol_version, &NcfParser::read_string);
            break;
        case kw::supplier: general.supplier_id = statement(kw::supplier, &NcfParser::read_integer); break;
        case kw::function: general.function_id = statement(kw::function, &NcfParser::read_integer); break;
        case kw::variant: general.variant_id = statement(kw::variant, &NcfParser::read_integer); break;
        case kw::bitrate: general.bitrate = statement(kw::bitrate, &NcfParser::bitrate_definition); break;
        case kw::sends_wake_up_signal:
            general.sends_wake_up_signal = statement(kw::sends_wake_up_signal, &NcfParser::wake_up_answer);
            break;
        case kw::volt_range:
            std::tie(general.volt_from, general.volt_to) = statement(kw::volt_range, &NcfParser::number_pair);
            break;
        case kw::temp_range:
            std::tie(general.temp_from, general.temp_to) = statement(kw::temp_range, &NcfParser::number_pair);
            break;
        case kw::conformance: general.conformance = statement(kw::conformance, &NcfParser::read_string); break;
        default: unknown_statement("in general");
    }
}

// automatic [min r kbps] [max r kbps] | select { r kbps [, r kbps]... } | r kbps
NcfBitrateDefinition NcfParser::bitrate_definition() {
    const RuleTrace rule(*this, "bitrate_definition");
    NcfBitrateDefinition bitrate;
    bitrate.position = here();
    if (at(kw::automatic)) {
        bitrate.type = "automatic";
        advance();
        if (accept(kw::min)) bitrate.min_br = rate();
        if (accept(kw::max)) bitrate.max_br = rate();
    } else if (at(kw::select)) {
        bitrate.type = "select";
        advance();
        expect(Kind::LeftBrace);
        bitrate.rates = comma_separated(&NcfParser::rate);
        expect(Kind::RightBrace);
    } else {
        // A fixed rate is written as the bare number, without a word of its own.
        bitrate.type = "fixed";
        bitrate.fixed_rate = rate();
    }
    return bitrate;
}

double NcfParser::rate() {
    const double value = read_number();
    // LIN 2.0 and J2602 tools write the rate without a unit, in bit/s.
    if (lenient() && !at(kw::kbps)) return value / 1000;
    expect(kw::kbps);
    return value;
}

std::optional<bool> NcfParser::wake_up_answer() {
    std::optional<bool> answer;
    if (at(kw::yes)) {
        answer = true;
    } else if (at(kw::no)) {
        answer = false;
    } else if (at(Kind::String)) {
        answer = current().text == "yes";
    } else {
        error("Expected 'yes' or 'no'");
        return answer;
    }
    advance();
    return answer;
}

std::pair<double, double> NcfParser::number_pair() {
    const double first = read_number();
    expect(Kind::Comma);
    return {first, read_number()};
}

}  // namespace lin::ncf
