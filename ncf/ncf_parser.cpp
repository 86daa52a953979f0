#include "ncf/ncf_parser.hpp"

namespace lin::ncf {

// node_capability_file ; language_version node_definition*
NcfFile NcfParser::ncf_file() {
    const RuleTrace rule(*this, "ncf_file");
    NcfFile file;
    file.filename = filename();
    file.position = here();
    if (lenient()) {
        // The header, then nodes and whatever else a vendor writes at the top level.
        recovering([&] {
            expect(kw::node_capability_file);
            expect(Kind::Semicolon);
        });
        recovering([&] { file.language_version = language_version(); });
        while (!at(Kind::EndOfFile)) recovering([&] { file_item(file); });
        return file;
    }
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

// Lenient: node_definition, a repeated header statement, or a vendor's block such as
// `master name { ... }`.
void NcfParser::file_item(NcfFile& file) {
    respell({kw::node, kw::node_capability_file, kw::LIN_language_version});
    if (at(kw::node)) {
        file.nodes.push_back(node_definition());
    } else if (at(kw::node_capability_file) || at(kw::LIN_language_version)) {
        skip_unsupported("repeated statement");
    } else if (at(Kind::Identifier)) {
        skip_unsupported("block");
    } else {
        unexpected("at top level");
    }
}

void NcfParser::skip_repeated(std::string_view what) { skip_unsupported(std::string("repeated ").append(what)); }

void NcfParser::report_missing(const SeenKeywords& read, std::initializer_list<int> mandatory,
                               std::string_view what) {
    for (const int keyword : mandatory) {
        if (!read.contains(keyword)) {
            warning(std::string("Missing ").append(what).append(" '").append(spelling(keyword)).append("'"));
        }
    }
}

void NcfParser::left_out(const NcfNodeDef& node, int keyword) {
    switch (keyword) {
        case kw::general: filled_in<&NcfNodeDef::general>(node); break;
        case kw::diagnostic: filled_in<&NcfNodeDef::diagnostic>(node); break;
        case kw::frames: filled_in<&NcfNodeDef::frames>(node); break;
        default: filled_in<&NcfNodeDef::status>(node); break;  // status_management
    }
}

void NcfParser::left_out(const NcfGeneralDef& general, int keyword) {
    switch (keyword) {
        case kw::LIN_protocol_version: filled_in<&NcfGeneralDef::protocol_version>(general); break;
        case kw::supplier: filled_in<&NcfGeneralDef::supplier_id>(general); break;
        case kw::function: filled_in<&NcfGeneralDef::function_id>(general); break;
        case kw::variant: filled_in<&NcfGeneralDef::variant_id>(general); break;
        default: filled_in<&NcfGeneralDef::bitrate>(general); break;
    }
}

// The blocks below have one mandatory statement each.
void NcfParser::left_out(const NcfDiagnosticDef& diagnostic, int) {
    filled_in<&NcfDiagnosticDef::nad_lhs>(diagnostic);
}

void NcfParser::left_out(const NcfSingleFrame& frame, int) {
    filled_in<&NcfFrameProperties::length>(frame.properties);
}

void NcfParser::left_out(const NcfStatusManagement& status, int) {
    filled_in<&NcfStatusManagement::response_error>(status);
}

void NcfParser::left_out(const NcfSignalProperties& properties, int keyword) {
    if (keyword == kw::size) {
        filled_in<&NcfSignalProperties::size>(properties);
    } else {
        filled_in<&NcfSignalProperties::offset>(properties);
    }
}

void NcfParser::unknown_statement(std::string_view where, std::string_view what) {
    if (at_name()) {
        skip_unsupported(what);
    } else {
        unexpected(where);
    }
}

void NcfParser::unexpected(std::string_view where) {
    error(std::string("Unexpected token ").append(where).append(": '").append(current().text).append("'"));
    // A brace where a statement begins opens or closes nothing: no statement begins with
    // one, and a '}' here was not taken for the end of the block.
    if (at(Kind::LeftBrace) || at(Kind::RightBrace)) {
        pass_stray();
        return;
    }
    // The stray tokens end where a statement can start at their own brace depth: at a name
    // or keyword, at the end of the block, or after a ';' or a braced block among them.
    // Skipping to the next ';' instead would take the statement after a stray byte along.
    int depth = 0;
    do {
        depth += static_cast<int>(at(Kind::LeftBrace)) - static_cast<int>(at(Kind::RightBrace));
        const bool ends_here = depth <= 0 && (at(Kind::Semicolon) || at(Kind::RightBrace));
        advance();
        if (ends_here) return;
    } while (!at(Kind::EndOfFile) && !(depth == 0 && (at_name() || at(Kind::RightBrace))));
}

std::string NcfParser::name() {
    if (!at_name()) {
        error(NcfDialect::expected_message("name", current().text));
        if (!passed_stray([](int kind) { return kind == Kind::Identifier; })) fault();
    }
    return take_text();
}

}  // namespace lin::ncf
