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
    if (lenient()) {
        attributes_any_order(node);
        return node;
    }
    expect(Kind::LeftBrace);
    node.version = statement(kw::LIN_protocol, &LdfParser::read_version);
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
    node.product_id = product_id_statement();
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

// attributes_def, lenient: { statement ... } with every statement of a node block in any
// order, each at most once and any of them missing (LIN 2.0 gives no product_id, many tools
// no response_error).
void LdfParser::attributes_any_order(LdfNodeAttribute& node) {
    const RuleTrace rule(*this, "attributes_def");
    SeenKeywords seen;
    braced_statements([&] { attribute_statement(node, seen); });
    // The statements the exact grammar requires; what a block leaves out keeps its default.
    if (!seen.contains(kw::LIN_protocol)) filled_in<&LdfNodeAttribute::version>(node);
    if (!seen.contains(kw::configured_NAD)) filled_in<&LdfNodeAttribute::configured_nad>(node);
    if (!seen.contains(kw::product_id)) filled_in<&LdfNodeAttribute::product_id>(node);
    if (!seen.contains(kw::response_error)) filled_in<&LdfNodeAttribute::response_error_signal>(node);
}

// One statement of a node block, lenient: any of those of node_attribute and attributes_def,
// response_error also as error_response.
// A word that is none of them is skipped, as J2602's wakeup_time and poweron_time are.
void LdfParser::attribute_statement(LdfNodeAttribute& node, SeenKeywords& seen) {
    // The statements' keywords have consecutive ids, from LIN_protocol to configurable_frames.
    const auto is_attribute = [](int kind) { return kind >= kw::LIN_protocol && kind <= kw::configurable_frames; };
    respell(is_attribute);
    const int kind = keyword_or_synonym();
    const bool known = is_attribute(kind);
    if (!takes_statement(kind, known, seen, "node attribute", "node attribute")) return;
    switch (kind) {
        case kw::LIN_protocol: node.version = statement(kind, &LdfParser::read_version); break;
        case kw::configured_NAD: node.configured_nad = statement(kind, &LdfParser::read_integer); break;
        case kw::initial_NAD: node.initial_nad = statement(kind, &LdfParser::read_integer); break;
        case kw::product_id: node.product_id = product_id_statement(); break;
        case kw::response_error:  // also written error_response, which is no keyword
            node.response_error_signal = statement(current().kind, &LdfParser::read_identifier);
            break;
        case kw::fault_state_signals:
            node.fault_state_signals = statement(kind, [this] { return comma_separated(&LdfParser::read_identifier); });
            break;
        case kw::P2_min: node.p2_min = statement(kind, &LdfParser::read_number, kw::ms); break;
        case kw::ST_min: node.st_min = statement(kind, &LdfParser::read_number, kw::ms); break;
        case kw::N_As_timeout: node.n_as_timeout = statement(kind, &LdfParser::read_number, kw::ms); break;
        case kw::N_Cr_timeout: node.n_cr_timeout = statement(kind, &LdfParser::read_number, kw::ms); break;
        case kw::response_tolerance:
            node.response_tolerance = statement(kind, &LdfParser::read_number, Kind::Percent);
            break;
        default:  // configurable_frames
            node.configurable_frames = configurable_frames();
            break;
    }
}

// product_id = supplier , function [ , variant ] ;
LdfProductId LdfParser::product_id_statement() {
    LdfProductId product_id;
    product_id.position = here();
    expect(kw::product_id);
    expect(Kind::Equals);
    product_id.supplier_id = read_integer();
    expect(Kind::Comma);
    product_id.function_id = read_integer();
    if (accept(Kind::Comma)) product_id.variant = read_integer();
    expect(Kind::Semicolon);
    return product_id;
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
