#include "ldf/ldf_parser.hpp"

namespace lin::ldf {

// signal_encoding_type_def: Signal_encoding_types { signal_encoding_entry ... }
std::vector<LdfSignalEncodingType> LdfParser::signal_encoding_type_def() {
    const RuleTrace rule(*this, "signal_encoding_type_def");
    if (lenient()) {
        return section(kw::Signal_encoding_types, while_at(Kind::Identifier),
                       &LdfParser::signal_encoding_entry<&LdfParser::any_encoding_value>);
    }
    return section(kw::Signal_encoding_types, while_at(Kind::Identifier),
                   &LdfParser::signal_encoding_entry<&LdfParser::signal_encoding_value>);
}

// signal_encoding_entry: name { signal_encoding_value ... }
// Each value is read by `read_value`, chosen once per section for the mode of reading.
template <LdfSignalEncodingValue (LdfParser::*read_value)()>
LdfSignalEncodingType LdfParser::signal_encoding_entry() {
    const RuleTrace rule(*this, "signal_encoding_entry");
    LdfSignalEncodingType encoding;
    encoding.position = here();
    encoding.name = read_identifier();
    encoding.values = braced(&LdfParser::at_encoding_value, read_value);
    return encoding;
}

// signal_encoding_value, lenient: every line of the block comes here, and a kind of value
// that this reader does not know is skipped.
LdfSignalEncodingValue LdfParser::any_encoding_value() {
    respell(&LdfParser::is_encoding_value);
    if (!at_encoding_value()) {
        if (!at(Kind::Identifier)) expected_statement("encoding value");
        skip_unsupported_from(here(), current().text, "unknown encoding value");
    }
    return signal_encoding_value();
}

// signal_encoding_value: logical_value , value [ , text ] ;
//   | physical_value , min , max , scale , offset [ , text ] ; | bcd_value ; | ascii_value ;
LdfSignalEncodingValue LdfParser::signal_encoding_value() {
    const RuleTrace rule(*this, "signal_encoding_value");
    LdfSignalEncodingValue value;
    value.position = here();
    switch (current().kind) {
        case kw::logical_value:
            value.value_type = "logical";
            advance();
            expect(Kind::Comma);
            value.signal_value = read_integer();
            if (accept(Kind::Comma)) value.text = read_string();
            break;
        case kw::physical_value:
            value.value_type = "range";
            advance();
            expect(Kind::Comma);
            value.min_value = read_integer();
            expect(Kind::Comma);
            value.max_value = read_integer();
            expect(Kind::Comma);
            value.scale = read_number();
            expect(Kind::Comma);
            value.offset = read_number();
            if (accept(Kind::Comma)) value.text = read_string();
            break;
        case kw::bcd_value:
            value.value_type = "bcd";
            advance();
            break;
        default:  // ascii_value
            value.value_type = "ascii";
            advance();
            break;
    }
    expect(Kind::Semicolon);
    return value;
}

// signal_representation_def: Signal_representation { signal_representation_entry ... }
std::vector<LdfSignalRepresentation> LdfParser::signal_representation_def() {
    const RuleTrace rule(*this, "signal_representation_def");
    return section(kw::Signal_representation, while_at(Kind::Identifier), &LdfParser::signal_representation_entry);
}

// signal_representation_entry: encoding : signal [ , signal ]... ;
LdfSignalRepresentation LdfParser::signal_representation_entry() {
    const RuleTrace rule(*this, "signal_representation_entry");
    LdfSignalRepresentation representation;
    representation.position = here();
    representation.encoding_name = read_identifier();
    expect(Kind::Colon);
    representation.signal_names = comma_separated(&LdfParser::read_identifier);
    expect(Kind::Semicolon);
    return representation;
}

}  // namespace lin::ldf
