#include "ncf/ncf_parser.hpp"

namespace lin::ncf {

// diagnostic { NAD = a [to b | , c , d ...] ; [optionals] }
NcfDiagnosticDef NcfParser::diagnostic_definition() {
    const RuleTrace rule(*this, "diagnostic_definition");
    NcfDiagnosticDef diagnostic;
    diagnostic.position = here();
    expect(kw::diagnostic);
    expect(Kind::LeftBrace);
    if (lenient()) {
        statements(diagnostic, &NcfParser::diagnostic_statement, {kw::NAD});
        expect(Kind::RightBrace);
        return diagnostic;
    }
    nad_definition(diagnostic);
    // The optional statements may each be left out, but only in this order.
    diagnostic.diagnostic_class = optional_statement(kw::diagnostic_class, &NcfParser::read_integer);
    diagnostic.p2_min = optional_statement(kw::P2_min, &NcfParser::read_number, kw::ms);
    diagnostic.st_min = optional_statement(kw::ST_min, &NcfParser::read_number, kw::ms);
    diagnostic.n_as_timeout = optional_statement(kw::N_As_timeout, &NcfParser::read_number, kw::ms);
    diagnostic.n_cr_timeout = optional_statement(kw::N_Cr_timeout, &NcfParser::read_number, kw::ms);
    if (at(kw::support_sid)) diagnostic.support_sids = support_sid_list();
    diagnostic.max_message_length = optional_statement(kw::max_message_length, &NcfParser::read_integer);
    expect(Kind::RightBrace);
    return diagnostic;
}

void NcfParser::nad_definition(NcfDiagnosticDef& diagnostic) {
    expect(kw::NAD);
    expect(Kind::Equals);
    diagnostic.nad_lhs = read_integer();
    if (accept(kw::to)) {
        diagnostic.nad_rhs = read_integer();
    } else {
        diagnostic.nad_list = after_commas(&NcfParser::read_integer);
    }
    expect(Kind::Semicolon);
}

std::vector<std::int32_t> NcfParser::support_sid_list() {
    expect(kw::support_sid);
    expect(Kind::LeftBrace);
    auto sids = integer_list();
    expect(Kind::RightBrace);
    expect(Kind::Semicolon);
    return sids;
}

// Lenient: one statement of the diagnostic block.
void NcfParser::diagnostic_statement(NcfDiagnosticDef& diagnostic) {
    respell({kw::diagnostic_class, kw::P2_min, kw::ST_min, kw::N_As_timeout, kw::N_Cr_timeout, kw::support_sid,
             kw::max_message_length});
    switch (current().kind) {
        case kw::NAD: nad_definition(diagnostic); break;
        case kw::diagnostic_class:
            diagnostic.diagnostic_class = statement(kw::diagnostic_class, &NcfParser::read_integer);
            break;
        case kw::P2_min: diagnostic.p2_min = statement(kw::P2_min, &NcfParser::read_number, kw::ms); break;
        case kw::ST_min: diagnostic.st_min = statement(kw::ST_min, &NcfParser::read_number, kw::ms); break;
        case kw::N_As_timeout:
            diagnostic.n_as_timeout = statement(kw::N_As_timeout, &NcfParser::read_number, kw::ms);
            break;
        case kw::N_Cr_timeout:
            diagnostic.n_cr_timeout = statement(kw::N_Cr_timeout, &NcfParser::read_number, kw::ms);
            break;
        case kw::support_sid: diagnostic.support_sids = support_sid_list(); break;
        case kw::max_message_length:
            diagnostic.max_message_length = statement(kw::max_message_length, &NcfParser::read_integer);
            break;
        default: unknown_statement("in diagnostic");
    }
}

// frames { single_frame* }
std::vector<NcfSingleFrame> NcfParser::frame_definition() {
    const RuleTrace rule(*this, "frame_definition");
    if (lenient()) {
        expect(kw::frames);
        return items(&NcfParser::at_frame_start, &NcfParser::single_frame, "in frames", {kw::publish, kw::subscribe});
    }
    return section(kw::frames, &NcfParser::at_frame_start, &NcfParser::single_frame);
}

// publish|subscribe name { frame_properties [signal_definition] }
NcfSingleFrame NcfParser::single_frame() {
    const RuleTrace rule(*this, "single_frame");
    NcfSingleFrame frame;
    frame.kind = at(kw::publish) ? "publish" : "subscribe";
    advance();
    frame.position = here();
    if (lenient()) {
        frame.name = name();
        expect(Kind::LeftBrace);
        frame.properties.position = here();
        statements(frame, &NcfParser::frame_statement, {kw::length}, "statement", &NcfParser::at_frame_end);
    } else {
        frame.name = take_text();
        expect(Kind::LeftBrace);
        frame.properties = frame_properties();
        if (at(kw::signals)) frame.signals = signal_definition();
    }
    expect(Kind::RightBrace);
    return frame;
}

// Lenient: one frame property or the frame's signals. LIN 2.0 frames give their message
// identifier, which the records have no field for.
void NcfParser::frame_statement(NcfSingleFrame& frame) {
    NcfFrameProperties& properties = frame.properties;
    respell({kw::min_period, kw::max_period, kw::event_triggered_frame, kw::signals});
    switch (current().kind) {
        case kw::length: properties.length = statement(kw::length, &NcfParser::read_integer); break;
        case kw::min_period:
            properties.min_period = statement(kw::min_period, &NcfParser::read_integer, kw::ms);
            break;
        case kw::max_period:
            properties.max_period = statement(kw::max_period, &NcfParser::read_integer, kw::ms);
            break;
        case kw::event_triggered_frame:
            properties.event_triggered_frame = statement(kw::event_triggered_frame, &NcfParser::name);
            break;
        case kw::signals: frame.signals = signal_definition(); break;
        default:
            if (at(Kind::Identifier) && current().text == "message_ID") {
                // Read whole, so that a fault in it is reported like any other.
                warning("Skipped statement 'message_ID'");
                statement(Kind::Identifier, &NcfParser::read_integer);
            } else {
                unknown_statement("in frame");
            }
    }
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
    if (lenient()) {
        expect(kw::signals);
        return items(&NcfParser::at_name, &NcfParser::signal_entry, "in signals");
    }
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
    if (lenient()) {
        const SeenKeywords read =
            statements(properties, &NcfParser::signal_statement, {}, "statement", &NcfParser::at_signal_end);
        // Size and offset may be left out without a warning; their zeros stand in all the same.
        record_left_out(properties, read, {kw::size, kw::offset});
        return properties;
    }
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

// Lenient: one property of a signal; the encoding name, or the encoding itself, may stand
// anywhere among them.
void NcfParser::signal_statement(NcfSignalProperties& properties) {
    // A name followed by '=' begins a statement, where a name alone is the encoding's.
    if (at(Kind::Identifier) && following().kind == Kind::Equals) respell({kw::init_value, kw::size, kw::offset});
    switch (current().kind) {
        case kw::init_value:
            properties.init_value = statement(kw::init_value, &NcfParser::initial_value);
            break;
        case kw::size: properties.size = statement(kw::size, &NcfParser::read_integer); break;
        case kw::offset: properties.offset = statement(kw::offset, &NcfParser::read_integer); break;
        case Kind::Identifier: {
            // `name ;` is the encoding name, `name = ...` a statement of another revision.
            const SourcePosition start = here();
            std::string encoding = take_text();
            if (at(Kind::Equals)) skip_unsupported_from(start, encoding, "statement");
            if (properties.encoding_name) skip_unsupported_from(start, encoding, "repeated encoding name");
            expect(Kind::Semicolon);
            properties.encoding_name = std::move(encoding);
            break;
        }
        case kw::encoding: signal_encoding(properties); break;
        default: unknown_statement("in signal");
    }
}

// Lenient: encoding name { encoding_value ... } inside a signal, as Vector's J2602 files write
// it. The signal takes the name, and its node the entry, as if written in its encoding block.
void NcfParser::signal_encoding(NcfSignalProperties& properties) {
    if (properties.encoding_name) {
        skip_unsupported("repeated encoding name");
        return;
    }
    advance();
    NcfEncodingEntry entry = encoding_entry();
    properties.encoding_name = entry.name;
    signal_encodings_.push_back(std::move(entry));
}

NcfInitValue NcfParser::initial_value() {
    NcfInitValue value;
    value.position = here();
    if (at(Kind::LeftBrace)) {
        expect(Kind::LeftBrace);
        value.array_values = integer_list();
        expect(Kind::RightBrace);
        value.is_array = true;
    } else {
        value.scalar = read_integer();
    }
    return value;
}

}  // namespace lin::ncf
