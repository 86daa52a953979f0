#include "ncf/ncf_parser.hpp"

namespace lin::ncf {

// node_capability_file ; language_version node_definition*
NcfFile NcfParser::ncf_file() {
    const RuleTrace rule(*this, "ncf_file");
    NcfFile file;
    file.filename = filename();
    file.position = here();
    expect(kw::node_capability_file);
    expect(Kind::Semicolon);
    file.language_version = language_version();
    while (at(kw::node)) file.nodes.push_back(node_definition());
    // Whatever follows the last node is reported once and not read.
    if (!at(Kind::EndOfFile)) {
        error(std::string("Unexpected token at top level: '").append(current().text).append("'"));
    }
    return file;
}

// LIN_language_version = string ;
std::string NcfParser::language_version() {
    const RuleTrace rule(*this, "language_version");
    return statement(kw::LIN_language_version, &NcfParser::read_string);
}

}  // namespace lin::ncf
