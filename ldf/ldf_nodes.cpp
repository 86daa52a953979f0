#include "ldf/ldf_parser.hpp"

namespace lin::ldf {

// node_def: Nodes { Master : name , time_base ms , jitter ms [ , bit_length bits , tolerant % ] ;
//                   Slaves : name [ , name ]... ; }
LdfNodeDefinition LdfParser::node_def() {
    const RuleTrace rule(*this, "node_def");
    LdfNodeDefinition nodes;
    nodes.position = here();
    expect(kw::Nodes);
    expect(Kind::LeftBrace);
    expect(kw::Master);
    expect(Kind::Colon);
    nodes.master = read_identifier();
    expect(Kind::Comma);
    nodes.time_base = read_number();
    expect(kw::ms);
    expect(Kind::Comma);
    nodes.jitter = read_number();
    expect(kw::ms);
    if (accept(Kind::Comma)) {
        // Once the comma is there, both values belong to the line.
        nodes.bit_length = read_number();
        expect(kw::bits);
        expect(Kind::Comma);
        nodes.tolerant = read_number();
        expect(Kind::Percent);
    }
    expect(Kind::Semicolon);
    expect(kw::Slaves);
    expect(Kind::Colon);
    nodes.slaves = comma_separated(&LdfParser::read_identifier);
    expect(Kind::Semicolon);
    expect(Kind::RightBrace);
    return nodes;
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
