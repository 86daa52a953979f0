#include "ldf/ldf_parser.hpp"

namespace lin::ldf {

// node_def: Nodes { Master : name , time_base ms , jitter ms [ , bit_length bits , tolerant % ] ;
//                   Slaves : name [ , name ]... ; }
// Lenient reading takes the two lines in any order, each at most once and either missing,
// also under their 2021 names Commander and Responders.
LdfNodeDefinition LdfParser::node_def() {
    const RuleTrace rule(*this, "node_def");
    LdfNodeDefinition nodes;
    nodes.position = here();
    expect(kw::Nodes);
    if (lenient()) {
        SeenKeywords seen;
        braced_statements([&] { node_line(nodes, seen); });
        // No Slaves line is a cluster without slaves; no Master line leaves the master unknown.
        if (!seen.contains(kw::Master)) {
            filled_in<&LdfNodeDefinition::master>(nodes);
            master_timing_left_out(nodes);
        }
        return nodes;
    }
    expect(Kind::LeftBrace);
    expect(kw::Master);
    master_line(nodes);
    expect(kw::Slaves);
    slaves_line(nodes);
    expect(Kind::RightBrace);
    return nodes;
}

// After Master: name , time_base ms , jitter ms [ , bit_length bits , tolerant % ] ;
// Lenient reading also takes the name alone.
void LdfParser::master_line(LdfNodeDefinition& nodes) {
    expect(Kind::Colon);
    nodes.master = read_identifier();
    if (!lenient() || at(Kind::Comma)) {
        master_timing(nodes);
    } else {
        master_timing_left_out(nodes);
    }
    expect(Kind::Semicolon);
}

void LdfParser::master_timing_left_out(const LdfNodeDefinition& nodes) {
    filled_in<&LdfNodeDefinition::time_base>(nodes);
    filled_in<&LdfNodeDefinition::jitter>(nodes);
}

// , time_base ms , jitter ms [ , bit_length bits , tolerant % ]   Lenient reading also takes "bit".
void LdfParser::master_timing(LdfNodeDefinition& nodes) {
    expect(Kind::Comma);
    nodes.time_base = read_number();
    expect(kw::ms);
    expect(Kind::Comma);
    nodes.jitter = read_number();
    expect(kw::ms);
    if (accept(Kind::Comma)) {
        // Once the comma is there, both values belong to the line.
        nodes.bit_length = read_number();
        // J2602 files also write the unit in the singular.
        if (lenient() && at(Kind::Identifier) && current().text == "bit") {
            advance();
        } else {
            expect(kw::bits);
        }
        expect(Kind::Comma);
        nodes.tolerant = read_number();
        expect(Kind::Percent);
    }
}

// After Slaves: name [ , name ]... ;
void LdfParser::slaves_line(LdfNodeDefinition& nodes) {
    expect(Kind::Colon);
    nodes.slaves = comma_separated(&LdfParser::read_identifier);
    expect(Kind::Semicolon);
}

// node line, lenient: ( Master | Commander ) : ... ;  or  ( Slaves | Responders ) : ... ;
void LdfParser::node_line(LdfNodeDefinition& nodes, SeenKeywords& seen) {
    respell({kw::Master, kw::Slaves});
    const int line = keyword_or_synonym();
    if (!takes_statement(line, line == kw::Master || line == kw::Slaves, seen, "statement", "Master or Slaves")) {
        return;
    }
    advance();
    if (line == kw::Master) {
        master_line(nodes);
    } else {
        slaves_line(nodes);
    }
}

// node_composition_def: composite { configuration ... }
LdfNodeComposition LdfParser::node_composition_def() {
    const RuleTrace rule(*this, "node_composition_def");
    LdfNodeComposition composition;
    composition.position = here();
    composition.configurations = section(kw::composite, while_at(kw::configuration), &LdfParser::configuration);
    return composition;
}

// configuration: configuration name { configuration_item ... }
LdfConfiguration LdfParser::configuration() {
    const RuleTrace rule(*this, "configuration");
    LdfConfiguration config;
    expect(kw::configuration);
    config.position = here();
    config.name = read_identifier();
    config.items = braced(while_at(Kind::Identifier), &LdfParser::configuration_item);
    return config;
}

// configuration_item: composite_node { logical_node [ , logical_node ]... }
LdfConfigurationItem LdfParser::configuration_item() {
    const RuleTrace rule(*this, "configuration_item");
    LdfConfigurationItem item;
    item.position = here();
    item.composite_node = read_identifier();
    expect(Kind::LeftBrace);
    item.logical_nodes = comma_separated(&LdfParser::read_identifier);
    expect(Kind::RightBrace);
    return item;
}

}  // namespace lin::ldf
