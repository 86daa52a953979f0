/*
 * Reads the signal, diagnostic signal and signal group sections by recursive descent, one method
 * per grammar rule. A section method repeats its item method while an identifier is next, and the
 * item method consumes tokens strictly in file order, so its statements cannot be reordered.
 * Signals and diagnostic signals share init_value. Each record takes its position before its first
 * token is read.
 */
#include "ldf/ldf_parser.hpp"

namespace lin::ldf {

// signal_def: Signals { signal_item ... }
std::vector<LdfSignal> LdfParser::signal_def() {
    const RuleTrace rule(*this, "signal_def");
    return section(kw::Signals, while_at(Kind::Identifier), &LdfParser::signal_item);
}

// signal_item: name : size , init_value , publisher [ , subscriber ]... ;
LdfSignal LdfParser::signal_item() {
    // For "Speed : 8 , 0 , A , B , C ;" this gives name Speed, size 8, a scalar initial value of
    // 0, publisher A and subscribers B and C.
    const RuleTrace rule(*this, "signal_item");
    LdfSignal signal;
    signal.position = here();
    signal.name = read_identifier();
    expect(Kind::Colon);
    signal.size = read_integer();
    expect(Kind::Comma);
    signal.init_value = init_value();
    expect(Kind::Comma);
    // The publisher is required, while the subscriber list may be empty.
    signal.published_by = read_identifier();
    // A keyword after a comma is reported and still taken as the name.
    signal.subscribed_by = after_commas(&LdfParser::read_identifier);
    expect(Kind::Semicolon);
    return signal;
}

// init_value: init_value_array | init_value_scalar
LdfInitValue LdfParser::init_value() {
    const RuleTrace rule(*this, "init_value");
    LdfInitValue value;
    value.position = here();
    // Only looks at the brace without consuming it, since init_value_array expects it itself. "{ 1
    // , 2 }" becomes an array of 1 and 2, and "5" a scalar.
    if (at(Kind::LeftBrace)) {
        init_value_array(value);
    } else {
        init_value_scalar(value);
    }
    return value;
}

// init_value_array: { integer [ , integer ]... }
void LdfParser::init_value_array(LdfInitValue& value) {
    const RuleTrace rule(*this, "init_value_array");
    value.is_array = true;
    // An array has no scalar, but the field is still written by write_repr, so it gets a fixed
    // value.
    value.scalar = 0;
    expect(Kind::LeftBrace);
    value.array_values = integer_list();
    expect(Kind::RightBrace);
}

// init_value_scalar: integer
void LdfParser::init_value_scalar(LdfInitValue& value) {
    const RuleTrace rule(*this, "init_value_scalar");
    value.is_array = false;
    value.scalar = read_integer();
}

// diagnostic_signal_def: Diagnostic_signals { diagnostic_item ... }
std::vector<LdfDiagnosticSignal> LdfParser::diagnostic_signal_def() {
    const RuleTrace rule(*this, "diagnostic_signal_def");
    return section(kw::Diagnostic_signals, while_at(Kind::Identifier), &LdfParser::diagnostic_item);
}

// diagnostic_item: name : size , init_value ;
LdfDiagnosticSignal LdfParser::diagnostic_item() {
    // Follows signal_item up to the initial value, then ends: a diagnostic signal names no
    // publisher or subscribers.
    const RuleTrace rule(*this, "diagnostic_item");
    LdfDiagnosticSignal signal;
    signal.position = here();
    signal.name = read_identifier();
    expect(Kind::Colon);
    signal.size = read_integer();
    expect(Kind::Comma);
    signal.init_value = init_value();
    expect(Kind::Semicolon);
    return signal;
}

// signal_groups_def: Signal_groups { signal_group ... }
std::vector<LdfSignalGroup> LdfParser::signal_groups_def() {
    const RuleTrace rule(*this, "signal_groups_def");
    return section(kw::Signal_groups, while_at(Kind::Identifier), &LdfParser::signal_group);
}

// signal_group: name : group_size { signal_group_item ... }
LdfSignalGroup LdfParser::signal_group() {
    const RuleTrace rule(*this, "signal_group");
    LdfSignalGroup group;
    group.position = here();
    group.name = read_identifier();
    expect(Kind::Colon);
    group.group_size = read_integer();
    // braced reads the braces as well as the items, so neither is expected here.
    group.items = braced(while_at(Kind::Identifier), &LdfParser::signal_group_item);
    return group;
}

// signal_group_item: signal_name , group_offset ;
LdfSignalGroupItem LdfParser::signal_group_item() {
    const RuleTrace rule(*this, "signal_group_item");
    // Must be taken first, because name_and_offset moves the reader past the name.
    const SourcePosition position = here();
    auto [name, offset] = name_and_offset();
    // The values fill the members by position, so this order has to match the declaration of
    // LdfSignalGroupItem.
    return {std::move(name), offset, position};
}

}  // namespace lin::ldf
