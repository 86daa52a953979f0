#include "ldf/ldf_parser.hpp"

namespace lin::ldf {

// node_attributes_def: Node_attributes { node_attribute ... }
std::vector<LdfNodeAttribute> LdfParser::node_attributes_def() {
    const RuleTrace rule(*this, "node_attributes_def");
    return section(kw::Node_attributes, while_at(Kind::Identifier), &LdfParser::node_attribute);
}

// node_attribute: name { LIN_protocol = string ; configured_NAD = nad ; [ initial_NAD = nad ; ] attributes_def }
LdfNodeAttribute LdfParser::node_attribute() {
    const RuleTrace rule(*this, "node_attribute");
    LdfNodeAttribute node;
    node.position = here();
    node.name = read_identifier();
    expect(Kind::LeftBrace);
    node.version = statement(kw::LIN_protocol, &LdfParser::read_string);
    node.configured_nad = statement(kw::configured_NAD, &LdfParser::read_integer);
    node.initial_nad = optional_statement(kw::initial_NAD, &LdfParser::read_integer);
    attributes_def(node);
    expect(Kind::RightBrace);
    return node;
}

// attributes_def: product_id = supplier , function [ , variant ] ; response_error = signal ;
//   [ fault_state_signals = signal [ , signal ]... ; ] [ P2_min = t ms ; ] [ ST_min = t ms ; ]
//   [ N_As_timeout = t ms ; ] [ N_Cr_timeout = t ms ; ] [ configurable_frames ] [ response_tolerance = p % ; ]
// The optional statements are recognised only in this order, each at most once.
void LdfParser::attributes_def(LdfNodeAttribute& node) {
    const RuleTrace rule(*this, "attributes_def");
    node.product_id.position = here();
    expect(kw::product_id);
    expect(Kind::Equals);
    node.product_id.supplier_id = read_integer();
    expect(Kind::Comma);
    node.product_id.function_id = read_integer();
    if (accept(Kind::Comma)) node.product_id.variant = read_integer();
    expect(Kind::Semicolon);
    node.response_error_signal = statement(kw::response_error, &LdfParser::read_identifier);
    if (at(kw::fault_state_signals)) {
        node.fault_state_signals =
            statement(kw::fault_state_signals, [this] { return comma_separated(&LdfParser::read_identifier); });
    }
    node.p2_min = optional_statement(kw::P2_min, &LdfParser::read_number, kw::ms);
    node.st_min = optional_statement(kw::ST_min, &LdfParser::read_number, kw::ms);
    node.n_as_timeout = optional_statement(kw::N_As_timeout, &LdfParser::read_number, kw::ms);
    node.n_cr_timeout = optional_statement(kw::N_Cr_timeout, &LdfParser::read_number, kw::ms);
    if (at(kw::configurable_frames)) node.configurable_frames = configurable_frames();
    node.response_tolerance = optional_statement(kw::response_tolerance, &LdfParser::read_number, Kind::Percent);
}

// configurable_frames: configurable_frames { configurable_frame ... }
std::vector<LdfConfigurableFrame> LdfParser::configurable_frames() {
    const RuleTrace rule(*this, "configurable_frames");
    return section(kw::configurable_frames, while_at(Kind::Identifier), &LdfParser::configurable_frame);
}

// configurable_frame: frame [ = message_id ] ;
LdfConfigurableFrame LdfParser::configurable_frame() {
    const RuleTrace rule(*this, "configurable_frame");
    LdfConfigurableFrame frame;
    frame.position = here();
    frame.frame_name = read_identifier();
    if (accept(Kind::Equals)) frame.message_id = read_integer();
    expect(Kind::Semicolon);
    return frame;
}

}  // namespace lin::ldf
