#include "ncf/ncf_parser.hpp"

namespace lin::ncf {

// diagnostic { NAD = a [to b | , c , d ...] ; [optionals] }
NcfDiagnosticDef NcfParser::diagnostic_definition() {
    const RuleTrace rule(*this, "diagnostic_definition");
    NcfDiagnosticDef diagnostic;
    diagnostic.position = here();
    expect(kw::diagnostic);
    expect(Kind::LeftBrace);
    expect(kw::NAD);
    expect(Kind::Equals);
    diagnostic.nad_lhs = read_integer();
    if (accept(kw::to)) {
        diagnostic.nad_rhs = read_integer();
    } else {
        diagnostic.nad_list = after_commas(&NcfParser::read_integer);
    }
    expect(Kind::Semicolon);
    // The optional statements may each be left out, but only in this order.
    diagnostic.diagnostic_class = optional_statement(kw::diagnostic_class, &NcfParser::read_integer);
    diagnostic.p2_min = optional_statement(kw::P2_min, &NcfParser::read_number, kw::ms);
    diagnostic.st_min = optional_statement(kw::ST_min, &NcfParser::read_number, kw::ms);
    diagnostic.n_as_timeout = optional_statement(kw::N_As_timeout, &NcfParser::read_number, kw::ms);
    diagnostic.n_cr_timeout = optional_statement(kw::N_Cr_timeout, &NcfParser::read_number, kw::ms);
    if (accept(kw::support_sid)) {
        expect(Kind::LeftBrace);
        diagnostic.support_sids = comma_separated(&NcfParser::read_integer);
        expect(Kind::RightBrace);
        expect(Kind::Semicolon);
    }
    diagnostic.max_message_length = optional_statement(kw::max_message_length, &NcfParser::read_integer);
    expect(Kind::RightBrace);
    return diagnostic;
}

// frames { single_frame* }
std::vector<NcfSingleFrame> NcfParser::frame_definition() {
    const RuleTrace rule(*this, "frame_definition");
    return section(kw::frames, &NcfParser::at_frame_start, &NcfParser::single_frame);
}

// publish|subscribe name { frame_properties [signal_definition] }
NcfSingleFrame NcfParser::single_frame() {
    const RuleTrace rule(*this, "single_frame");
    NcfSingleFrame frame;
    frame.kind = at(kw::publish) ? "publish" : "subscribe";
    advance();
    frame.position = here();
    frame.name = take_text();
    expect(Kind::LeftBrace);
    frame.properties = frame_properties();
    if (at(kw::signals)) frame.signals = signal_definition();
    expect(Kind::RightBrace);
    return frame;
}

// length = n ; [min_period = n ms ;] [max_period = n ms ;] [event_triggered_frame = name ;]
NcfFrameProperties NcfParser::frame_properties() {
    const RuleTrace rule(*this, "frame_properties");
    NcfFrameProperties properties;
    properties.position = here();
    properties.length = statement(kw::length, &NcfParser::read_integer);
    properties.min_period = optional_statement(kw::min_period, &NcfParser::read_integer, kw::ms);
    properties.max_period = optional_statement(kw::max_period, &NcfParser::read_integer, kw::ms);
    properties.event_triggered_frame = optional_statement(kw::event_triggered_frame, &NcfParser::take_text);
    return properties;
}

// signals { signal_entry* }
std::vector<NcfSignalDef> NcfParser::signal_definition() {
    const RuleTrace rule(*this, "signal_definition");
    return section(kw::signals, while_at(Kind::Identifier), &NcfParser::signal_entry);
}

// name { signal_properties }
NcfSignalDef NcfParser::signal_entry() {
    const RuleTrace rule(*this, "signal_entry");
    NcfSignalDef signal;
    signal.position = here();
    signal.name = take_text();
    expect(Kind::LeftBrace);
    signal.properties = signal_properties();
    expect(Kind::RightBrace);
    return signal;
}

// [init_value = v ;] [size = n ;] [offset = n ;] in any order, each at most once, then [encoding_name ;]
NcfSignalProperties NcfParser::signal_properties() {
    const RuleTrace rule(*this, "signal_properties");
    NcfSignalProperties properties;
    properties.position = here();
    bool has_init_value = false;
    bool has_size = false;
    bool has_offset = false;
    // A repeated property, or anything after the encoding name, is left for the
    // caller's closing brace to report.
    while (!at(Kind::RightBrace) && !at(Kind::EndOfFile)) {
        if (at(kw::init_value) && !has_init_value) {
            properties.init_value = statement(kw::init_value, &NcfParser::initial_value);
            has_init_value = true;
        } else if (at(kw::size) && !has_size) {
            properties.size = statement(kw::size, &NcfParser::read_integer);
            has_size = true;
        } else if (at(kw::offset) && !has_offset) {
            properties.offset = statement(kw::offset, &NcfParser::read_integer);
            has_offset = true;
        } else {
            if (at(Kind::Identifier)) {
                properties.encoding_name = take_text();
                expect(Kind::Semicolon);
            }
            break;
        }
    }
    return properties;
}

NcfInitValue NcfParser::initial_value() {
    NcfInitValue value;
    value.position = here();
    if (at(Kind::LeftBrace)) {
        expect(Kind::LeftBrace);
        value.array_values = comma_separated(&NcfParser::read_integer);
        expect(Kind::RightBrace);
        value.is_array = true;
    } else {
        value.scalar = read_integer();
    }
    return value;
}

}  // namespace lin::ncf
