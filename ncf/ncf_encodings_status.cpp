#include "ncf/ncf_parser.hpp"

namespace lin::ncf {

// encoding { encoding_entry* }
std::vector<NcfEncodingEntry> NcfParser::encoding_definition() {
    const RuleTrace rule(*this, "encoding_definition");
    if (lenient()) {
        expect(kw::encoding);
        return items(&NcfParser::at_name, &NcfParser::encoding_entry, "in encoding");
    }
    return section(kw::encoding, while_at(Kind::Identifier), &NcfParser::encoding_entry);
}

// name { encoding_value* }
NcfEncodingEntry NcfParser::encoding_entry() {
    const RuleTrace rule(*this, "encoding_entry");
    NcfEncodingEntry entry;
    entry.position = here();
    entry.name = name();
    if (lenient()) {
        entry.values = items(&NcfParser::at_encoding_value, &NcfParser::encoding_value, "in encoding",
                             {kw::logical_value, kw::physical_value, kw::bcd_value, kw::ascii_value});
    } else {
        entry.values = braced(&NcfParser::at_encoding_value, &NcfParser::encoding_value);
    }
    return entry;
}

// logical_value , v [, text] ; | physical_value , min , max , scale , offset [, text] ; | bcd_value ; | ascii_value ;
NcfEncodingValue NcfParser::encoding_value() {
    const RuleTrace rule(*this, "encoding_value");
    NcfEncodingValue value;
    value.position = here();
    if (at(kw::logical_value)) {
        value.type = "logical";
        advance();
        expect(Kind::Comma);
        NcfLogicalValue logical;
        logical.position = value.position;
        logical.signal_value = read_integer();
        logical.text_info = optional_text_info();
        expect(Kind::Semicolon);
        value.logical_value = std::move(logical);
    } else if (at(kw::physical_value)) {
        value.type = "physical";
        advance();
        expect(Kind::Comma);
        NcfPhysicalRange range;
        range.position = value.position;
        range.min_value = read_integer();
        expect(Kind::Comma);
        range.max_value = read_integer();
        expect(Kind::Comma);
        range.scale = read_number();
        expect(Kind::Comma);
        range.offset_val = read_number();
        range.text_info = optional_text_info();
        expect(Kind::Semicolon);
        value.physical_range = std::move(range);
    } else {
        value.type = at(kw::bcd_value) ? "bcd" : "ascii";
        advance();
        expect(Kind::Semicolon);
    }
    return value;
}

std::optional<std::string> NcfParser::optional_text_info() {
    if (!at(Kind::Comma)) return std::nullopt;
    advance();
    return read_string();
}

// status_management { response_error = name ; [fault_state_signals = name [, name]... ;] }
NcfStatusManagement NcfParser::status_management() {
    const RuleTrace rule(*this, "status_management");
    NcfStatusManagement status;
    status.position = here();
    expect(kw::status_management);
    expect(Kind::LeftBrace);
    if (lenient()) {
        statements(status, &NcfParser::status_statement, {kw::response_error});
        expect(Kind::RightBrace);
        return status;
    }
    status.response_error = statement(kw::response_error, &NcfParser::take_text);
    if (at(kw::fault_state_signals)) {
        status.fault_state_signals =
            statement(kw::fault_state_signals, [this] { return comma_separated(&NcfParser::take_text); });
    }
    expect(Kind::RightBrace);
    return status;
}

int NcfParser::statement_keyword(const NcfStatusManagement& /*status*/) const {
    if (at(Kind::Identifier) && current().text == "error_response") return kw::response_error;
    return current().kind;
}

// Lenient: one statement of the status block.
void NcfParser::status_statement(NcfStatusManagement& status) {
    respell({kw::fault_state_signals});
    switch (statement_keyword(status)) {
        case kw::response_error:  // or error_response
            status.response_error = statement(current().kind, &NcfParser::name);
            break;
        case kw::fault_state_signals:
            status.fault_state_signals =
                statement(kw::fault_state_signals, [this] { return comma_separated(&NcfParser::name); });
            break;
        default: unknown_statement("in status_management");
    }
}

// free_text { text }
std::string NcfParser::free_text() {
    const RuleTrace rule(*this, "free_text");
    expect(kw::free_text);
    expect(Kind::LeftBrace);
    std::string text = read_string();
    expect(Kind::RightBrace);
    return text;
}

}  // namespace lin::ncf
