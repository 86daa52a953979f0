#include "ldf/ldf_parser.hpp"

namespace lin::ldf {

// node_attributes_def: Node_attributes { node_attribute ... }
std::vector<LdfNodeAttribute> LdfParser::node_attributes_def() {
    const RuleTrace rule(*this, "node_attributes_def");
    return section(kw::Node_attributes, "Node_attributes", &LdfParser::node_attribute);
}

// node_attribute: name { LIN_protocol = string ; configured_NAD = nad ; [ initial_NAD = nad ; ] attributes_def }
LdfNodeAttribute LdfParser::node_attribute() {
    const RuleTrace rule(*this, "node_attribute");
    LdfNodeAttribute node;
    node.name = read_identifier();
    expect(Kind::LeftBrace, "{");
    node.version = string_statement(kw::LIN_protocol, "LIN_protocol");
    expect(kw::configured_NAD, "configured_NAD");
    expect(Kind::Equals, "=");
    node.configured_nad = read_integer();
    expect(Kind::Semicolon, ";");
    if (accept(kw::initial_NAD)) {
        expect(Kind::Equals, "=");
        node.initial_nad = read_integer();
        expect(Kind::Semicolon, ";");
    }
    attributes_def(node);
    expect(Kind::RightBrace, "}");
    return node;
}

// attributes_def: product_id = supplier , function [ , variant ] ; response_error = signal ;
//   [ fault_state_signals = signal [ , signal ]... ; ] [ P2_min = t ms ; ] [ ST_min = t ms ; ]
//   [ N_As_timeout = t ms ; ] [ N_Cr_timeout = t ms ; ] [ configurable_frames ] [ response_tolerance = p % ; ]
// The optional statements are recognised only in this order, each at most once.
void LdfParser::attributes_def(LdfNodeAttribute& node) {
    const RuleTrace rule(*this, "attributes_def");
    expect(kw::product_id, "product_id");
    expect(Kind::Equals, "=");
    node.product_id.supplier_id = read_integer();
    expect(Kind::Comma, ",");
    node.product_id.function_id = read_integer();
    if (accept(Kind::Comma)) node.product_id.variant = read_integer();
    expect(Kind::Semicolon, ";");
    expect(kw::response_error, "response_error");
    expect(Kind::Equals, "=");
    node.response_error_signal = read_identifier();
    expect(Kind::Semicolon, ";");
    if (accept(kw::fault_state_signals)) {
        expect(Kind::Equals, "=");
        node.fault_state_signals = name_list();
        expect(Kind::Semicolon, ";");
    }
    if (accept(kw::P2_min)) node.p2_min = number_with_unit(kw::ms, "ms");
    if (accept(kw::ST_min)) node.st_min = number_with_unit(kw::ms, "ms");
    if (accept(kw::N_As_timeout)) node.n_as_timeout = number_with_unit(kw::ms, "ms");
    if (accept(kw::N_Cr_timeout)) node.n_cr_timeout = number_with_unit(kw::ms, "ms");
    if (at(kw::configurable_frames)) node.configurable_frames = configurable_frames();
    if (accept(kw::response_tolerance)) node.response_tolerance = number_with_unit(Kind::Percent, "%");
}

// configurable_frames: configurable_frames { configurable_frame ... }
std::vector<LdfConfigurableFrame> LdfParser::configurable_frames() {
    const RuleTrace rule(*this, "configurable_frames");
    expect(kw::configurable_frames, "configurable_frames");
    return braced_items(&LdfParser::configurable_frame);
}

// configurable_frame: frame [ = message_id ] ;
LdfConfigurableFrame LdfParser::configurable_frame() {
    const RuleTrace rule(*this, "configurable_frame");
    LdfConfigurableFrame frame;
    frame.frame_name = read_identifier();
    if (accept(Kind::Equals)) frame.message_id = read_integer();
    expect(Kind::Semicolon, ";");
    return frame;
}

}  // namespace lin::ldf
